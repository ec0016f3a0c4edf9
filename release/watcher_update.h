#pragma once
// Bringing the watcher's records up to date: the groups of the programs
// released are dropped, the rest packed from the start of the record area.
#include <cstdint>

#include "platform/dos/guest_memory.h"
#include "release/block_table.h"

namespace release {

uint16_t watcherByteCount(const dospc::GuestMemory& mem, uint16_t watcherSeg);

// Requires watcherByteCount <= 1024 (release checks it before it changes anything).
void updateWatcher(dospc::GuestMemory& mem, uint16_t watcherSeg, const BlockTable& table);

}  // namespace release
