// The pieces of state release writes: the watcher's records, the keyboard
// ring, and the mark's record as read from a file.
#include <gtest/gtest.h>

#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"
#include "release/block_table.h"
#include "release/keyboard_stuffing.h"
#include "release/mark_state.h"
#include "release/watcher_update.h"

using namespace dospc;
using namespace release;

namespace {

// --- watcher ---

constexpr uint16_t kWatcher = 0x3000;
// watcherTable lists the first two owners but not kGone, which therefore stands for a program that
// is no longer in memory.
constexpr uint16_t kKept = 0x1100, kReleased = 0x1200, kGone = 0x1300;
using Record = std::array<uint16_t, 4>;

// A record is four words, so word w of record r lies 8 * r + 2 * w bytes into the records. The
// byte count is a separate argument so that a test can store one that does not match the records
// written.
void writeRecords(GuestMemory& mem, const std::vector<Record>& records, uint16_t byteCount) {
  poke16(mem, kWatcher, kWatchByteCount, byteCount);
  for (size_t r = 0; r < records.size(); ++r)
    for (size_t w = 0; w < 4; ++w) poke16(mem, kWatcher, uint16_t(kWatchRecords + 8 * r + 2 * w), records[r][w]);
}

// Reads as many records as the stored count covers, rounding down, so it shows the watcher's data
// as it stands after an update.
std::vector<Record> readRecords(const GuestMemory& mem) {
  std::vector<Record> records(watcherByteCount(mem, kWatcher) / 8);
  for (size_t r = 0; r < records.size(); ++r)
    for (size_t w = 0; w < 4; ++w) records[r][w] = peek16(mem, kWatcher, uint16_t(kWatchRecords + 8 * r + 2 * w));
  return records;
}

// Entry 0 stays unused. The second blocks of kKept and kReleased carry the opposite flag to the
// first ones, so code that looked at the wrong block would keep or drop the wrong groups.
BlockTable watcherTable() {
  BlockTable table;
  table.blockCount = 4;
  table.entries[1] = {0x10FF, kKept, false};
  table.entries[2] = {0x11FF, kReleased, true};
  table.entries[3] = {0x1250, kKept, true};      // only the first block of a program counts
  table.entries[4] = {0x12A0, kReleased, false};
  return table;
}

// A marker record opens a group that runs to the next marker. Of nine records, two go with
// kReleased and three with kGone, so four stay, in their old order.
TEST(WatcherUpdate, DropsTheGroupsOfReleasedAndVanishedProgramsAndPacksTheRest) {
  GuestMemory mem;
  const std::vector<Record> records = {
      {0x0008, 0xE200, 0xF000, 0},  // before any group: kept
      {kWatchGroupMarker, kReleased, 0, 0}, {0x0009, 1, 2, 0},
      {kWatchGroupMarker, kKept, 0, 0},     {0x0016, 3, 4, 0},
      {kWatchGroupMarker, kGone, 0, 0},     {0x0021, 5, 6, 0}, {0x0028, 7, 8, 0},
      {kWatchGroupMarker, kKept, 0, 0},
  };
  writeRecords(mem, records, uint16_t(8 * records.size()));
  // Neighbouring bytes differ (0x00, 0x07, 0x0E and so on), so a copy of the vector table that is
  // off by one byte would not compare equal.
  for (uint16_t i = 0; i < 1024; ++i) poke8(mem, 0, i, uint8_t(i * 7));
  const std::vector<uint8_t> junkAfter(8, 0xEE);
  // Sits directly behind the ninth record, 72 bytes into the records, to catch a write that runs
  // too far while packing.
  pokeBytes(mem, kWatcher, uint16_t(kWatchRecords + 8 * records.size()), junkAfter);

  updateWatcher(mem, kWatcher, watcherTable());

  const std::vector<Record> expected = {
      {0x0008, 0xE200, 0xF000, 0}, {kWatchGroupMarker, kKept, 0, 0}, {0x0016, 3, 4, 0}, {kWatchGroupMarker, kKept, 0, 0}};
  EXPECT_EQ(readRecords(mem), expected);
  EXPECT_EQ(peekBytes(mem, kWatcher, kWatchVectors, 1024), peekBytes(mem, 0, 0, 1024));
  EXPECT_EQ(peekBytes(mem, kWatcher, uint16_t(kWatchRecords + 8 * records.size()), 8), junkAfter)
      << "nothing written past the records read";
}

// 20 bytes hold two whole records and half of the third. The group belongs to kKept, so nothing is
// dropped and the new count is 2 * 8 = 16.
TEST(WatcherUpdate, ACountNotAMultipleOfEightReadsWholeRecordsOnly) {
  GuestMemory mem;
  writeRecords(mem, {{kWatchGroupMarker, kKept, 0, 0}, {0x0009, 1, 2, 0}, {0x0010, 3, 4, 0}}, 20);
  updateWatcher(mem, kWatcher, watcherTable());
  EXPECT_EQ(watcherByteCount(mem, kWatcher), 16);
}

// --- keyboard ---

struct RingCase {
  const char* what;
  uint16_t head;
  uint16_t tailBefore;
  std::string keys;
  std::vector<uint16_t> expectedWords;  // from the head on
  uint16_t expectedTail;
};

std::ostream& operator<<(std::ostream& out, const RingCase& c) { return out << c.what; }

class KeyboardRing : public testing::TestWithParam<RingCase> {};

TEST_P(KeyboardRing, HoldsTheKeysAfterTheHead) {
  const RingCase& c = GetParam();
  GuestMemory mem;
  // Must come before the head and tail are poked, or it would overwrite them. Physical 0x400 is
  // 0040:0000.
  std::fill(mem.bytes.begin() + 0x400, mem.bytes.begin() + 0x500, 0xA5);  // canaries all over the BIOS data
  poke16(mem, kBiosDataSeg, kKeyboardHeadOffset, c.head);
  poke16(mem, kBiosDataSeg, kKeyboardTailOffset, c.tailBefore);
  stuffKeyboard(mem, c.keys);
  // Read again after the call, because a head that is no valid slot is replaced: 0x1234 becomes
  // the start of the ring.
  const uint16_t head = peek16(mem, kBiosDataSeg, kKeyboardHeadOffset);
  EXPECT_EQ(peek16(mem, kBiosDataSeg, kKeyboardTailOffset), c.expectedTail);
  uint16_t at = head;
  for (uint16_t word : c.expectedWords) {
    EXPECT_EQ(peek16(mem, kBiosDataSeg, at), word) << "slot " << std::hex << at;
    // Follows the ring as a reader of the keyboard would, from the last slot back to the first.
    at = at == kKeyboardRingLast ? kKeyboardRingFirst : uint16_t(at + 2);
  }
  for (uint16_t off = 0; off < 0x100; ++off) {
    const bool pointers = off >= kKeyboardHeadOffset && off < kKeyboardRingFirst;
    // A slot is a word, so the ring's last byte is one past the offset of its last slot.
    const bool ring = off >= kKeyboardRingFirst && off <= kKeyboardRingLast + 1;
    if (!pointers && !ring) {
      EXPECT_EQ(peek8(mem, kBiosDataSeg, off), 0xA5) << "0040:" << std::hex << off;
    }
  }
}

// Each character becomes a word with a zero high byte, 'd' giving 0x0064. This holds for the plain
// ASCII keys used here.
std::vector<uint16_t> wordsOf(const std::string& keys) { return std::vector<uint16_t>(keys.begin(), keys.end()); }

// The ring has 16 slots, 0x1E to 0x3C, but holds 15 keys, since equal head and tail mean an empty
// ring. Starting at 0x3A, "abc" and Enter fill 0x3A, 0x3C, 0x1E and 0x20, leaving the tail at
// 0x22. Starting at 0x30, seven keys reach the end of the ring and eight more go in from 0x1E, so
// the tail ends at 0x2E.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyboardRing,
    testing::Values(
        RingCase{"/s dir leaves d, i, r and Enter", 0x1E, 0x1E, "dir\r", {'d', 'i', 'r', '\r'}, 0x26},
        RingCase{"keys waiting are thrown away first", 0x20, 0x2A, "x\r", {'x', '\r'}, 0x24},
        RingCase{"the ring wraps after its last slot", 0x3A, 0x3A, "abc\r", {'a', 'b', 'c', '\r'}, 0x22},
        RingCase{"a full ring drops the Enter after 15 keys", 0x1E, 0x1E, "123456789012345\r",
                 wordsOf("123456789012345"), 0x3C},
        RingCase{"a full ring from a head in the middle", 0x30, 0x30, "123456789012345\r", wordsOf("123456789012345"),
                 0x2E},
        RingCase{"a head outside the ring starts it afresh", 0x1234, 0x1E, "ok\r", {'o', 'k', '\r'}, 0x24},
        RingCase{"an odd head starts it afresh", 0x21, 0x21, "ok\r", {'o', 'k', '\r'}, 0x24}));

// --- the mark's record read from a file ---

TEST(MarkFileRecord, IsReadInTheOrderOfTheMarkAndRefusedWhenShort) {
  // The file begins with the state itself, not with the start of the mark's segment, so each
  // field's offset is reduced by kMarkStateOffset. The handle entries follow the fixed fields.
  std::vector<uint8_t> file(kMarkFixedBytes + 2 * kEmsEntryBytes, 0);
  file[0] = 0x11;                                               // first byte of vector 0
  file[kMarkVideoSave - kMarkStateOffset] = 0x22;
  // Byte 15 rather than byte 0, to show that the area is copied that far.
  file[kMarkInterApp - kMarkStateOffset + 15] = 0x33;
  // Low byte first: 62 01 is read as 0x0162.
  file[kMarkParent - kMarkStateOffset] = 0x62;
  file[kMarkParent - kMarkStateOffset + 1] = 0x01;
  file[kMarkMachineType - kMarkStateOffset] = 'N';
  file[kMarkSlaveMask - kMarkStateOffset] = 0x9D;
  file[kMarkMasterMask - kMarkStateOffset] = 0xB8;
  file[kMarkEmsCount - kMarkStateOffset] = 2;
  // Handle 0 is a real handle and must appear in the list; it must not be taken for an empty
  // entry.
  file[kMarkFixedBytes] = 0;      // handle 0
  file[kMarkFixedBytes + 4] = 7;  // handle 7
  const auto state = parseMarkState(file);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->vectors[0], 0x11);
  EXPECT_EQ(state->videoSave[0], 0x22);
  EXPECT_EQ(state->interApp[15], 0x33);
  EXPECT_EQ(state->parentPsp, 0x0162);
  EXPECT_EQ(state->machineType, 'N');
  EXPECT_EQ(state->slaveMask, 0x9D);
  EXPECT_EQ(state->masterMask, 0xB8);
  EXPECT_EQ(state->emsHandles, (std::vector<uint16_t>{0, 7}));
  // The missing byte is the last of the second entry, behind its handle number. The record is
  // still refused, rather than returned with the handles that could be read.
  file.pop_back();
  EXPECT_FALSE(parseMarkState(file).has_value()) << "one handle entry cut short";
  file.resize(kMarkFixedBytes - 1);
  EXPECT_FALSE(parseMarkState(file).has_value()) << "the fixed fields cut short";
}

}  // namespace
