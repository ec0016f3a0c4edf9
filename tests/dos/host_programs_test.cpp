// The built programs release, flagclr and dospc as an operator runs them from
// a shell: bad machine images, command lines that need no image, command
// lines in UTF-8, images reached through symbolic links, and images that
// cannot be replaced. Each answer that refuses is one line and exit code 1,
// with the image left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos_test_support.h"
#include "platform/dos/host_runner.h"
#include "platform/dos/image_file.h"
#include "platform/dos/mark_records.h"

namespace fs = std::filesystem;
using namespace dospc;

namespace {

const fs::path kPrograms = DOS_PROGRAMS_DIR;

struct Ran {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `count` bytes of a file (of a large one, without reading the rest).
std::string fileHead(const fs::path& file, size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::string head(count, '\0');
  in.read(head.data(), std::streamsize(count));
  head.resize(size_t(in.gcount()));
  return head;
}

// Runs a shell command line in `dir`; the programs are on the PATH. A run is
// cut off after a minute, so a program that hangs fails instead of stopping
// the tests.
Ran shell(const fs::path& dir, const std::string& commandLine) {
  const std::string script = "cd " + quoted(dir.string()) + " && PATH=" + quoted(kPrograms.string()) +
                             ":$PATH; export PATH; " + commandLine;
  const std::string full = "timeout 60 sh -c " + quoted(script) + " > " + quoted((dir / ".out").string()) + " 2> " +
                           quoted((dir / ".err").string());
  const int status = std::system(full.c_str());
  Ran ran;
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = fileText(dir / ".out");
  ran.err = fileText(dir / ".err");
  fs::remove(dir / ".out");
  fs::remove(dir / ".err");
  return ran;
}

bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

fs::path freshFolder(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / (name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void makeImage(const fs::path& dir, const std::string& name = "good.img") {
  ASSERT_EQ(shell(dir, "dospc create " + name).exitCode, 0);
}

std::string testName(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// `command` with `feed` writing into the FIFO `fifo`. The shell opens the FIFO
// before either starts, so the writer is there when the command opens it; the
// writer is ended after the command, whether or not it was read to its end.
std::string fedThroughFifo(const std::string& fifo, const std::string& feed, const std::string& command) {
  return "exec 3<>" + fifo + "; " + feed + " >&3 & exec 3>&-; " + command + "; code=$?; kill $! 2>/dev/null; exit $code";
}

// --- bad images: release, flagclr, dospc show and dospc mark refuse them alike ---

struct BadImageRow {
  const char* what;
  const char* prepare;    // shell lines that make bad.img (a folder, a FIFO, a file) from good.img
  const char* image;      // the path the programs are given
  const char* feed;       // a command whose output goes into the FIFO bad.img while it is read ("" for none)
  const char* reason;     // in the one line of each refusal
  bool showRefuses;       // dospc show refuses it too (a damaged chain it shows instead)
};

std::ostream& operator<<(std::ostream& out, const BadImageRow& row) { return out << row.what; }

class BadImagesOnTheCommandLine : public testing::TestWithParam<BadImageRow> {};

TEST_P(BadImagesOnTheCommandLine, GetOneLineAndExitCodeOneFromEveryProgram) {
  const BadImageRow& row = GetParam();
  const fs::path dir = freshFolder("bad_images_cli");
  makeImage(dir);
  ASSERT_EQ(shell(dir, row.prepare).exitCode, 0) << row.prepare;
  const fs::path image = fs::path(row.image).is_absolute() ? fs::path(row.image) : dir / row.image;
  const bool regular = fs::is_regular_file(image);
  const uintmax_t size = regular ? fs::file_size(image) : 0;
  const std::string head = regular ? fileHead(image, 1 << 21) : "";

  std::vector<std::string> commands = {"DOSPC_IMAGE=" + std::string(row.image) + " release",
                                       "DOSPC_IMAGE=" + std::string(row.image) + " flagclr",
                                       "dospc mark " + std::string(row.image)};
  if (row.showRefuses) commands.push_back("dospc show " + std::string(row.image));
  for (const std::string& command : commands) {
    const std::string line = *row.feed ? fedThroughFifo("bad.img", row.feed, command) : command;
    const Ran ran = shell(dir, line);
    EXPECT_EQ(ran.exitCode, 1) << command;
    EXPECT_EQ(ran.out, "") << command;
    EXPECT_TRUE(isOneLine(ran.err)) << command << ": " << ran.err;
    EXPECT_NE(ran.err.find(row.reason), std::string::npos) << command << ": " << ran.err;
  }
  if (regular) {
    EXPECT_EQ(fs::file_size(image), size) << "the image is left as it was";
    EXPECT_EQ(fileHead(image, 1 << 21), head) << "the image is left as it was";
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "stray " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadImagesOnTheCommandLine,
    testing::Values(
        BadImageRow{"a folder", "mkdir bad.img", "bad.img", "", "is a folder, not a machine image", true},
        BadImageRow{"endless zeros from a device", "true", "/dev/zero", "", "not a DOS PC machine image", true},
        BadImageRow{"endless zeros through a FIFO", "mkfifo bad.img", "bad.img", "cat /dev/zero",
                    "not a DOS PC machine image", true},
        // 4 GiB, nearly all of it a hole: read whole it would fill the memory.
        BadImageRow{"a good image followed by 4 GiB", "cp good.img bad.img && truncate -s 4G bad.img", "bad.img", "",
                    "trailing bytes", true},
        BadImageRow{"an image one byte short", "head -c -1 good.img > bad.img", "bad.img", "", "truncated", true},
        // The first block's header becomes 4D 00 00 FF FF: a free block whose next header is itself.
        BadImageRow{"a chain that wraps back onto its first block",
                    "cp good.img bad.img && dospc poke bad.img 0120:0000 4D 00 00 FF FF", "bad.img", "",
                    "Memory allocation error", false}),
    [](const testing::TestParamInfo<BadImageRow>& info) { return testName(info.param.what); });

TEST(ShowOfAWrappedChain, ListsTheBlockOnceAndSaysWhereTheChainBreaks) {
  const fs::path dir = freshFolder("show_wrapped_cli");
  makeImage(dir);
  ASSERT_EQ(shell(dir, "dospc poke good.img 0120:0003 FF FF").exitCode, 0);
  const Ran ran = shell(dir, "dospc show good.img");
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  size_t listed = 0;
  for (size_t at = ran.out.find(" 0120 M "); at != std::string::npos; at = ran.out.find(" 0120 M ", at + 1)) ++listed;
  EXPECT_EQ(listed, 1u) << ran.out;
  EXPECT_NE(ran.out.find("chain broken: the header at 0120 claims FFFF paragraphs, past the end of memory"),
            std::string::npos)
      << ran.out;
}

// The names of marks are the PC's text: shown as the PC shows them, its control codes as
// their glyphs, so that a name holding an escape sequence does not act on the terminal.
TEST(ShowOfMarkNames, GivesThemInUtf8WithTheGlyphsOfControlCodes) {
  const fs::path dir = freshFolder("show_mark_names_cli");
  makeImage(dir);
  ASSERT_EQ(shell(dir, "dospc mark good.img \"$(printf 'A\\033[7mB')\"").exitCode, 0);
  ASSERT_EQ(shell(dir, "dospc mark good.img café").exitCode, 0);
  const Ran ran = shell(dir, "dospc show good.img");
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  EXPECT_NE(ran.out.find("mark \"A\u2190[7mB\""), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("mark \"café\""), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find('\x1b'), std::string::npos) << ran.out;
}

// --- command lines that need no image ---

const std::string kBannerLine = "ZOZODOV 2.9a\n";

struct NoImageRow {
  const char* arguments;  // shell words
  const char* firstLine;  // the line after the banner: the message, or "" for the help text's first
};

std::ostream& operator<<(std::ostream& out, const NoImageRow& row) { return out << "release " << row.arguments; }

class CommandLinesThatNeedNoImage : public testing::TestWithParam<NoImageRow> {};

TEST_P(CommandLinesThatNeedNoImage, AreAnsweredWithoutOneAndLeaveAGivenImageAlone) {
  const NoImageRow& row = GetParam();
  const fs::path dir = freshFolder("no_image_cli");
  makeImage(dir);
  fs::create_directory(dir / "folder.img");
  const std::string image = fileText(dir / "good.img");
  const bool help = *row.firstLine == '\0';
  for (const std::string setting : {"env -u DOSPC_IMAGE", "env DOSPC_IMAGE=", "env DOSPC_IMAGE=folder.img",
                                    "env DOSPC_IMAGE=good.img"}) {
    const Ran ran = shell(dir, setting + " release " + row.arguments);
    EXPECT_EQ(ran.exitCode, 1) << setting;
    EXPECT_EQ(ran.err, "") << setting;
    ASSERT_EQ(ran.out.rfind(kBannerLine + row.firstLine + "\n", 0), 0u) << setting << ": " << ran.out;
    if (help) EXPECT_NE(ran.out.find("  /?         write this help screen.\n"), std::string::npos) << ran.out;
    else EXPECT_EQ(ran.out, kBannerLine + row.firstLine + "\n") << setting;
  }
  EXPECT_EQ(fileText(dir / "good.img"), image) << "the image is not even opened";
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLinesThatNeedNoImage,
                         testing::Values(NoImageRow{"'/?'", ""}, NoImageRow{"'?'", ""}, NoImageRow{"-k '-?'", ""},
                                         NoImageRow{"NAME '?x' /X", ""}, NoImageRow{"/X", "Unknown command option: /X"},
                                         NoImageRow{"/S", "Key string missing"},
                                         NoImageRow{"/S 1234567890123456", "No more than 15 keys may be stuffed"},
                                         NoImageRow{"FIRST -", "Missing command option following -"}));

TEST(CommandLinesThatNeedThePc, AskForTheImage) {
  const fs::path dir = freshFolder("need_image_cli");
  for (const char* command : {"release", "release FIRST /K", "release /E /S dir", "flagclr", "flagclr '/?'"}) {
    const Ran ran = shell(dir, std::string("env -u DOSPC_IMAGE ") + command);
    EXPECT_EQ(ran.exitCode, 1) << command;
    EXPECT_EQ(ran.out, "") << command;
    EXPECT_EQ(ran.err.substr(ran.err.find(':')), ": no machine image given; set DOSPC_IMAGE to an image made with "
                                                 "'dospc create'\n")
        << command;
  }
}

// --- the command line arrives in UTF-8 and goes into the PC in code page 437 ---

struct StuffedRow {
  const char* keys;                // UTF-8
  std::vector<uint16_t> buffered;  // the key words in the buffer, Enter last
};

std::ostream& operator<<(std::ostream& out, const StuffedRow& row) { return out << row.keys; }

class KeysInUtf8 : public testing::TestWithParam<StuffedRow> {};

TEST_P(KeysInUtf8, AreStuffedAsTheirCodePage437Codes) {
  const fs::path dir = freshFolder("stuffed_keys_cli");
  makeImage(dir);
  ASSERT_EQ(shell(dir, "dospc mark good.img M1").exitCode, 0);
  const Ran ran = shell(dir, "DOSPC_IMAGE=good.img release M1 /S " + quoted(GetParam().keys));
  ASSERT_EQ(ran.exitCode, 0) << ran.err;
  DosPc pc;
  ASSERT_EQ(loadImage(dir / "good.img", pc), "");
  const uint16_t head = peek16(pc.memory, kBiosDataSeg, kKeyboardHeadOffset);
  std::vector<uint16_t> buffered;
  for (uint16_t at = head; at != peek16(pc.memory, kBiosDataSeg, kKeyboardTailOffset) && buffered.size() < 16;
       at = at == kKeyboardRingLast ? kKeyboardRingFirst : uint16_t(at + 2))
    buffered.push_back(peek16(pc.memory, kBiosDataSeg, at));
  EXPECT_EQ(buffered, GetParam().buffered);
}

INSTANTIATE_TEST_SUITE_P(Table, KeysInUtf8,
                         testing::Values(StuffedRow{"é", {0x82, 0x0D}}, StuffedRow{"dir", {'d', 'i', 'r', 0x0D}},
                                         StuffedRow{"ÄÖü½", {0x8E, 0x99, 0x81, 0xAB, 0x0D}},
                                         StuffedRow{"ß±░", {0xE1, 0xF1, 0xB0, 0x0D}}),
                         [](const testing::TestParamInfo<StuffedRow>& info) { return std::to_string(info.index); });

TEST(CommandLinesOutsideCodePage437, AreRefusedWithOneLineAndTheImageUntouched) {
  const fs::path dir = freshFolder("not_cp437_cli");
  makeImage(dir);
  const std::string image = fileText(dir / "good.img");
  struct Row {
    std::string arguments;
    const char* reason;
  };
  const std::vector<Row> rows = {
      {"/S " + quoted("€"), "\"€\" (U+20AC), which has no printable character in code page 437"},
      {"/S " + quoted("☺"), "(U+263A), which has no printable character"},  // a glyph only of a control code
      {"NAMÉ€", "(U+20AC)"},
      {"/S $(printf '\\377')", "not UTF-8"},
      {"$(printf 'M\\303')", "not UTF-8"},  // a sequence cut short
      // Characters a terminal acts on are named written out: the C1 control that starts an
      // escape sequence, the override that turns the rest of the line around.
      {"/S " + quoted("\u009b" "2J"), "\"\\xc2\\x9b\" (U+009B), which has no printable character"},
      {"/S " + quoted("\u202e" "x"), "\"\\xe2\\x80\\xae\" (U+202E), which has no printable character"},
  };
  for (const Row& row : rows)
    for (const char* program : {"release", "flagclr"}) {
      const Ran ran = shell(dir, std::string("DOSPC_IMAGE=good.img ") + program + " " + row.arguments);
      EXPECT_EQ(ran.exitCode, 1) << program << " " << row.arguments;
      EXPECT_EQ(ran.out, "") << program << " " << row.arguments;
      EXPECT_TRUE(isOneLine(ran.err)) << ran.err;
      EXPECT_NE(ran.err.find(row.reason), std::string::npos) << program << " " << row.arguments << ": " << ran.err;
    }
  EXPECT_EQ(fileText(dir / "good.img"), image);
}

TEST(CommandLinesInUtf8, CountCodePage437CharactersAgainstTheLimitOfDos) {
  // 63 blanks and 63 letters é: 189 bytes of UTF-8, 126 characters in code page 437.
  std::vector<std::string> words(63, "é");
  DosCommandTail tail = dosCommandTail(words);
  EXPECT_EQ(tail.error, "");
  EXPECT_EQ(tail.bytes.size(), 126u);
  words.push_back("é");
  tail = dosCommandTail(words);
  EXPECT_EQ(tail.error, "the command line is longer than DOS allows (126 characters)");
}

TEST(TextsOfThePc, ComeBackToTheHostInUtf8) {
  EXPECT_EQ(hostTextOf("Memory released above last MARK (M\x82)\r\n"), "Memory released above last MARK (Mé)\r\n");
  EXPECT_EQ(hostTextOf("\xB0\xDB\xFF"), "░█\u00A0");
}

// --- images reached through symbolic links ---

TEST(ImagesBehindSymbolicLinks, AreReplacedAtTheirTargetWithDriveCBesideIt) {
  const fs::path dir = freshFolder("linked_image_cli");
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  makeImage(dir / "real", "pc.img");
  fs::create_symlink("../real/pc.img", dir / "links" / "pc.img");

  EXPECT_EQ(shell(dir, "dospc mark links/pc.img").exitCode, 0);
  EXPECT_EQ(shell(dir, "dospc filemark links/pc.img FM.DAT").exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / "real" / "pc_c" / "FM.DAT")) << "drive C: is beside the real image";
  const Ran ran = shell(dir, "DOSPC_IMAGE=links/pc.img release fm.dat");
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  EXPECT_EQ(ran.out, kBannerLine + "Memory released above last MARK (FM.DAT)\n");
  EXPECT_FALSE(fs::exists(dir / "real" / "pc_c" / "FM.DAT")) << "release deleted the mark file on drive C:";

  EXPECT_TRUE(fs::is_symlink(dir / "links" / "pc.img")) << "the link stays a link";
  EXPECT_EQ(fs::read_symlink(dir / "links" / "pc.img"), "../real/pc.img");
  DosPc pc;
  ASSERT_EQ(loadImage(dir / "real" / "pc.img", pc), "");
  EXPECT_EQ(pc.drive.folder, dir / "real" / "pc_c");
  bool markStays = false, fileMarkStays = false;
  for (const BlockHeader& h : walkArena(pc).blocks) {
    markStays |= h.owner != kOwnerFree && holdsText(pc.memory, h.owner, kMarkSignatureOffset, kMarkSignature);
    fileMarkStays |= h.owner != kOwnerFree && holdsText(pc.memory, h.owner, kFileMarkSignatureOffset, kFileMarkSignature);
  }
  EXPECT_TRUE(markStays) << "the mark lay below the file mark";
  EXPECT_FALSE(fileMarkStays) << "the file mark was released";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), fs::directory_iterator()), 1)
      << "nothing beside the link";

  // A link to a file not yet made: create makes the target, and its drive beside it.
  fs::create_symlink("real/new.img", dir / "new-link.img");
  EXPECT_EQ(shell(dir, "dospc create new-link.img").exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "new-link.img"));
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "new.img"));
  EXPECT_TRUE(fs::is_directory(dir / "real" / "new_c"));
}

// --- images that cannot be replaced ---

TEST(ImagesThatAreNoOrdinaryFile, AreRefusedBeforeAnythingRunsAndLeftAsTheyWere) {
  const fs::path dir = freshFolder("unreplaceable_cli");
  makeImage(dir);
  ASSERT_EQ(mkfifo((dir / "fifo.img").c_str(), 0644), 0);
  // A FIFO that does deliver a good image: it is read, but cannot be replaced.
  for (const char* command : {"DOSPC_IMAGE=fifo.img release /K", "dospc mark fifo.img", "dospc create fifo.img --force"}) {
    // The image (1 MiB) is more than the FIFO holds, so its writer stays until the command has read it.
    const Ran ran = shell(dir, fedThroughFifo("fifo.img", "cat good.img", command));
    EXPECT_EQ(ran.exitCode, 1) << command;
    EXPECT_EQ(ran.out, "") << command << ": nothing ran";
    EXPECT_TRUE(isOneLine(ran.err)) << ran.err;
    EXPECT_NE(ran.err.find("fifo.img: is not an ordinary file"), std::string::npos) << command << ": " << ran.err;
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.img")) << command;
  }
  EXPECT_FALSE(fs::exists(dir / "fifo_c")) << "create made no drive folder";

  // Saving itself refuses them, whoever calls it.
  DosPc pc = bootPc({});
  fs::create_directory(dir / "folder.img");
  EXPECT_NE(saveImage(pc, dir / "fifo.img").find("is not an ordinary file"), std::string::npos);
  EXPECT_NE(saveImage(pc, dir / "folder.img").find("is a folder"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.img"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.img"));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "stray " << entry.path();
}

// --- dospc's own arguments ---

TEST(DospcArguments, RefuseAProgramWithoutANameOrAFileMarkBeyondAsciiAndTakeTheMachineTypeInEitherCase) {
  const fs::path dir = freshFolder("dospc_arguments_cli");
  makeImage(dir);
  const std::string image = fileText(dir / "good.img");
  for (const char* name : {"''", ".COM", "."}) {
    const Ran ran = shell(dir, std::string("dospc start good.img ") + name);
    EXPECT_EQ(ran.exitCode, 1) << name;
    EXPECT_TRUE(isOneLine(ran.err)) << name << ": " << ran.err;
  }
  EXPECT_EQ(fileText(dir / "good.img"), image);

  // A file mark's name is a DOS file name and a host file name at once: letters beyond ASCII
  // would be UTF-8 in the mark and code page 437 on release's command line, a mark that no
  // command line could name. It is refused.
  const Ran nonAscii = shell(dir, "dospc filemark good.img café.dat");
  EXPECT_EQ(nonAscii.exitCode, 1);
  EXPECT_TRUE(isOneLine(nonAscii.err)) << nonAscii.err;
  EXPECT_EQ(fileText(dir / "good.img"), image);
  EXPECT_TRUE(fs::is_empty(dir / "good_c"));

  for (const char* type : {"I", "i", "N", "n"}) {
    const std::string file = std::string("type-") + type + ".img";
    ASSERT_EQ(shell(dir, "dospc create " + file + " --type " + type).exitCode, 0) << type;
    DosPc pc;
    ASSERT_EQ(loadImage(dir / file, pc), "");
    EXPECT_EQ(pc.machineType, std::toupper(static_cast<unsigned char>(*type))) << type;
  }
  const Ran wrong = shell(dir, "dospc create other.img --type x");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.err, "dospc: machine type is I or N\n");
}

}  // namespace
