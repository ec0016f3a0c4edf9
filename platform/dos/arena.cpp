/*
 * Keeps the chain of DOS memory blocks inside the guest's own memory. Each header lies one
 * paragraph below its block's data, and its size leads to the next header, up to the one signed as
 * last. No copy of the chain is held between calls: each walk starts again from the word in the
 * DOS data segment, so it sees what the guest has changed.
 */
#include "platform/dos/arena.h"

#include "platform/dos/pc_layout.h"

namespace dospc {

BlockHeader readBlockHeader(const GuestMemory& mem, uint16_t seg) {
  return {seg, peek8(mem, seg, kMcbSignatureOffset), peek16(mem, seg, kMcbOwnerOffset),
          peek16(mem, seg, kMcbSizeOffset)};
}

void writeBlockHeader(GuestMemory& mem, const BlockHeader& h) {
  poke8(mem, h.seg, kMcbSignatureOffset, h.signature);
  poke16(mem, h.seg, kMcbOwnerOffset, h.owner);
  poke16(mem, h.seg, kMcbSizeOffset, h.size);
}

uint16_t firstHeaderSeg(const DosPc& pc) {
  return peek16(pc.memory, kDosDataSeg, kFirstMcbWordOffset);
}

static bool isHeaderSignature(uint8_t s) { return s == kMcbMiddle || s == kMcbLast; }

// A middle block needs room for one more header after its last paragraph. With segment 0xFFF0 and
// size 0x0F the end is 0xFFFF, which is good for a last block but not for a middle one. The sum is
// 32 bits wide so that it cannot wrap.
bool blockInsideMemory(const BlockHeader& h) {
  const uint32_t lastParagraph = uint32_t(h.seg) + h.size;
  return h.signature == kMcbMiddle ? lastParagraph + 1 <= 0xFFFF : lastParagraph <= 0xFFFF;
}

static ArenaWalk brokenWalk(ArenaWalk walk, ChainBreak why, uint16_t seg) {
  walk.broken = why;
  walk.brokenSeg = seg;
  return walk;
}

// The step limit ends a chain that loops. On a break the blocks found so far are kept; one that
// runs past memory is among them, one with a bad signature is not.
ArenaWalk walkArena(const DosPc& pc) {
  ArenaWalk walk;
  uint16_t seg = firstHeaderSeg(pc);
  while (walk.blocks.size() < kMaxDosWalk) {
    const BlockHeader h = readBlockHeader(pc.memory, seg);
    if (!isHeaderSignature(h.signature)) return brokenWalk(walk, ChainBreak::BadSignature, seg);
    walk.blocks.push_back(h);
    if (!blockInsideMemory(h)) return brokenWalk(walk, ChainBreak::PastMemory, seg);
    if (h.signature == kMcbLast) {
      walk.intact = true;
      return walk;
    }
    seg = nextHeaderSeg(h);
  }
  return brokenWalk(walk, ChainBreak::TooLong, seg);
}

// Joins the free blocks that follow a free block into it. Only good headers
// inside memory are joined, so the block grows towards the top at each step
// and the joining ends.
static void mergeFreeSuccessors(GuestMemory& mem, BlockHeader& h) {
  while (h.signature == kMcbMiddle) {
    const BlockHeader next = readBlockHeader(mem, nextHeaderSeg(h));
    if (next.owner != kOwnerFree || !isHeaderSignature(next.signature) || !blockInsideMemory(next)) return;
    // The extra paragraph is the absorbed header: sizes 0x10 and 0x20 join to 0x31. Taking over
    // the signature keeps the end of the chain marked.
    h.size = uint16_t(h.size + next.size + 1);
    h.signature = next.signature;
    writeBlockHeader(mem, h);
  }
}

// First fit, returning the data segment. Free neighbours are joined on the way, and stay joined
// even when the request fails.
std::optional<uint16_t> allocateBlock(DosPc& pc, uint16_t owner, uint16_t paragraphs) {
  uint16_t seg = firstHeaderSeg(pc);
  for (size_t step = 0; step < kMaxDosWalk; ++step) {
    BlockHeader h = readBlockHeader(pc.memory, seg);
    if (!isHeaderSignature(h.signature) || !blockInsideMemory(h)) return std::nullopt;
    if (h.owner == kOwnerFree) mergeFreeSuccessors(pc.memory, h);
    if (h.owner == kOwnerFree && h.size >= paragraphs) {
      if (h.size > paragraphs) {
        // The rest gets a header of its own out of the block: 0x40 paragraphs from 0x100 leave
        // 0xBF. It inherits the signature, as it may now be the last block.
        const BlockHeader rest{uint16_t(h.seg + paragraphs + 1), h.signature, kOwnerFree,
                               uint16_t(h.size - paragraphs - 1)};
        writeBlockHeader(pc.memory, rest);
        h.signature = kMcbMiddle;
        h.size = paragraphs;
      }
      h.owner = owner;
      writeBlockHeader(pc.memory, h);
      return uint16_t(h.seg + 1);
    }
    if (h.signature == kMcbLast) return std::nullopt;
    seg = nextHeaderSeg(h);
  }
  return std::nullopt;
}

void freeBlocksOwnedBy(DosPc& pc, uint16_t owner) {
  // The walk is a snapshot; only owners change, so its segments stay good. Freed neighbours stay
  // separate until an allocation joins them.
  for (BlockHeader h : walkArena(pc).blocks) {
    if (h.owner != owner) continue;
    h.owner = kOwnerFree;
    writeBlockHeader(pc.memory, h);
  }
}

void setBlockOwner(DosPc& pc, uint16_t dataSeg, uint16_t owner) {
  poke16(pc.memory, uint16_t(dataSeg - 1), kMcbOwnerOffset, owner);
}

}  // namespace dospc
