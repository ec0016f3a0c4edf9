// release's command line: the options it reads, and for the lines it refuses,
// the exact message and exit code 1 with the PC left alone.
#include <gtest/gtest.h>

#include "dos_test_support.h"
#include "platform/dos/boot.h"
#include "platform/dos/resident_programs.h"
#include "release/command_line.h"
#include "release/release_program.h"

using namespace release;

namespace {

struct GoodLine {
  const char* tail;
  const char* markName;
  bool keepMark;
  bool useEms;
  const char* stuffKeys;
};

// gtest prints a parameter through this operator, so a failure shows the command line and not a
// dump of bytes.
std::ostream& operator<<(std::ostream& out, const GoodLine& c) { return out << "tail \"" << c.tail << "\""; }

class GoodCommandLines : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodCommandLines, GiveTheirOptions) {
  const GoodLine& c = GetParam();
  const ParsedCommandLine parsed = parseCommandLine(splitArguments(c.tail));
  EXPECT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.showHelp);
  EXPECT_EQ(parsed.options.markName, c.markName);
  EXPECT_EQ(parsed.options.keepMark, c.keepMark);
  EXPECT_EQ(parsed.options.useEms, c.useEms);
  EXPECT_EQ(parsed.options.stuffKeys, c.stuffKeys);
}

// /S takes the next argument as it stands, even one that looks like an option: "/s /E" stuffs "/E"
// and leaves EMS in use. A carriage return is added after the keys, so the longest string, 15
// characters, makes 16 keys. Of two names the last wins, and its case is kept.
INSTANTIATE_TEST_SUITE_P(Table, GoodCommandLines,
                         testing::Values(GoodLine{"", "", false, true, ""},
                                         GoodLine{"FIRST", "FIRST", false, true, ""},
                                         GoodLine{"/E /K /S dir", "", true, false, "dir\r"},
                                         GoodLine{"-k", "", true, true, ""},
                                         GoodLine{"-e\t/k", "", true, false, ""},
                                         GoodLine{"ONE two", "two", false, true, ""},
                                         GoodLine{"/S 123456789012345", "", false, true, "123456789012345\r"},
                                         GoodLine{"/s /E", "", false, true, "/E\r"}));

// Compared line by line with what the program prints after its banner, the blank first line
// included, so a change to the help text has to be made here too.
const std::vector<std::string> kExpectedHelp = {
    "",
    "ZOZODOV removes memory-resident programs from memory and restores the",
    "interrupt vectors to their state as found prior to the installation of a MARK.",
    "ZOZODOV manages both normal DOS memory and also Lotus/Intel Expanded Memory.",
    "If WATCH has been installed, ZOZODOV will update the WATCH data area for the",
    "TSRs released.",
    "",
    "ZOZODOV accepts the following command line syntax:",
    "",
    "  ZOZODOV [MarkName] [Options]",
    "",
    "Options may be preceded by either / or -. Valid options are as follows:",
    "",
    "  /E         do NOT access EMS memory.",
    "  /K         release memory, but keep the mark in place.",
    "  /S chars   stuff string (<16 chars) into keyboard buffer on exit.",
    "  /?         write this help screen.",
};

struct RefusedLine {
  const char* tail;
  const char* message;  // "" for the help text
};

std::ostream& operator<<(std::ostream& out, const RefusedLine& c) { return out << "tail \"" << c.tail << "\""; }

class RefusedCommandLines : public testing::TestWithParam<RefusedLine> {};

// Checks each line twice: first the parser alone, then the whole program on a simulated PC, where
// it must print the same message and leave without touching memory, vectors or EMS.
TEST_P(RefusedCommandLines, PrintTheirMessageExitWithOneAndChangeNothing) {
  const RefusedLine& c = GetParam();
  // An empty message stands for help, which the parser reports through showHelp with no error
  // text.
  const bool help = *c.message == '\0';
  const ParsedCommandLine parsed = parseCommandLine(splitArguments(c.tail));
  EXPECT_EQ(parsed.error, c.message);
  EXPECT_EQ(parsed.showHelp, help);

  dospc::DosPc pc = dospc::bootPc({});
  // A mark with a program after it gives release something to do; without them the comparison with
  // `before` would hold even if release went ahead.
  dospc::installMark(pc, "");
  dospc::startResident(pc, {"A.COM", "", 0x40, {0x09}, {2}, {}, false});
  const auto before = dostest::snapshotOf(pc);
  // The parser got the tail bare; the program gets it with a leading space, as DOS passes on what
  // follows the program name.
  const dostest::GuestRun run = dostest::runGuest(pc, kReleaseProgram, std::string(" ") + c.tail);
  std::vector<std::string> expected{"ZOZODOV 2.9a"};
  if (help) expected.insert(expected.end(), kExpectedHelp.begin(), kExpectedHelp.end());
  else expected.push_back(c.message);
  EXPECT_EQ(run.lines, expected);
  EXPECT_EQ(run.exitCode, 1);
  const auto after = dostest::snapshotOf(pc);
  EXPECT_EQ(after.chain, before.chain);
  EXPECT_EQ(after.vectors, before.vectors);
  EXPECT_EQ(after.emsHandles, before.emsHandles);
}

// Parsing stops at the first argument that decides the outcome: "/X ?" gives the error and never
// reaches the help, while "NAME ?whatever /X" gives the help and never reports /X. Letters aren't
// combined, so "/KE" is unknown as a whole. The 16 keys of the first row are one too many for /S.
INSTANTIATE_TEST_SUITE_P(Table, RefusedCommandLines,
                         testing::Values(RefusedLine{"/S 1234567890123456", "No more than 15 keys may be stuffed"},
                                         RefusedLine{"/S", "Key string missing"},
                                         RefusedLine{"/", "Missing command option following /"},
                                         RefusedLine{"MARK -", "Missing command option following -"},
                                         RefusedLine{"/X", "Unknown command option: /X"},
                                         RefusedLine{"/KE", "Unknown command option: /KE"},
                                         RefusedLine{"/X ?", "Unknown command option: /X"},
                                         RefusedLine{"?", ""},
                                         RefusedLine{"/?", ""},
                                         RefusedLine{"NAME ?whatever /X", ""}));

}  // namespace
