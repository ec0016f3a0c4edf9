// release when something is wrong: its messages, exit code 1, and what it
// leaves of the machine; and the EMS cases, which it reports and goes on.
#include <gtest/gtest.h>

#include "dos_test_support.h"
#include "platform/dos/drive.h"
#include "platform/dos/ems.h"
#include "platform/dos/mark_records.h"
#include "release/release_program.h"

using namespace dospc;
using dostest::busyPc;
using dostest::kBanner;
using dostest::kReleased;
using dostest::kMess;
using dostest::kNoMarker;
using dostest::BusyPc;
using dostest::GuestRun;
using dostest::MarkKind;
using dostest::Snapshot;
using dostest::snapshotOf;

namespace {

using Lines = std::vector<std::string>;

// Takes a fresh snapshot and compares it with the earlier one field by field, so a failure names
// the part of the machine that moved.
void expectUnchanged(const DosPc& pc, const Snapshot& before, const char* what) {
  const Snapshot now = snapshotOf(pc);
  EXPECT_EQ(now.chain, before.chain) << what;
  EXPECT_EQ(now.vectors, before.vectors) << what << ": " << dostest::vectorDifferences(now.vectors, before.vectors);
  EXPECT_EQ(now.interApp, before.interApp) << what;
  EXPECT_EQ(now.masterMask, before.masterMask) << what;
  EXPECT_EQ(now.emsHandles, before.emsHandles) << what;
}

struct RefusalCase {
  const char* what;
  // Damages the PC before release runs. It returns void because the ASSERT_ macros used inside
  // need that; a failed one leaves only this function, and the test body goes on.
  void (*spoil)(BusyPc&);
  MarkKind markKind;
  const char* tail;
  Lines lines;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.what; }

class ReleaseRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReleaseRefuses, WithItsMessageAndNothingChanged) {
  const RefusalCase& c = GetParam();
  BusyPc busy = busyPc('I', c.markKind);
  c.spoil(busy);
  // Taken after the damage, so the damaged state is the one release must leave alone. The spoil
  // function may also have replaced the whole PC.
  const Snapshot before = snapshotOf(busy.pc);
  const auto markFile = dosReadFile(busy.pc, "FM.DAT");

  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, c.tail);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.lines, c.lines);
  expectUnchanged(busy.pc, before, c.what);
  EXPECT_EQ(dosReadFile(busy.pc, "FM.DAT"), markFile) << "the mark file is kept";
}

// Fills the slot for rows that need no damage; the test calls `spoil` unconditionally, so it can't
// be null.
void noSpoil(BusyPc&) {}

// In the row whose chain runs off the end, the last block is given the signature M, so the walk
// has to look for another header past it.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseRefuses,
    testing::Values(
        RefusalCase{"a file mark is never released without its name", noSpoil, MarkKind::File, "", {kBanner, kNoMarker}},
        RefusalCase{"a name no mark has", noSpoil, MarkKind::Memory, " OTHER", {kBanner, kNoMarker}},
        RefusalCase{"a mark that must never be passed",
                    [](BusyPc& b) { ASSERT_NE(installNoPassMark(b.pc).psp, 0); }, MarkKind::Memory, "",
                    {kBanner, kNoMarker}},
        RefusalCase{"a chain that runs off the end of memory",
                    [](BusyPc& b) { poke8(b.pc.memory, walkArena(b.pc).blocks.back().seg, 0, 'M'); },
                    MarkKind::Memory, "", {kBanner, "Corrupted allocation chain or program error...."}},
        RefusalCase{"a block whose size wraps the chain back onto the mark",
                    [](BusyPc& b) {
                      // A hole low in memory takes release, so DOS loads it below the damage.
                      b.pc = dostest::bootPc({});
                      const uint16_t big = startResident(b.pc, {"BIG.COM", "", 0x300, {}, {}, {}, false}).psp;
                      b.markPsp = installMark(b.pc, "").psp;
                      const uint16_t late = startResident(b.pc, dostest::program("LATE.COM", {0x08})).psp;
                      ASSERT_TRUE(big != 0 && b.markPsp != 0 && late != 0);
                      // Freed last: a hole present earlier could have taken the mark or LATE, and
                      // both must lie above release.
                      freeBlocksOwnedBy(b.pc, big);
                      const uint16_t lateHeader = uint16_t(late - 1), markHeader = uint16_t(b.markPsp - 1);
                      // Solves lateHeader + size + 1 = markHeader modulo 0x10000. With markHeader
                      // 0x1400 and lateHeader 0x1500 the size is 0xFEFF, and 0x1500 + 0xFEFF + 1 =
                      // 0x11400 wraps to 0x1400. Followed without a check, such a chain would go
                      // round for ever.
                      poke16(b.pc.memory, lateHeader, kMcbSizeOffset, uint16_t(0x10000 + markHeader - lateHeader - 1));
                    },
                    MarkKind::Memory, "", {kBanner, "Corrupted allocation chain or program error...."}},
        RefusalCase{"a mark of an unknown machine type",
                    [](BusyPc& b) { poke8(b.pc.memory, b.markPsp, kMarkMachineType, 'X'); }, MarkKind::Memory, "",
                    {kBanner, "Error:  Can't tell if the MARK is for IBM PC or NEC PC-9800 Series.", kMess}},
        RefusalCase{"a mark file of an unknown machine type",
                    [](BusyPc& b) {
                      auto file = *dosReadFile(b.pc, "FM.DAT");
                      // The file begins with what lies at kMarkStateOffset in a mark in memory, so
                      // offsets within the mark are lowered by that much to index it.
                      file[kMarkMachineType - kMarkStateOffset] = 'X';
                      dosWriteFile(b.pc, "FM.DAT", file);
                    },
                    MarkKind::File, " FM.DAT",
                    {kBanner, "Error:  Can't tell if the MARK is for IBM PC or NEC PC-9800 Series.", kMess}},
        RefusalCase{"a mark file cut short",
                    [](BusyPc& b) {
                      auto file = *dosReadFile(b.pc, "FM.DAT");
                      // One byte less is enough to be refused.
                      file.resize(file.size() - 1);
                      dosWriteFile(b.pc, "FM.DAT", file);
                    },
                    MarkKind::File, " FM.DAT", {kBanner, "Mark file is too short or unreadable - no action taken"}},
        RefusalCase{"watcher data over 1024 bytes",
                    [](BusyPc& b) {
                      // The watcher came before the mark, so release would update it.
                      b.pc = dostest::bootPc({});
                      const uint16_t w = installWatcher(b.pc).psp;
                      b.markPsp = installMark(b.pc, "").psp;
                      startResident(b.pc, dostest::program("LATE.COM", {0x08}, {2}));
                      // Only the count is raised, to 8 bytes past the limit, with no records
                      // written to match: the count alone must cause the refusal.
                      poke16(b.pc.memory, w, kWatchByteCount, kWatchMaxBytes + 8);
                    },
                    MarkKind::Memory, "", {kBanner, "WATCH data area holds more than 1024 bytes - no action taken"}}));

// Release restores the vectors first, frees blocks next and cleans up EMS last, so a failed free
// leaves the vectors restored, the block still owned and the EMS handles unvisited.
TEST(ReleaseFails, WhenDosRefusesToFreeABlockAfterTheMachineIsRestored) {
  BusyPc busy = busyPc('I');
  // DOS frees a block by the segment after its header; the header checked below is therefore at
  // refused - 1.
  const uint16_t refused = uint16_t(busy.markPsp);  // the mark's own block is freed without /K
  busy.pc.refuseFreeSegment = refused;
  char segment[8];
  std::snprintf(segment, sizeof segment, "%04X", unsigned(refused));

  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.lines, (Lines{kBanner, std::string("Could not release block at segment ") + segment, kMess}));
  EXPECT_EQ(snapshotOf(busy.pc).vectors, busy.atMark.vectors) << "restored before the blocks are freed";
  EXPECT_EQ(readBlockHeader(busy.pc.memory, uint16_t(refused - 1)).owner, busy.markPsp);
  EXPECT_EQ(dostest::indexOfPrefix(busy.pc.trace, "int67"), -1) << "no EMS work after the failure";
}

// --- EMS ---

struct EmsCase {
  const char* what;
  void (*prepare)(BusyPc&);
  const char* tail;
  Lines lines;
  int exitCode;
  // False means the handles must be exactly those present before release ran, not that they go
  // unchecked.
  bool handlesAsAtMark;
};

std::ostream& operator<<(std::ostream& out, const EmsCase& c) { return out << c.what; }

class ReleaseEms : public testing::TestWithParam<EmsCase> {};

TEST_P(ReleaseEms, FreesTheHandlesMadeAfterTheMarkOrSaysWhyNot) {
  const EmsCase& c = GetParam();
  BusyPc busy = busyPc('I');
  c.prepare(busy);
  const auto handlesBefore = snapshotOf(busy.pc).emsHandles;

  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, c.tail);

  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.lines, c.lines);
  EXPECT_EQ(snapshotOf(busy.pc).emsHandles, c.handlesAsAtMark ? busy.atMark.emsHandles : handlesBefore);
  EXPECT_EQ(snapshotOf(busy.pc).vectors, busy.atMark.vectors) << "the rest of the release happened";
}

// Gives each new handle one page. A failed allocation returns from the function through ASSERT_EQ,
// which also keeps the loop from running for ever.
void addHandlesUpTo(BusyPc& b, size_t count) {
  while (b.pc.ems.handles.size() < count) ASSERT_EQ(emsAllocatePages(b.pc, 1).status, kEmsOk);
}

// A driver that fails the query or holds too many handles costs only the EMS step: release says so
// and still exits with 0. A free that fails exits with 1. That row spoils handles.at(2), LATE1's
// and the first to be freed, so no handle has gone yet and the list still equals the one before
// the run.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseEms,
    testing::Values(
        EmsCase{"the driver fails the query", [](BusyPc& b) { b.pc.ems.queryStatus = kEmsHardwareFault; }, "",
                {kBanner, "EMS device not responding", kReleased}, 0, false},
        EmsCase{"more than 32 handles", [](BusyPc& b) { addHandlesUpTo(b, 33); }, "",
                {kBanner, "EMS process count exceeds capacity of ZOZODOV - no action taken", kReleased}, 0, false},
        EmsCase{"32 handles", [](BusyPc& b) { addHandlesUpTo(b, 32); }, "", {kBanner, kReleased}, 0, true},
        EmsCase{"a free that fails", [](BusyPc& b) { b.pc.ems.handles.at(2).failOnFree = true; }, "",
                {kBanner, "Program error or EMS device not responding", "EMS memory may be a mess... Please reboot"}, 1,
                false},
        EmsCase{"/E leaves expanded memory alone", [](BusyPc&) {}, " /E", {kBanner, kReleased}, 0, false},
        EmsCase{"no driver, nothing to do", [](BusyPc& b) { b.pc.ems.installed = false; }, "", {kBanner, kReleased}, 0,
                false}));

TEST(ReleaseEmsFreeFailure, StopsAtTheFirstHandleThatWillNotGo) {
  BusyPc busy = busyPc('I');
  auto& handles = busy.pc.ems.handles;
  // Two handles must have been made after the mark, so that one can go before the other fails.
  ASSERT_GE(handles.size(), 4u);
  handles.back().failOnFree = true;  // LATE2's handle 3; LATE1's handle 2 comes before it
  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");
  EXPECT_EQ(run.exitCode, 1);
  std::vector<uint16_t> left;
  for (const EmsHandle& h : busy.pc.ems.handles) left.push_back(h.handle);
  EXPECT_EQ(left, (std::vector<uint16_t>{0, 1, 3})) << "handle 2 (LATE1) freed, 3 failed";
}

}  // namespace
