// The block chain walk and the choice of the blocks to free.
#include <gtest/gtest.h>

#include "platform/dos/arena.h"
#include "platform/dos/pc_layout.h"
#include "release/block_chain.h"
#include "release/block_choice.h"

using namespace dospc;
using namespace release;

namespace {

struct LaidBlock {
  char signature;
  uint16_t owner;
  uint16_t size;
};

// Lays headers one after another from `seg`, each block `size` paragraphs long.
void layChain(GuestMemory& mem, uint16_t seg, const std::vector<LaidBlock>& blocks) {
  for (const LaidBlock& b : blocks) {
    writeBlockHeader(mem, {seg, uint8_t(b.signature), b.owner, b.size});
    // The extra 1 is the header's own paragraph: 0x1000 + 0x10 + 1 puts the next header at 0x1011.
    // The cast drops the carry past FFFFh, which is how a large size in the table makes the chain
    // wrap: 0x1000 + 0xFFFF + 1 comes back to 0x1000.
    seg = uint16_t(seg + b.size + 1);
  }
}

struct WalkCase {
  const char* what;
  std::vector<LaidBlock> blocks;  // laid from segment 0x1000
  uint16_t start;                 // where the walk starts; below 0x1000 a stray 'M' header lies there
  ChainWalk expected;
  std::vector<uint16_t> headers;  // recorded header segments when complete
};

std::ostream& operator<<(std::ostream& out, const WalkCase& c) { return out << c.what; }

class ChainWalkTable : public testing::TestWithParam<WalkCase> {};

TEST_P(ChainWalkTable, RecordsTheChainOrRefusesIt) {
  const WalkCase& c = GetParam();
  GuestMemory mem;
  layChain(mem, 0x1000, c.blocks);
  // The stray header claims 0x4000 paragraphs, so its chain would go on at 0x0FFF + 0x4000 + 1 =
  // 0x5000. The walk has to give up that start and find the real chain at 0x1000, and the stray
  // header must not appear among the recorded ones.
  if (c.start < 0x1000) writeBlockHeader(mem, {c.start, 'M', 0, 0x4000});  // its next header is blank memory
  BlockTable table;
  EXPECT_EQ(walkBlockChain(mem, c.start, table), c.expected);
  if (c.expected != ChainWalk::Complete) return;
  std::vector<uint16_t> headers;
  for (int i = 1; i <= table.blockCount; ++i) headers.push_back(table.entries[i].mcbSeg);
  EXPECT_EQ(headers, c.headers);
  EXPECT_EQ(table.entries[1].owner, c.blocks[0].owner);
}

// Each next header is at seg + size + 1. In the wrap rows 0x1011 + 0xFFEE + 1 lands on 0x1000 and
// 0x1011 + 0xF000 + 1 on 0x0012. In the last two rows 0x1000 + 0xEFFE + 1 reaches 0xFFFF: an M
// there would need a next header beyond memory, while a Z ends the chain in order. A chain that
// starts with Z is refused even when that header is well formed.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainWalkTable,
    testing::Values(
        WalkCase{"a good chain", {{'M', 8, 0x10}, {'M', 0x1020, 0x20}, {'Z', 0, 0x100}}, 0x1000, ChainWalk::Complete,
                 {0x1000, 0x1011, 0x1032}},
        WalkCase{"one Z block alone", {{'Z', 8, 0x10}}, 0x1000, ChainWalk::Corrupted, {}},
        WalkCase{"Z first, though more follows", {{'Z', 8, 0x10}, {'Z', 0, 0x10}}, 0x1000, ChainWalk::Corrupted, {}},
        WalkCase{"a foreign signature first", {{'Q', 8, 0x10}, {'Z', 0, 0x10}}, 0x1000, ChainWalk::Corrupted, {}},
        WalkCase{"broken after a recorded block", {{'M', 8, 0x10}, {'M', 0x1020, 0x30}, {'Q', 0, 0x10}}, 0x1000,
                 ChainWalk::Corrupted, {}},
        WalkCase{"a stray M one paragraph before the first header",
                 {{'M', 8, 0x10}, {'Z', 0, 0x10}}, 0x0FFF, ChainWalk::Complete, {0x1000, 0x1011}},
        // Sizes that carry the next header past FFFFh wrap the chain back onto itself or below.
        WalkCase{"a header that points at itself", {{'M', 8, 0xFFFF}}, 0x1000, ChainWalk::Corrupted, {}},
        WalkCase{"a wrap back onto the first header",
                 {{'M', 8, 0x10}, {'M', 0x1020, 0xFFEE}}, 0x1000, ChainWalk::Corrupted, {}},
        WalkCase{"a wrap to the bottom of memory", {{'M', 8, 0x10}, {'M', 0x1020, 0xF000}}, 0x1000,
                 ChainWalk::Corrupted, {}},
        WalkCase{"the last paragraph of memory holds an M", {{'M', 8, 0xEFFE}, {'M', 0, 0}}, 0x1000,
                 ChainWalk::Corrupted, {}},
        WalkCase{"a Z in the last paragraph of memory", {{'M', 8, 0xEFFE}, {'Z', 0, 0}}, 0x1000,
                 ChainWalk::Complete, {0x1000, 0xFFFF}}));

// 128 is the last count that fits. One more gives TooManyBlocks and not Corrupted, so a caller can
// tell a long chain from a broken one.
TEST(ChainWalk, HoldsAtMost128Blocks) {
  for (int count : {128, 129}) {
    GuestMemory mem;
    std::vector<LaidBlock> blocks(size_t(count - 1), LaidBlock{'M', 0x2000, 1});
    blocks.push_back({'Z', 0, 1});
    layChain(mem, 0x1000, blocks);
    BlockTable table;
    EXPECT_EQ(walkBlockChain(mem, 0x1000, table), count == 128 ? ChainWalk::Complete : ChainWalk::TooManyBlocks)
        << count << " blocks";
  }
}

// --- the choice of blocks ---

constexpr uint16_t kOwn = 0x9000;
constexpr uint16_t kShell = 0x0162;
// Lies between 0x0400 and 0x0600 so that blocks above the mark have both lower and higher owners.
// Comparing owners alone would keep the 0x0400 program, which must go.
constexpr uint16_t kMarkOwner = 0x0500;

// One block and the verdict expected for it in each mode. The two flags differ only for the mark's
// own blocks, its environment included, since /K keeps these.
struct ChoiceRow {
  const char* what;
  uint16_t owner;
  bool freedWithoutK;
  bool freedWithK;
};

// Bottom to top; the mark is the row named "the mark".
const std::vector<ChoiceRow> kChoiceRows = {
    {"DOS", kOwnerDos, false, false},
    {"command processor", kShell, false, false},
    {"command processor environment", kShell, false, false},
    {"older program", 0x0300, false, false},
    {"free hole below the mark", kOwnerFree, false, false},
    {"later program's environment below the mark", 0x0600, true, true},
    {"mark's environment", kMarkOwner, true, false},
    {"release's environment below the mark", kOwn, false, false},
    {"the mark", kMarkOwner, true, false},
    {"program after the mark", 0x0600, true, true},
    {"program with a lower owner above the mark", 0x0400, true, true},
    {"release's environment", kOwn, false, false},
    {"release", kOwn, false, false},
    {"free rest", kOwnerFree, true, true},
};

// Builds the table by hand, without walking memory. Headers stand 0x100 apart, the first at
// 0x1100, whatever size a block gets later, so this layout can't serve as a chain to walk.
// markIndex stays as the caller set it when no row is named "the mark".
BlockTable tableOf(const std::vector<ChoiceRow>& rows, uint8_t& markIndex) {
  BlockTable table;
  for (const ChoiceRow& row : rows) {
    ++table.blockCount;
    table.entries[table.blockCount] = {uint16_t(0x1000 + 0x100 * table.blockCount), row.owner, false};
    if (std::string_view(row.what) == "the mark") markIndex = table.blockCount;
  }
  return table;
}

TEST(BlockChoice, FreesWhatCameAfterTheMarkWithAndWithoutK) {
  for (bool keep : {false, true}) {
    uint8_t markIndex = 0;
    BlockTable table = tableOf(kChoiceRows, markIndex);
    GuestMemory mem;
    const BlockChoice choice = chooseBlocks(mem, table, markIndex, kOwn, keep);
    EXPECT_EQ(choice.batchBlocks, 0);
    for (size_t i = 0; i < kChoiceRows.size(); ++i)
      EXPECT_EQ(table.entries[i + 1].releaseIt, keep ? kChoiceRows[i].freedWithK : kChoiceRows[i].freedWithoutK)
          << kChoiceRows[i].what << (keep ? " with /K" : " without /K");
  }
}

TEST(BlockChoice, BlocksOfTheCommandProcessorAboveTheMarkTrapWhatIsFreedBelowThem) {
  const std::vector<ChoiceRow> rows = {
      {"DOS", kOwnerDos, false, false},     {"command processor", kShell, false, false},
      {"the mark", kMarkOwner, true, false}, {"program after the mark", 0x0600, true, true},
      {"batch file", kShell, false, false},  {"program after the batch", 0x0700, true, true},
      {"second batch block", kShell, false, false}, {"release", kOwn, false, false},
  };
  const uint16_t sizes[] = {0x40, 0x100, 0x55, 0x40, 0x10, 0x20, 0x10, 0x200};
  for (bool keep : {false, true}) {
    uint8_t markIndex = 0;
    BlockTable table = tableOf(rows, markIndex);
    GuestMemory mem;
    // tableOf stores no sizes, so they go into the guest headers, where chooseBlocks can read them
    // for the byte count.
    for (int i = 1; i <= table.blockCount; ++i) poke16(mem, table.entries[i].mcbSeg, kMcbSizeOffset, sizes[i - 1]);
    const BlockChoice choice = chooseBlocks(mem, table, markIndex, kOwn, keep);
    EXPECT_EQ(choice.batchBlocks, 2);
    EXPECT_FALSE(table.entries[5].releaseIt);
    EXPECT_FALSE(table.entries[7].releaseIt);
    // Each batch block counts every freed block from the bottom up to itself.
    const uint32_t markBytes = keep ? 0 : 16u * 0x55;
    // The freed bytes below the first batch block are counted again for the second. Without /K
    // that is 1360 + 1024 = 2384, then 2384 + 512 = 2896, 5280 in all. With /K the mark's 1360
    // drops out of both: 1024 + 1536 = 2560.
    const uint32_t expected = (markBytes + 16u * 0x40) + (markBytes + 16u * 0x40 + 16u * 0x20);
    EXPECT_EQ(choice.trappedBytes, expected) << (keep ? "with /K" : "without /K");
  }
}

}  // namespace
