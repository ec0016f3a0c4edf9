#pragma once
// The memory blocks release found, numbered from 1 as it counts them.
#include <array>
#include <cstdint>

namespace release {

constexpr size_t kMaxBlocks = 128;

struct BlockEntry {
  uint16_t mcbSeg = 0;  // segment of the block header
  uint16_t owner = 0;   // owner segment (process header), 0 for a free block
  bool releaseIt = false;
};

// entries[1..blockCount] are in use; slot 0 and the slots after the last
// stay zero, so an entry past the end reads as a free block.
struct BlockTable {
  std::array<BlockEntry, kMaxBlocks + 1> entries{};
  uint8_t blockCount = 0;
};

}  // namespace release
