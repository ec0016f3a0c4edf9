// The simulated PC itself: memory bounds, DOS names, DOS memory calls, and
// the machine image file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "dos_test_support.h"
#include "platform/dos/boot.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/drive.h"
#include "platform/dos/host_runner.h"
#include "platform/dos/image_file.h"
#include "platform/dos/resident_programs.h"
#include "release/release_program.h"

namespace fs = std::filesystem;
using namespace dospc;

namespace {

// Checks the simulated PC on which the DOS programs run. Memory tests fill the guest with a canary
// byte and list which addresses changed; drive tests try names that would lead out of the drive's
// folder. The DOS memory tests free, terminate and allocate on a booted PC, including one whose
// block chain has been damaged on purpose. The image tests save a PC to bytes or a file, load it
// back, and run the release program on it, also with spoiled or missing images.
constexpr uint8_t kCanary = 0xA5;

GuestMemory canaryMemory() {
  GuestMemory mem;
  std::fill(mem.bytes.begin(), mem.bytes.end(), kCanary);
  return mem;
}

// Compares with the canary value, so a write of 0xA5 itself would go unseen; the tests therefore
// write other values.
std::vector<uint32_t> changedAddresses(const GuestMemory& mem) {
  std::vector<uint32_t> changed;
  for (uint32_t a = 0; a < kMemoryBytes; ++a)
    if (mem.bytes[a] != kCanary) changed.push_back(a);
  return changed;
}

// The low byte 0x34 goes to F000:FFFF, physical 0xFFFFF. The offset then wraps to 0, so the high
// byte 0x12 goes to F000:0000 and not to the next physical address.
TEST(GuestMemory, WordAtTheTopOfASegmentWrapsWithinTheSegment) {
  GuestMemory mem = canaryMemory();
  poke16(mem, 0xF000, 0xFFFF, 0x1234);
  EXPECT_EQ(changedAddresses(mem), (std::vector<uint32_t>{0xF0000, 0xFFFFF}));
  EXPECT_EQ(peek16(mem, 0xF000, 0xFFFF), 0x1234);
}

// FFFF:0010 is 0xFFFF0 + 0x10 = 0x100000, which wraps to 0. FFFF:FFFF is 0x10FFEF and wraps to
// 0x0FFEF, as on a PC with 20 address lines.
TEST(GuestMemory, AddressesAboveOneMebibyteWrapToZero) {
  GuestMemory mem = canaryMemory();
  poke8(mem, 0xFFFF, 0x0010, 0x01);
  poke8(mem, 0xFFFF, 0xFFFF, 0x02);
  EXPECT_EQ(changedAddresses(mem), (std::vector<uint32_t>{0x00000, 0x0FFEF}));
}

TEST(GuestMemory, LongBlockCopiesStayInsideTheMemory) {
  GuestMemory mem = canaryMemory();
  // All bytes are equal, so the 4464 offsets that are written twice still read back as the data
  // expected.
  const std::vector<uint8_t> data(70000, 0x11);
  pokeBytes(mem, 0xFFFF, 0xFFF0, data);
  // 70000 bytes through a 64 KiB segment: every offset once, some twice.
  EXPECT_EQ(changedAddresses(mem).size(), 0x10000u);
  EXPECT_EQ(peekBytes(mem, 0xFFFF, 0xFFF0, 70000), data);
}

struct NameCase {
  const char* name;
  bool allowed;
};

class DosNames : public testing::TestWithParam<NameCase> {};

TEST_P(DosNames, OnlyNamesInsideTheDriveAreAllowed) {
  EXPECT_EQ(dosPathParts(GetParam().name).has_value(), GetParam().allowed) << GetParam().name;
}

// "a/../b" would end up inside the drive again, yet it is refused: a ".." part is not resolved but
// rejected. An empty name, an empty part between two backslashes, a wildcard and another drive
// letter are refused as well.
INSTANTIATE_TEST_SUITE_P(Table, DosNames,
                         testing::Values(NameCase{"fm.dat", true}, NameCase{"C:\\MARKS\\FM.DAT", true},
                                         NameCase{"c:fm.dat", true}, NameCase{"..\\secret", false},
                                         NameCase{"C:\\..\\secret", false}, NameCase{"a/../b", false},
                                         NameCase{"D:FM.DAT", false}, NameCase{"", false},
                                         NameCase{"A\\\\B", false}, NameCase{"FM?.DAT", false}));

TEST(DosDrive, HostFolderFilesOpenWithoutRegardToCaseAndNothingOutsideIsReached) {
  const fs::path root = fs::path(testing::TempDir()) / "dos_drive_test";
  // Removes what an earlier run left behind, since the folder's name is the same each time.
  fs::remove_all(root);
  fs::create_directories(root / "c");
  std::ofstream(root / "c" / "Fm.Dat") << "x";
  // Lies beside the drive's folder, where "..\\SECRET" would find it if ".." were followed and
  // case ignored.
  std::ofstream(root / "secret") << "y";
  DosPc pc = bootPc({});
  pc.drive.folder = root / "c";
  EXPECT_EQ(dosOpenKind(pc, "FM.DAT"), OpenKind::File);
  EXPECT_EQ(dosOpenKind(pc, "..\\SECRET"), OpenKind::NotFound);
  // The device name of the expanded memory driver is answered as a device although the folder
  // holds no file of that name.
  EXPECT_EQ(dosOpenKind(pc, "EMMXXXX0"), OpenKind::Device);
  EXPECT_TRUE(dosDeleteFile(pc, "fm.dat"));
  EXPECT_FALSE(fs::exists(root / "c" / "Fm.Dat"));
  EXPECT_TRUE(fs::exists(root / "secret"));
}

TEST(DosMemory, FreeingNeedsAGoodBlockHeaderAndObeysTheFault) {
  DosPc pc = bootPc({});
  const Installed tsr = startResident(pc, {});
  ASSERT_NE(tsr.psp, 0);
  // DOS looks for a block's header one paragraph below the segment it is given; here that is psp +
  // 4, in the middle of the program.
  EXPECT_TRUE(dosFreeMemory(pc, uint16_t(tsr.psp + 5)).carry);  // no header below it
  // Makes DOS refuse this one segment although its header is good. Setting it back to 0 turns the
  // fault off, and the same call then succeeds.
  pc.refuseFreeSegment = tsr.psp;
  EXPECT_EQ(dosFreeMemory(pc, tsr.psp).ax, kDosErrorBadBlock);
  pc.refuseFreeSegment = 0;
  EXPECT_FALSE(dosFreeMemory(pc, tsr.psp).carry);
  EXPECT_EQ(readBlockHeader(pc.memory, uint16_t(tsr.psp - 1)).owner, kOwnerFree);
}

// Segment 0 is also the value that means "no fault". A plain comparison with refuseFreeSegment
// would refuse this block, so the fault must count only when it is not 0.
TEST(DosMemory, WithNoFaultSetEvenTheBlockAtSegmentZeroIsFreed) {
  // A header in the last paragraph of memory: its data segment wraps to 0000.
  DosPc pc = bootPc({});
  writeBlockHeader(pc.memory, {0xFFFF, kMcbLast, 0x1234, 0});
  EXPECT_FALSE(dosFreeMemory(pc, 0x0000).carry);
  EXPECT_EQ(readBlockHeader(pc.memory, 0xFFFF).owner, kOwnerFree);
}

// The program changes one vector and then ends. Afterwards the vector, the current PSP and the
// block chain must all be as they were before it started.
TEST(DosMemory, TerminationReinstatesVectorsFreesBlocksAndReturnsToTheParent) {
  DosPc pc = bootPc({});
  const auto chainBefore = dostest::allocationMap(pc);
  const NewProcess p = createProcess(pc, "T.COM", "", 0x20);
  ASSERT_NE(p.psp, 0);
  poke16(pc.memory, kVectorTableSeg, 0x23 * 4, 0xBEEF);  // the program hooks Ctrl-Break
  // Function 4Ch does not return to its caller, so dosTerminate leaves by throwing ProcessEnded.
  // Reaching FAIL means that it came back.
  try {
    dosTerminate(pc, 7);
    FAIL() << "4Ch returned";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 7);
  }
  // bootVectors holds bytes, so the expected word is put together from two of them, low byte
  // first. Only the offset word was changed above, so only that word is compared.
  EXPECT_EQ(peek16(pc.memory, kVectorTableSeg, 0x23 * 4), pc.bootVectors[0x23 * 4] | (pc.bootVectors[0x23 * 4 + 1] << 8));
  EXPECT_EQ(dosCurrentPsp(pc), shellPsp());
  EXPECT_EQ(dostest::allocationMap(pc), chainBefore);
}

// --- damaged chains: every walk of DOS ends, and DOS refuses to allocate ---

constexpr uint16_t kShellHeader = 0x0161;  // the command processor's block on a booted PC

// The size counts paragraphs without the header, so the next header is at header + size + 1, cut
// to 16 bits. The damages below use that wrap.
void setBlockSize(DosPc& pc, uint16_t header, uint16_t size) { poke16(pc.memory, header, kMcbSizeOffset, size); }

// Each damage gives the segment of the header it damaged.
struct DamagedChain {
  const char* what;
  uint16_t (*damage)(DosPc&);
  ChainBreak broken;
};

std::ostream& operator<<(std::ostream& out, const DamagedChain& c) { return out << c.what; }

class DamagedChains : public testing::TestWithParam<DamagedChain> {};

// A walk that followed a wrapped link would never end. It must stop at the damage, report where
// and why, and leave the chain unusable for allocation even when the request is small.
TEST_P(DamagedChains, AreWalkedToTheDamageOnceAndRefuseAllocation) {
  const DamagedChain& c = GetParam();
  DosPc pc = bootPc({});
  const uint16_t damaged = c.damage(pc);
  const GuestMemory before = pc.memory;

  const ArenaWalk walk = walkArena(pc);
  EXPECT_FALSE(walk.intact);
  EXPECT_EQ(walk.broken, c.broken);
  EXPECT_EQ(walk.brokenSeg, damaged);
  // Has to be an ASSERT, because back() below is undefined on an empty list.
  ASSERT_FALSE(walk.blocks.empty());
  // Strictly rising segments also prove that no header was visited twice.
  for (size_t i = 1; i < walk.blocks.size(); ++i)
    EXPECT_LT(walk.blocks[i - 1].seg, walk.blocks[i].seg) << "each header once, going up";
  // A block that runs too far still has a readable header, so it is listed. A header without a
  // signature is not, and the list ends at the block below it.
  if (c.broken == ChainBreak::PastMemory) EXPECT_EQ(walk.blocks.back().seg, damaged) << "listed as the last";
  else EXPECT_LT(walk.blocks.back().seg, damaged);

  EXPECT_FALSE(allocateBlock(pc, 0x1234, 0x10).has_value());
  const NewProcess p = createProcess(pc, "T.COM", "", 0x20);
  EXPECT_EQ(p.psp, 0);
  EXPECT_EQ(p.error, "Memory allocation error");
  // Compares the whole guest memory, so even a half-written header or PSP would be noticed.
  EXPECT_EQ(pc.memory.bytes, before.bytes) << "a refused allocation changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedChains,
    testing::Values(
        // The bytes 4D 00 00 FF FF at 0120:0000: a free first block whose next header is itself.
        DamagedChain{"the first block wraps onto itself",
                     [](DosPc& pc) {
                       // The next header would be at 0x0120 + 0xFFFF + 1 = 0x10120, which in 16
                       // bits is 0x0120 again.
                       writeBlockHeader(pc.memory, {kFirstMcbSeg, kMcbMiddle, kOwnerFree, 0xFFFF});
                       return kFirstMcbSeg;
                     },
                     ChainBreak::PastMemory},
        DamagedChain{"a block wraps back onto the first header",
                     [](DosPc& pc) {
                       // The size comes to 0xFFBE: 0x0161 + 0xFFBE + 1 = 0x10120, which wraps to
                       // the first header at 0x0120.
                       setBlockSize(pc, kShellHeader, uint16_t(0x10000 + kFirstMcbSeg - kShellHeader - 1));
                       return kShellHeader;
                     },
                     ChainBreak::PastMemory},
        DamagedChain{"a free hole amid the chain wraps onto itself",
                     [](DosPc& pc) {
                       const uint16_t a = startResident(pc, {"A.COM", "", 0x40, {}, {}, {}, false}).psp;
                       // Put in above A so that the block freed next lies amid the chain and not
                       // at its end.
                       startResident(pc, {"B.COM", "", 0x40, {}, {}, {}, false});
                       freeBlocksOwnedBy(pc, a);
                       setBlockSize(pc, uint16_t(a - 1), 0xFFFF);
                       return uint16_t(a - 1);
                     },
                     ChainBreak::PastMemory},
        DamagedChain{"the last block runs past the end of memory",
                     [](DosPc& pc) {
                       // Found by walking the chain while it is still intact, so it must come
                       // before the size is changed.
                       const BlockHeader last = walkArena(pc).blocks.back();
                       // The block's last paragraph would be seg + size = 0x10000, just one past
                       // the highest segment, so this is the smallest overrun.
                       setBlockSize(pc, last.seg, uint16_t(0x10000 - last.seg));
                       return last.seg;
                     },
                     ChainBreak::PastMemory},
        DamagedChain{"a header without a signature",
                     [](DosPc& pc) {
                       // Neither of the two signatures, 'M' for a middle block and 'Z' for the
                       // last one.
                       poke8(pc.memory, kShellHeader, kMcbSignatureOffset, 'Q');
                       return kShellHeader;
                     },
                     ChainBreak::BadSignature}),
    [](const testing::TestParamInfo<DamagedChain>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique within the suite. "a header without a signature" becomes
      // "a_header_without_a_signature".
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// --- machine image ---

fs::path freshFolder(const char* name) {
  // One folder per process: the tests may run side by side.
  const fs::path dir = fs::path(testing::TempDir()) / (std::string(name) + "-" + std::to_string(getpid()));
  // A process number can come round again, and files left from that earlier run would upset the
  // count of stray files.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Gives an empty list for a file that cannot be opened, so a vanished image would show up as a
// difference in bytes.
std::vector<uint8_t> fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before the test goes on to read it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Sets many parts of the PC to distinct values before encoding, so that a part left out of the
// image shows up as a difference in the decoded PC.
TEST(MachineImage, KeepsEveryPartOfThePc) {
  DosPc pc = bootPc({'N', true, 64});
  startResident(pc, {"A.COM", "", 0x40, {0x08}, {3}, {2}, true});
  // Needs the resident started above: back() is valid only if that call left a handle.
  pc.ems.handles.back().failOnFree = true;
  pc.ems.queryStatus = 0x81;
  pc.refuseFreeSegment = 0x1234;
  pc.interruptsEnabled = false;
  beginBatch(pc);
  pc.drive.folder = "pc_c";
  DosPc back;
  // Both decodeImage and loadImage report success with an empty string and failure with the
  // reason.
  ASSERT_EQ(decodeImage(encodeImage(pc), back), "");
  EXPECT_EQ(back.machineType, 'N');
  EXPECT_EQ(back.memory.bytes, pc.memory.bytes);
  EXPECT_EQ(back.bootVectors, pc.bootVectors);
  EXPECT_EQ(dostest::snapshotOf(back).emsHandles, dostest::snapshotOf(pc).emsHandles);
  EXPECT_TRUE(back.ems.handles.back().failOnFree);
  EXPECT_EQ(back.ems.totalPages, 64);
  EXPECT_EQ(back.ems.queryStatus, 0x81);
  EXPECT_EQ(back.refuseFreeSegment, 0x1234);
  EXPECT_EQ(back.batchBlockSeg, pc.batchBlockSeg);
  EXPECT_FALSE(back.interruptsEnabled);
  EXPECT_EQ(back.masterMask, pc.masterMask);
  EXPECT_EQ(back.drive.folder, fs::path("pc_c"));
}

struct BadImage {
  const char* what;
  // Damages the bytes of a good image in place, so each case differs from a loadable one in one
  // respect only.
  void (*spoil)(std::vector<uint8_t>&);
  const char* reason;
};

class BadImages : public testing::TestWithParam<BadImage> {};

// Tries the same bad image twice, through loadImage and through runOnImage. Both must give the
// reason, the first leaving the caller's PC alone and the second leaving the file alone.
TEST_P(BadImages, AreRefusedWithAClearReasonAndLeftAsTheyWere) {
  const fs::path dir = freshFolder("bad_image_test");
  const fs::path image = dir / "pc.img";
  std::vector<uint8_t> bytes = encodeImage(bootPc({}));
  GetParam().spoil(bytes);
  writeBytes(image, bytes);
  DosPc pc;
  // A mark of the caller's own: if loading filled in the PC before it had checked the image, the
  // 'X' would be gone.
  pc.machineType = 'X';
  const std::string error = loadImage(image, pc);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << GetParam().what << ": " << error;
  EXPECT_EQ(pc.machineType, 'X') << GetParam().what;
  std::ostringstream out, err;
  EXPECT_EQ(runOnImage(release::kReleaseProgram, image, {}, "release", out, err), 1) << GetParam().what;
  EXPECT_NE(err.str().find(GetParam().reason), std::string::npos) << err.str();
  EXPECT_EQ(fileBytes(image), bytes) << GetParam().what;
  // The folder must hold just pc.img, so a working file written beside the image may not stay
  // behind after a refusal.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "stray files";
}

// The reasons show the order of the checks. An empty file is called foreign, not truncated, and an
// image short by one byte is called truncated, not a checksum error.
INSTANTIATE_TEST_SUITE_P(
    Table, BadImages,
    testing::Values(BadImage{"truncated", [](std::vector<uint8_t>& b) { b.pop_back(); }, "truncated"},
                    BadImage{"cut in the header", [](std::vector<uint8_t>& b) { b.resize(20); }, "truncated"},
                    BadImage{"foreign", [](std::vector<uint8_t>& b) { b[0] = 0x89; }, "not a DOS PC machine image"},
                    BadImage{"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "not a DOS PC machine image"},
                    BadImage{"newer", [](std::vector<uint8_t>& b) { b[8] = 2; }, "version 2"},
                    BadImage{"one memory byte flipped", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 1; },
                             "checksum"}),
    [](const testing::TestParamInfo<BadImage>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The run must fail before it saves anything, or a mistyped path would leave a new image behind.
TEST(MachineImage, AMissingImageIsReportedAndNotCreated) {
  const fs::path image = freshFolder("missing_image_test") / "none.img";
  std::ostringstream out, err;
  EXPECT_EQ(runOnImage(release::kReleaseProgram, image, {}, "release", out, err), 1);
  EXPECT_NE(err.str().find("cannot open machine image"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(image));
}

TEST(MachineImage, TheHostProgramsNeedTheSetting) {
  // Clears a setting inherited from the shell that started the tests. It stays cleared for the
  // rest of this process.
  unsetenv(kImageSetting);
  char name[] = "release";
  // Built like the arguments of main, with a null pointer after the last one; argv needs a
  // writable array, not a string literal.
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(runFromSetting(release::kReleaseProgram, 1, argv), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("set DOSPC_IMAGE"), std::string::npos);
}

// Goes the whole way: save a PC with a mark and a resident above it, run release on the file, then
// load the file again and look at the result.
TEST(MachineImage, ARunOnAnImageChangesTheImage) {
  const fs::path dir = freshFolder("run_image_test");
  DosPc pc = bootPc({});
  pc.drive.folder = dir / "pc_c";
  fs::create_directories(pc.drive.folder);
  installMark(pc, "");
  startResident(pc, {"A.COM", "", 0x40, {0x09}, {}, {}, false});
  ASSERT_EQ(saveImage(pc, dir / "pc.img"), "");
  std::ostringstream out, err;
  EXPECT_EQ(runOnImage(release::kReleaseProgram, dir / "pc.img", {"/K"}, "release", out, err), 0) << err.str();
  // Compares the complete output, so an extra line or a changed word fails too.
  EXPECT_EQ(out.str(), "ZOZODOV 2.9a\nMemory released above last MARK\n");
  DosPc after;
  ASSERT_EQ(loadImage(dir / "pc.img", after), "");
  // The live vector table at 0000:0000 must equal the one recorded at boot, which shows that the
  // result of the run was written back to the image.
  EXPECT_EQ(std::vector<uint8_t>(after.bootVectors.begin(), after.bootVectors.end()),
            peekBytes(after.memory, 0, 0, 1024));
  EXPECT_EQ(after.drive.folder, dir / "pc_c");
}

}  // namespace
