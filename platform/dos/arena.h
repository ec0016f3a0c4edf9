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

// A block lies inside the 1 MiB: its last paragraph, and for an 'M' block the
// next header too, below segment 10000h. A header whose size would carry the
// 16-bit sum past the top wraps the chain back onto itself or below; every
// walk of the chain treats such a header as the end of a damaged chain, which
// is also what bounds the walks (each next header lies above the one before).
bool blockInsideMemory(const BlockHeader& h);

enum class ChainBreak {
  None,          // the walk reached the 'Z' block
  BadSignature,  // a header without 'M' or 'Z' (at brokenSeg)
  PastMemory,    // the header at brokenSeg runs past the end of memory
  TooLong,       // more than kMaxDosWalk blocks
};

// DOS's own view of the chain, from the first header. A header that runs past
// the end of memory is listed (it is the last of `blocks`); a header with a
// bad signature is not.
struct ArenaWalk {
  std::vector<BlockHeader> blocks;
  bool intact = false;
  ChainBreak broken = ChainBreak::None;
  uint16_t brokenSeg = 0;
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
