#pragma once
// The DOS memory arena as this PC's DOS manages it: block headers, allocation
// (first fit, merging free neighbours as it goes, as DOS does), and the walk
// DOS itself makes, which stops at the first broken header.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/dos_pc.h"

namespace dospc {

struct BlockHeader {
  uint16_t seg = 0;   // segment of the header paragraph
  uint8_t signature = 0;
  uint16_t owner = 0;
  uint16_t size = 0;  // paragraphs after the header
};

BlockHeader readBlockHeader(const GuestMemory& mem, uint16_t seg);
void writeBlockHeader(GuestMemory& mem, const BlockHeader& header);
inline uint16_t nextHeaderSeg(const BlockHeader& h) { return uint16_t(h.seg + h.size + 1); }

uint16_t firstHeaderSeg(const DosPc& pc);

// DOS's own view of the chain, from the first header; `intact` is false when
// a header without 'M' or 'Z' was met (or the walk ran past kMaxDosWalk blocks).
struct ArenaWalk {
  std::vector<BlockHeader> blocks;
  bool intact = false;
};
constexpr size_t kMaxDosWalk = 4096;
ArenaWalk walkArena(const DosPc& pc);

// Allocates `paragraphs` for `owner`; returns the segment after the header.
std::optional<uint16_t> allocateBlock(DosPc& pc, uint16_t owner, uint16_t paragraphs);
// Frees every block of the chain owned by `owner`.
void freeBlocksOwnedBy(DosPc& pc, uint16_t owner);
// Sets the owner of the block whose data starts at `dataSeg`.
void setBlockOwner(DosPc& pc, uint16_t dataSeg, uint16_t owner);

}  // namespace dospc
