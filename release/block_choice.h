#pragma once
// Which blocks release frees, and the blocks a running batch file traps.
#include <cstdint>

#include "platform/dos/guest_memory.h"
#include "release/block_table.h"

namespace release {

struct BlockChoice {
  int batchBlocks = 0;        // blocks of the command processor above the mark
  uint32_t trappedBytes = 0;  // freed memory that stays unusable below them
};

// Sets releaseIt of every entry. The mark's owner is the owner of entry
// markIndex; the command processor is the owner of entry 2.
BlockChoice chooseBlocks(const dospc::GuestMemory& mem, BlockTable& table, uint8_t markIndex, uint16_t ownPsp,
                         bool keepMark);

}  // namespace release
