/*
 * Rewrites the BIOS key ring in place: setting tail to head empties it, then each stored key moves
 * tail on by one word.
 */
#include "release/keyboard_stuffing.h"

#include "platform/dos/pc_layout.h"

namespace release {

using namespace dospc;

static bool isRingSlot(uint16_t p) { return p >= kKeyboardRingFirst && p <= kKeyboardRingLast && p % 2 == 0; }

void stuffKeyboard(GuestMemory& mem, std::string_view keys) {
  uint16_t head = peek16(mem, kBiosDataSeg, kKeyboardHeadOffset);
  if (!isRingSlot(head)) {
    head = kKeyboardRingFirst;
    poke16(mem, kBiosDataSeg, kKeyboardHeadOffset, head);
  }
  uint16_t tail = head;
  poke16(mem, kBiosDataSeg, kKeyboardTailOffset, tail);
  for (char c : keys) {
    // Equal pointers mean an empty ring, so one of the 16 slots stays free and 15 keys fit.
    const uint16_t next = tail == kKeyboardRingLast ? kKeyboardRingFirst : uint16_t(tail + 2);
    if (next == head) continue;  // full: the key is lost, as when typed too fast
    poke16(mem, kBiosDataSeg, tail, uint8_t(c));
    tail = next;
    // Moved only after the key is in its slot.
    poke16(mem, kBiosDataSeg, kKeyboardTailOffset, tail);
  }
}

}  // namespace release
