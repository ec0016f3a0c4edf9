/*
 * Filters the watcher's record area in place and then refreshes its copy of the vector table.
 */
#include "release/watcher_update.h"

#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"

namespace release {

using namespace dospc;

uint16_t watcherByteCount(const GuestMemory& mem, uint16_t watcherSeg) {
  return peek16(mem, watcherSeg, kWatchByteCount);
}

// A program's group stays when its first block is kept; a program that no
// longer owns any block is gone.
static bool programStays(const BlockTable& table, uint16_t psp) {
  for (uint8_t i = 1; i <= table.blockCount; ++i)
    if (table.entries[i].owner == psp) return !table.entries[i].releaseIt;
  return false;
}

void updateWatcher(GuestMemory& mem, uint16_t w, const BlockTable& table) {
  const uint16_t records = watcherByteCount(mem, w) / kWatchRecordBytes;
  uint16_t kept = 0;
  // Records ahead of the first group marker are kept.
  bool keep = true;
  for (uint16_t r = 0; r < records; ++r) {
    const uint16_t from = uint16_t(kWatchRecords + r * kWatchRecordBytes);
    // The word after the marker is the program's segment; the decision holds until the next
    // marker.
    if (peek16(mem, w, from) == kWatchGroupMarker) keep = programStays(table, peek16(mem, w, uint16_t(from + 2)));
    if (!keep) continue;
    // kept never exceeds r, so a copy cannot overwrite a record still to be read: with record 1
    // dropped, record 2 moves to slot 1.
    pokeBytes(mem, w, uint16_t(kWatchRecords + kept * kWatchRecordBytes), peekBytes(mem, w, from, kWatchRecordBytes));
    ++kept;
  }
  poke16(mem, w, kWatchByteCount, uint16_t(kept * kWatchRecordBytes));
  // Copies the live table, so the mark's vectors must be restored before this call.
  pokeBytes(mem, w, kWatchVectors, peekBytes(mem, kVectorTableSeg, 0, kVectorTableBytes));
}

}  // namespace release
