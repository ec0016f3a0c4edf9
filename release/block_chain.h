#pragma once
// The walk of the DOS block chain into the block table.
#include <cstdint>

#include "platform/dos/guest_memory.h"
#include "release/block_table.h"

namespace release {

enum class ChainWalk { Complete, Corrupted, TooManyBlocks };

// Walks from the header at firstSeg to the 'Z' header. The walk is bounded:
// at most kMaxBlocks entries, each next header above the one before (an 'M'
// header whose next header would wrap past the top of memory is Corrupted),
// and fewer than 65536 paragraphs tried while it looks for the first good
// header.
ChainWalk walkBlockChain(const dospc::GuestMemory& mem, uint16_t firstSeg, BlockTable& table);

}  // namespace release
