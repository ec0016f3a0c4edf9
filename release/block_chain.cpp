#include "release/block_chain.h"

#include "platform/dos/pc_layout.h"

namespace release {

using namespace dospc;

static bool isHeader(uint8_t signature) { return signature == kMcbMiddle || signature == kMcbLast; }

static bool record(const GuestMemory& mem, uint16_t seg, BlockTable& table) {
  if (table.blockCount == kMaxBlocks) return false;
  table.entries[++table.blockCount] = {seg, peek16(mem, seg, kMcbOwnerOffset), false};
  return true;
}

// The next header of an 'M' block must lie above it, inside memory. A size
// that carries the 16-bit sum past FFFFh wraps the chain back onto itself or
// below, where a walk would never end.
static bool nextLiesAbove(const GuestMemory& mem, uint16_t seg) {
  return uint32_t(seg) + peek16(mem, seg, kMcbSizeOffset) + 1 <= 0xFFFF;
}

ChainWalk walkBlockChain(const GuestMemory& mem, uint16_t firstSeg, BlockTable& table) {
  table = BlockTable{};
  uint16_t seg = firstSeg;
  for (;;) {
    const uint8_t signature = peek8(mem, seg, kMcbSignatureOffset);
    if (signature == kMcbLast && table.blockCount > 0)
      return record(mem, seg, table) ? ChainWalk::Complete : ChainWalk::TooManyBlocks;
    if (signature != kMcbMiddle || !nextLiesAbove(mem, seg)) return ChainWalk::Corrupted;
    const uint16_t next = uint16_t(seg + peek16(mem, seg, kMcbSizeOffset) + 1);
    if (isHeader(peek8(mem, next, kMcbSignatureOffset))) {
      if (!record(mem, seg, table)) return ChainWalk::TooManyBlocks;
      seg = next;
    } else if (table.blockCount == 0) {
      // Not yet in the chain: try the next paragraph. This ends: each step goes one paragraph
      // up, and the paragraph FFFF can have no next header above it, so it is Corrupted.
      seg = uint16_t(seg + 1);
    } else {
      seg = next;  // the broken header ends the walk on the next round
    }
  }
}

}  // namespace release
