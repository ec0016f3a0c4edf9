// release on a busy simulated PC: programs loaded before and after a mark,
// then release, and the PC is as it was at the mark.
#include <gtest/gtest.h>

#include "dos_test_support.h"
#include "platform/dos/boot.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/drive.h"
#include "platform/dos/ems.h"
#include "platform/dos/mark_records.h"
#include "platform/dos/resident_programs.h"
#include "release/release_program.h"

using namespace dospc;
using dostest::busyPc;
using dostest::kBanner;
using dostest::kReleased;
using dostest::BusyPc;
using dostest::GuestRun;
using dostest::MarkKind;
using dostest::Snapshot;
using dostest::snapshotOf;

namespace {

// `biosAreasRestored` is compared with the outcome, not used to skip the check: false demands that
// interApp differ from its state at the mark, as the NEC rows expect.
void expectStateAsAtMark(const DosPc& pc, const Snapshot& atMark, bool biosAreasRestored) {
  const Snapshot now = snapshotOf(pc);
  EXPECT_EQ(now.vectors, atMark.vectors) << dostest::vectorDifferences(now.vectors, atMark.vectors);
  EXPECT_EQ(now.videoSave, atMark.videoSave);
  EXPECT_EQ(now.interApp == atMark.interApp, biosAreasRestored);
  EXPECT_EQ(now.masterMask, atMark.masterMask);
  EXPECT_EQ(now.slaveMask, atMark.slaveMask);
  EXPECT_EQ(now.emsHandles, atMark.emsHandles);
  EXPECT_EQ(dosCurrentPsp(pc), shellPsp()) << "back in the command processor";
  EXPECT_TRUE(pc.interruptsEnabled);
}

struct ReleaseCase {
  const char* what;
  char machineType;
  MarkKind markKind;
  const char* tail;
  std::vector<std::string> lines;
  bool chainAsAtMark;  // with /K the mark stays; without it the chain is as before the mark
};

std::ostream& operator<<(std::ostream& out, const ReleaseCase& c) { return out << c.what; }

class ReleaseOnABusyPc : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseOnABusyPc, PutsThePcBackAsItWasAtTheMark) {
  const ReleaseCase& c = GetParam();
  BusyPc busy = busyPc(c.machineType, c.markKind);
  // These three checks guard the test itself: if nothing had changed since the mark, the
  // comparisons after the run would pass without release doing a thing.
  ASSERT_NE(snapshotOf(busy.pc).vectors, busy.atMark.vectors) << "the programs after the mark changed nothing";
  ASSERT_NE(snapshotOf(busy.pc).emsHandles, busy.atMark.emsHandles);
  ASSERT_NE(snapshotOf(busy.pc).masterMask, busy.atMark.masterMask);

  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, c.tail);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines, c.lines);
  // The atMark map holds the mark's own blocks and beforeMark doesn't; /K decides which of the two
  // must come back.
  EXPECT_EQ(dostest::allocationMap(busy.pc), c.chainAsAtMark ? busy.atMark.chain : busy.beforeMark.chain);
  expectStateAsAtMark(busy.pc, busy.atMark, c.machineType == 'I');
  if (c.markKind == MarkKind::File) {
    // Comparing the two booleans checks both ways: the file has to be there with /K and gone
    // without it.
    EXPECT_EQ(dosOpenKind(busy.pc, "FM.DAT") == OpenKind::File, c.chainAsAtMark) << "the file stays only with /K";
  }
}

// "fm.dat" in lower case must find the mark and be reported as FM.DAT, and "-k" has to act like
// "/K".
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseOnABusyPc,
    testing::Values(ReleaseCase{"IBM, no arguments", 'I', MarkKind::Memory, "", {kBanner, kReleased}, false},
                    ReleaseCase{"IBM, /K", 'I', MarkKind::Memory, " /K", {kBanner, kReleased}, true},
                    ReleaseCase{"NEC", 'N', MarkKind::Memory, "", {kBanner, "(NEC PC-9800 Series)", kReleased}, false},
                    ReleaseCase{"NEC, /K", 'N', MarkKind::Memory, " -k", {kBanner, "(NEC PC-9800 Series)", kReleased},
                                true},
                    ReleaseCase{"file mark", 'I', MarkKind::File, " fm.dat", {kBanner, std::string(kReleased) + " (FM.DAT)"},
                                false},
                    ReleaseCase{"file mark, /K", 'I', MarkKind::File, " FM.DAT /K",
                                {kBanner, std::string(kReleased) + " (FM.DAT)"}, true}));

// Reads the order off the PC's trace. The interrupt masks are written between cli and sti. After
// that, interrupt 21h function 49h frees a block, 67h function 4Dh asks for the EMS handles and
// 45h frees one, and 21h function 4Ch ends the program.
TEST(ReleaseOrder, RestoresWithInterruptsOffThenFreesThenCleansEmsThenTerminates) {
  for (char type : {'I', 'N'}) {
    BusyPc busy = busyPc(type);
    const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");
    ASSERT_EQ(run.exitCode, 0);
    const auto& t = busy.pc.trace;
    // Each machine type has its own interrupt controller ports; on both, the slave's mask is
    // written before the master's.
    const char* slave = type == 'I' ? "out A1," : "out 0A,";
    const char* master = type == 'I' ? "out 21," : "out 02,";
    const std::vector<int> order = {dostest::indexOf(t, "cli"),           dostest::indexOfPrefix(t, slave),
                                    dostest::indexOfPrefix(t, master),    dostest::indexOf(t, "sti"),
                                    dostest::indexOfPrefix(t, "int21 49"), dostest::indexOf(t, "int67 4D 0000"),
                                    dostest::indexOfPrefix(t, "int67 45"), dostest::indexOfPrefix(t, "int21 4C")};
    // A step not found has index -1. is_sorted alone would accept that for the first step, so
    // presence is checked on its own.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_GE(order[i], 0) << type << " step " << i << " missing";
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << type;
    EXPECT_EQ(t.back(), "int21 4C 0000");
  }
}

TEST(ReleaseTermination, ReturnsToTheParentOfTheMarkNotToItsOwn) {
  BusyPc busy = busyPc('I');
  // release started from a second command processor that was loaded after the mark.
  const NewProcess secondShell = createProcess(busy.pc, "COMMAND.COM", "", 0x100);
  ASSERT_NE(secondShell.psp, 0);
  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");
  EXPECT_EQ(run.exitCode, 0);
  // The second shell lies after the mark and is freed with the rest, so a return to it would land
  // in released memory.
  EXPECT_EQ(dosCurrentPsp(busy.pc), shellPsp());
}

TEST(ReleaseTermination, LeavesTheMarksVectors22To24ForDosToReinstate) {
  BusyPc busy = busyPc('I');
  // The command processor took over the critical-error vector after the mark; DOS will
  // reinstate vectors 22h-24h from release's process header when release ends.
  poke16(busy.pc.memory, kVectorTableSeg, 0x24 * 4, 0x0999);
  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");
  EXPECT_EQ(run.exitCode, 0);
  // The saved table starts at vector 0, so the same offset serves for guest memory and snapshot.
  // The 0x0999 poked at 0x24 * 4 = 0x90 came after that snapshot and must be gone.
  EXPECT_EQ(peekBytes(busy.pc.memory, kVectorTableSeg, kTerminateVectorsOffset, kTerminateVectorsBytes),
            std::vector<uint8_t>(busy.atMark.vectors.begin() + kTerminateVectorsOffset,
                                 busy.atMark.vectors.begin() + kTerminateVectorsOffset + kTerminateVectorsBytes));
}

TEST(ReleaseChoice, ALaterProgramWhoseEnvironmentFellIntoAHoleBelowTheMarkIsFreedWhole) {
  for (const char* tail : {"", " /K"}) {
    DosPc pc = bootPc({});
    const Installed gone = startResident(pc, {"GONE.COM", "", 0x20, {}, {}, {}, false});
    const Installed mark = installMark(pc, "");
    freeBlocksOwnedBy(pc, gone.psp);  // unloaded: its blocks leave a hole below the mark
    // LATE's 0x40 paragraphs are more than the 0x20 of GONE, so its program goes above the mark
    // while its smaller environment drops into the hole. The two ASSERTs below confirm that layout
    // before release runs.
    const Installed late = startResident(pc, {"LATE.COM", "", 0x40, {0x08}, {}, {}, false});
    const uint16_t lateEnvironment = peek16(pc.memory, late.psp, kPspEnvironment);
    ASSERT_LT(lateEnvironment, mark.psp) << "the environment did not land in the hole";
    ASSERT_GT(late.psp, mark.psp);

    const GuestRun run = dostest::runGuest(pc, release::kReleaseProgram, tail);

    EXPECT_EQ(run.exitCode, 0) << tail;
    const auto chain = dostest::allocationMap(pc);
    for (const auto& block : chain) EXPECT_NE(std::get<1>(block), late.psp) << "LATE still owns a block" << tail;
    const bool markKept =
        std::any_of(chain.begin(), chain.end(), [&](const auto& block) { return std::get<1>(block) == mark.psp; });
    EXPECT_EQ(markKept, std::string(tail) == " /K");
    // Vector 8 occupies bytes 0x20 to 0x23 of the table; LATE took it, and it must hold its boot
    // value again.
    EXPECT_EQ(peekBytes(pc.memory, 0, 0x08 * 4, 4), std::vector<uint8_t>(pc.bootVectors.begin() + 0x20, pc.bootVectors.begin() + 0x24));
  }
}


TEST(ReleaseWithTheWatcher, DropsTheRecordsOfTheProgramsReleased) {
  for (const char* tail : {"", " /K"}) {
    DosPc pc = bootPc({});
    const Installed watcher = installWatcher(pc);
    const Installed early = startResident(pc, dostest::program("EARLY.COM", {0x09}));
    const Installed mark = installMark(pc, "");
    startResident(pc, dostest::program("LATE1.COM", {0x08}));
    startResident(pc, dostest::program("LATE2.COM", {0x16, 0x21}));
    // Each program has one group record and one more for each vector it took, 8 bytes apiece:
    // EARLY 2, the mark 1, LATE1 2 and LATE2 3, so 8 records or 64 bytes.
    ASSERT_EQ(peek16(pc.memory, watcher.psp, kWatchByteCount), 8 * (2 + 1 + 2 + 3));

    const GuestRun run = dostest::runGuest(pc, release::kReleaseProgram, tail);

    EXPECT_EQ(run.exitCode, 0) << tail;
    std::vector<uint16_t> groups;
    const uint16_t bytes = peek16(pc.memory, watcher.psp, kWatchByteCount);
    // Steps over whole records; a group record has the marker in its first word and the program's
    // PSP in the next.
    for (uint16_t at = 0; at < bytes; at = uint16_t(at + kWatchRecordBytes))
      if (peek16(pc.memory, watcher.psp, uint16_t(kWatchRecords + at)) == kWatchGroupMarker)
        groups.push_back(peek16(pc.memory, watcher.psp, uint16_t(kWatchRecords + at + 2)));
    const bool keep = std::string(tail) == " /K";
    const std::vector<uint16_t> expected = keep ? std::vector<uint16_t>{early.psp, mark.psp} : std::vector<uint16_t>{early.psp};
    EXPECT_EQ(groups, expected) << tail;
    // EARLY's two records stay, 16 bytes; /K adds the mark's one, which makes 24.
    EXPECT_EQ(bytes, keep ? 8 * 3 : 8 * 2) << tail;
    EXPECT_EQ(peekBytes(pc.memory, watcher.psp, kWatchVectors, 1024), peekBytes(pc.memory, 0, 0, 1024))
        << "the watcher's copy of the vectors is the restored table";
  }
}

TEST(ReleaseWithTheWatcher, LeavesAWatcherLoadedAfterTheMarkToBeFreed) {
  BusyPc busy = busyPc('I');
  const Installed watcher = installWatcher(busy.pc);
  startResident(busy.pc, dostest::program("LATE4.COM", {0x10}));
  // Read from the byte count on, so both the count and the records behind it are compared. LATE4
  // came after the watcher, and an update would have dropped its group. Freeing the watcher's
  // block leaves its bytes in place, which lets the test read them after the run.
  const std::vector<uint8_t> records = peekBytes(busy.pc.memory, watcher.psp, kWatchByteCount, 0x200);
  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(peekBytes(busy.pc.memory, watcher.psp, kWatchByteCount, 0x200), records) << "not updated";
  EXPECT_EQ(dostest::allocationMap(busy.pc), busy.beforeMark.chain);
}

TEST(ReleaseInABatchFile, FreesWhatItCanAndTellsWhatIsTrapped) {
  BusyPc busy = busyPc('I');
  ASSERT_EQ(beginBatch(busy.pc), "");
  const uint16_t batchBlock = busy.pc.batchBlockSeg;
  uint32_t freedBelowBatch = 0;  // every block from the mark's environment up to the batch block
  bool fromMark = false;
  // Works out the figure before the run, while the blocks still have their owners and sizes.
  for (const BlockHeader& h : walkArena(busy.pc).blocks) {
    if (h.owner == busy.markPsp) fromMark = true;
    // batchBlockSeg is the block's memory, one paragraph past its header. Leaving before the sum
    // keeps the batch block itself out.
    if (uint16_t(h.seg + 1) == batchBlock) break;
    // Sizes are in paragraphs of 16 bytes, and the header's own paragraph isn't counted. Without
    // /K the mark's blocks are freed too, so they are in the sum.
    if (fromMark) freedBelowBatch += 16u * h.size;
  }

  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, "");

  // Trapped memory shows as exit code 1 even though release has restored the machine, as the state
  // check below confirms.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.lines, (std::vector<std::string>{kBanner, "Memory space for TSRs installed prior to batch file",
                                                 "will not be released until batch file completes.", "", kReleased,
                                                 std::to_string(freedBelowBatch) +
                                                     " bytes temporarily trapped until batch file completes"}));
  EXPECT_EQ(readBlockHeader(busy.pc.memory, uint16_t(batchBlock - 1)).owner, shellPsp()) << "the batch block stays";
  expectStateAsAtMark(busy.pc, busy.atMark, true);
  ASSERT_EQ(endBatch(busy.pc), "");
  EXPECT_EQ(dostest::allocationMap(busy.pc), busy.beforeMark.chain) << "all free once the batch file ends";
}

TEST(ReleaseStuffingKeys, LeavesTheKeysForTheCommandProcessor) {
  BusyPc busy = busyPc('I');
  const GuestRun run = dostest::runGuest(busy.pc, release::kReleaseProgram, " /s dir");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(peek16(busy.pc.memory, kBiosDataSeg, kKeyboardHeadOffset), kKeyboardRingFirst);
  // Four keys, the three of "dir" and the carriage return, take two bytes each, so the tail stands
  // 8 past the head.
  EXPECT_EQ(peek16(busy.pc.memory, kBiosDataSeg, kKeyboardTailOffset), kKeyboardRingFirst + 8);
  // Each key is its character followed by a zero byte, where a real keystroke has the scan code.
  EXPECT_EQ(peekBytes(busy.pc.memory, kBiosDataSeg, kKeyboardRingFirst, 8),
            (std::vector<uint8_t>{'d', 0, 'i', 0, 'r', 0, '\r', 0}));
}

TEST(ReleaseWithMoreBlocks, Handles128BlocksAndRefusesMoreBeforeChangingAnything) {
  // 60 programs make 4 + 2 + 120 + 2 = 128 blocks. Each program brings two, so 61 jump straight to
  // 130. Release's own two blocks count towards the limit.
  for (int programs : {60, 61}) {
    DosPc pc = bootPc({});
    installMark(pc, "");
    for (int i = 0; i < programs; ++i) startResident(pc, dostest::program("MANY.COM", {uint8_t(0x60 + i % 8)}));
    // At run time: 4 blocks of the boot, 2 of the mark, 2 per program, 2 of release.
    const Snapshot before = snapshotOf(pc);
    const GuestRun run = dostest::runGuest(pc, release::kReleaseProgram, "");
    if (programs == 60) {
      EXPECT_EQ(run.exitCode, 0) << "128 blocks";
      continue;
    }
    EXPECT_EQ(run.exitCode, 1) << "130 blocks";
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             kBanner, "More than 128 memory blocks in the allocation chain - no action taken"}));
    // `before` was taken without release loaded, so equal chains also mean that release's own
    // blocks are gone again after the refusal.
    EXPECT_EQ(snapshotOf(pc).chain, before.chain);
    EXPECT_EQ(snapshotOf(pc).vectors, before.vectors);
  }
}

}  // namespace
