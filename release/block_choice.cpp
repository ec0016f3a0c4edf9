/*
 * Sets the release flag of each table entry in one upward pass, so that when a block of the
 * command processor comes up, the entries below it are already decided.
 */
#include "release/block_choice.h"

#include "platform/dos/pc_layout.h"

namespace release {

static uint32_t bytesReleasedUpTo(const dospc::GuestMemory& mem, const BlockTable& table, uint8_t last) {
  uint32_t bytes = 0;
  // Entries count from 1. Sizes are in paragraphs of 16 bytes, so a block of 100h paragraphs adds
  // 4096.
  for (uint8_t i = 1; i <= last; ++i)
    if (table.entries[i].releaseIt)
      bytes += 16u * dospc::peek16(mem, table.entries[i].mcbSeg, dospc::kMcbSizeOffset);
  return bytes;
}

BlockChoice chooseBlocks(const dospc::GuestMemory& mem, BlockTable& table, uint8_t markIndex, uint16_t ownPsp,
                         bool keepMark) {
  BlockChoice choice;
  const uint16_t markOwner = table.entries[markIndex].owner;
  const uint16_t shellOwner = table.entries[2].owner;
  for (uint8_t i = 1; i <= table.blockCount; ++i) {
    BlockEntry& e = table.entries[i];
    const bool notOwn = e.owner != ownPsp;
    if (i < markIndex) {
      // Below the mark: blocks of programs loaded after it (the mark's own environment too, without /K).
      e.releaseIt = notOwn && (keepMark ? e.owner > markOwner : e.owner >= markOwner);
    } else if (e.owner == shellOwner) {
      e.releaseIt = false;
      ++choice.batchBlocks;
      choice.trappedBytes += bytesReleasedUpTo(mem, table, i);
    } else {
      // From the mark up, the order of owners no longer counts: other programs' blocks go, except
      // the mark owner's under keepMark.
      e.releaseIt = notOwn && (!keepMark || e.owner != markOwner);
    }
  }
  return choice;
}

}  // namespace release
