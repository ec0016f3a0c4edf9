/*
 * Turns a mark's recorded bytes into a MarkState. markStateBytes takes them from a mark's segment
 * in the layout of a mark file, so both kinds of mark go through parseMarkState.
 */
#include "release/mark_state.h"

#include <algorithm>

#include "platform/dos/mark_records.h"

namespace release {

using namespace dospc;

// Low byte first: 34h, 12h gives 1234h.
static uint16_t wordAt(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
// Mark offsets count from the start of the segment, but the bytes begin at kMarkStateOffset.
static size_t fileOffset(uint16_t markOffset) { return size_t(markOffset - kMarkStateOffset); }

std::optional<MarkState> parseMarkState(const std::vector<uint8_t>& b) {
  if (b.size() < kMarkFixedBytes) return std::nullopt;
  // Readable only once the fixed part is known to be there; it then sets how many entry bytes must
  // follow.
  const uint16_t count = wordAt(b, fileOffset(kMarkEmsCount));
  if (b.size() < kMarkFixedBytes + size_t(kEmsEntryBytes) * count) return std::nullopt;
  MarkState s;
  auto copyField = [&b](uint16_t markOffset, auto& field) {
    std::copy_n(b.begin() + long(fileOffset(markOffset)), field.size(), field.begin());
  };
  copyField(kMarkVectors, s.vectors);
  copyField(kMarkVideoSave, s.videoSave);
  copyField(kMarkInterApp, s.interApp);
  s.parentPsp = wordAt(b, fileOffset(kMarkParent));
  s.machineType = b[fileOffset(kMarkMachineType)];
  s.slaveMask = b[fileOffset(kMarkSlaveMask)];
  s.masterMask = b[fileOffset(kMarkMasterMask)];
  // Keeps the first word of each entry, the handle number.
  for (uint16_t i = 0; i < count; ++i) s.emsHandles.push_back(wordAt(b, kMarkFixedBytes + size_t(kEmsEntryBytes) * i));
  return s;
}

std::vector<uint8_t> markStateBytes(const GuestMemory& mem, uint16_t markSeg) {
  const uint16_t count = peek16(mem, markSeg, kMarkEmsCount);
  return peekBytes(mem, markSeg, kMarkStateOffset, kMarkFixedBytes + size_t(kEmsEntryBytes) * count);
}

}  // namespace release
