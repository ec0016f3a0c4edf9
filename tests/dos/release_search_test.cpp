// The search for the mark and for the watcher, from the highest block down.
#include <gtest/gtest.h>

#include "platform/dos/dos_pc.h"
#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"
#include "release/mark_search.h"

using namespace dospc;
using namespace release;

namespace {

// Runs searchMark on hand-built block tables and checks which entry comes back. Each case lists
// its residents from bottom to top; the test gives each one a table entry and writes its command
// tail and signature into guest memory, where the search has to find them again. The kind picks
// the signature, and Own also picks the segment that is passed to the search as its own process. A
// last test feeds residentName a command tail whose length byte is too large.
enum class Kind { Plain, Mark, FileMark, NoPass, Watcher, Own };

struct Resident {
  Kind kind;
  const char* tail = "";  // its command tail
};

struct SearchCase {
  const char* what;
  std::vector<Resident> blocks;  // bottom to top, one block each
  const char* markName;
  SearchFor searchFor;
  bool fileOnDrive;  // a file "FM.DAT" exists on drive C:
  uint8_t expectedIndex;  // 0: not found
  bool expectedFileMark;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.what; }

constexpr uint16_t kOwn = 0x8000;

// Writes the characters alone, with no closing zero, so a command tail also needs the length byte
// that writeResident puts before it.
void pokeText(GuestMemory& mem, uint16_t seg, uint16_t off, std::string_view text) {
  pokeBytes(mem, seg, off, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Lays the tail out as DOS does, a length byte and then the text: " A" becomes 02 20 41. A kind
// without a signature, Plain, gets the tail only.
void writeResident(GuestMemory& mem, uint16_t seg, const Resident& r) {
  const std::string_view tail = r.tail;
  poke8(mem, seg, kPspCommandTail, uint8_t(tail.size()));
  pokeText(mem, seg, kPspCommandTail + 1, tail);
  // Own carries the mark signature too, so the search can pass it only by comparing its segment
  // with kOwn. Without that comparison the case with Own on top would give index 2 instead of 1.
  if (r.kind == Kind::Mark || r.kind == Kind::Own) pokeText(mem, seg, kMarkSignatureOffset, kMarkSignature);
  if (r.kind == Kind::FileMark) pokeText(mem, seg, kFileMarkSignatureOffset, kFileMarkSignature);
  if (r.kind == Kind::NoPass) pokeText(mem, seg, kNoPassSignatureOffset, kNoPassSignature);
  if (r.kind == Kind::Watcher) pokeText(mem, seg, kWatcherSignatureOffset, kWatcherSignature);
}

class MarkSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(MarkSearch, FindsTheRightEntryOrFails) {
  const SearchCase& c = GetParam();
  DosPc pc;
  BlockTable table;
  for (const Resident& r : c.blocks) {
    // Counting up before the entry is filled makes the first block entry 1, which leaves index 0
    // free to mean "not found".
    ++table.blockCount;
    // The third block, for example, gets owner 0x1300 and its header at 0x12FF, one paragraph
    // lower. The longest case has five blocks, so these owners stay far below kOwn.
    const uint16_t owner = r.kind == Kind::Own ? kOwn : uint16_t(0x1000 + 0x100 * table.blockCount);
    table.entries[table.blockCount] = {uint16_t(owner - 1), owner, false};
    writeResident(pc.memory, owner, r);
  }
  // The key is in capitals while one case asks for "fm.dat", so that case also needs the drive
  // lookup to ignore case.
  if (c.fileOnDrive) pc.drive.files["FM.DAT"] = {};
  const SearchResult result = searchMark(pc, table, kOwn, c.markName, c.searchFor);
  EXPECT_EQ(result.found, c.expectedIndex != 0);
  EXPECT_EQ(result.index, c.expectedIndex);
  EXPECT_EQ(result.fileMark, c.expectedFileMark);
}

const Resident kPlain{Kind::Plain};

// Expected indexes count from the bottom, while the search goes from the top. In the first case it
// passes the plain block 5 and stops at the mark in block 4, never reaching the mark " A" in block
// 2.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkSearch,
    testing::Values(
        SearchCase{"no name: the highest mark", {kPlain, {Kind::Mark, " A"}, kPlain, {Kind::Mark}, kPlain}, "",
                   SearchFor::Mark, false, 4, false},
        SearchCase{"no name stops at !KEEP and fails", {{Kind::Mark, " A"}, {Kind::Mark, " !KEEP"}, kPlain}, "",
                   SearchFor::Mark, false, 0, false},
        SearchCase{"the name !keep in lower case releases it", {{Kind::Mark, " A"}, {Kind::Mark, " !KEEP"}, kPlain},
                   "!keep", SearchFor::Mark, false, 2, false},
        SearchCase{"a name passes other unprotected marks", {{Kind::Mark, " first"}, {Kind::Mark, " SECOND"}},
                   "First", SearchFor::Mark, false, 1, false},
        SearchCase{"a name stops at a protected mark of another name", {{Kind::Mark, " A"}, {Kind::Mark, " !P"}}, "A",
                   SearchFor::Mark, false, 0, false},
        SearchCase{"blanks and tabs around a mark's name do not count", {{Kind::Mark, " \t Net \t "}}, "NET",
                   SearchFor::Mark, false, 1, false},
        SearchCase{"MN2.9a TSR ends the search, unnamed", {{Kind::Mark}, {Kind::NoPass}, kPlain}, "", SearchFor::Mark,
                   false, 0, false},
        SearchCase{"MN2.9a TSR ends the search, named", {{Kind::Mark, " A"}, {Kind::NoPass}}, "A", SearchFor::Mark,
                   false, 0, false},
        SearchCase{"a file mark is passed without a name", {{Kind::Mark}, {Kind::FileMark, " FM.DAT"}}, "",
                   SearchFor::Mark, true, 1, false},
        SearchCase{"a file mark with its name and its file", {{Kind::Mark}, {Kind::FileMark, " fm.dat"}, kPlain},
                   "fm.dat", SearchFor::Mark, true, 2, true},
        SearchCase{"a file mark with its name but no file", {{Kind::Mark}, {Kind::FileMark, " FM.DAT"}}, "FM.DAT",
                   SearchFor::Mark, false, 0, false},
        SearchCase{"a file mark of another name", {{Kind::FileMark, " OTHER.DAT"}}, "FM.DAT", SearchFor::Mark, true, 0,
                   false},
        SearchCase{"release's own process is passed", {{Kind::Mark, " A"}, {Kind::Own}}, "", SearchFor::Mark, false,
                   1, false},
        SearchCase{"the watcher, named or not", {{Kind::Watcher, "TSR WATCHER"}, {Kind::Mark}, kPlain}, "",
                   SearchFor::Watcher, false, 1, false},
        SearchCase{"no watcher past MN2.9a TSR", {{Kind::Watcher, "TSR WATCHER"}, {Kind::NoPass}}, "",
                   SearchFor::Watcher, false, 0, false},
        SearchCase{"marks are not watchers", {{Kind::Mark}}, "", SearchFor::Watcher, false, 0, false}));

// The length byte claims 255 characters, but a PSP has room for only 127 after it. Reading on
// would take bytes of the program itself into the name.
TEST(ResidentName, IsTheTrimmedUpperCaseTailAndNeverLongerThan127) {
  GuestMemory mem;
  poke8(mem, 0x2000, kPspCommandTail, 0xFF);  // a corrupt length byte
  // Fills 256 bytes, past the end of the PSP, so that a reader trusting the length byte would
  // return 255 letters and fail.
  for (uint16_t i = 0; i < 0x100; ++i) poke8(mem, 0x2000, uint16_t(kPspCommandTail + 1 + i), 'a');
  EXPECT_EQ(residentName(mem, 0x2000), std::string(127, 'A'));
}

}  // namespace
