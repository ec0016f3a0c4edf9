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

struct CommandLineCase {
  const char* tail;
  const char* error;  // the message line, "" when the line is good
  bool help;
  const char* markName;
  bool keepMark;
  bool useEms;
  const char* stuffKeys;
};

std::ostream& operator<<(std::ostream& out, const CommandLineCase& c) { return out << "tail \"" << c.tail << "\""; }

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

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

TEST_P(CommandLine, IsReadLeftToRight) {
  const CommandLineCase& c = GetParam();
  const ParsedCommandLine parsed = parseCommandLine(splitArguments(c.tail));
  EXPECT_EQ(parsed.error, c.error);
  EXPECT_EQ(parsed.showHelp, c.help);
  if (*c.error || c.help) return;
  EXPECT_EQ(parsed.options.markName, c.markName);
  EXPECT_EQ(parsed.options.keepMark, c.keepMark);
  EXPECT_EQ(parsed.options.useEms, c.useEms);
  EXPECT_EQ(parsed.options.stuffKeys, c.stuffKeys);
}

TEST_P(CommandLine, RefusedLinesPrintTheirMessageAndChangeNothing) {
  const CommandLineCase& c = GetParam();
  if (!*c.error && !c.help) GTEST_SKIP() << "a good line";
  dospc::DosPc pc = dospc::bootPc({});
  dospc::installMark(pc, "");
  dospc::startResident(pc, {"A.COM", "", 0x40, {0x09}, {2}, {}, false});
  const auto before = dostest::snapshotOf(pc);
  const dostest::GuestRun run = dostest::runGuest(pc, kReleaseProgram, std::string(" ") + c.tail);
  std::vector<std::string> expected{"ZOZODOV 2.9a"};
  if (c.help) expected.insert(expected.end(), kExpectedHelp.begin(), kExpectedHelp.end());
  else expected.push_back(c.error);
  EXPECT_EQ(run.lines, expected);
  EXPECT_EQ(run.exitCode, 1);
  const auto after = dostest::snapshotOf(pc);
  EXPECT_EQ(after.chain, before.chain);
  EXPECT_EQ(after.vectors, before.vectors);
  EXPECT_EQ(after.emsHandles, before.emsHandles);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(
        CommandLineCase{"", "", false, "", false, true, ""},
        CommandLineCase{"FIRST", "", false, "FIRST", false, true, ""},
        CommandLineCase{"/E /K /S dir", "", false, "", true, false, "dir\r"},
        CommandLineCase{"-k", "", false, "", true, true, ""},
        CommandLineCase{"-e\t/k", "", false, "", true, false, ""},
        CommandLineCase{"ONE two", "", false, "two", false, true, ""},
        CommandLineCase{"/S 123456789012345", "", false, "", false, true, "123456789012345\r"},
        CommandLineCase{"/S /E", "", false, "", false, true, "/E\r"},
        CommandLineCase{"/S 1234567890123456", "No more than 15 keys may be stuffed", false, "", false, true, ""},
        CommandLineCase{"/S", "Key string missing", false, "", false, true, ""},
        CommandLineCase{"/", "Missing command option following /", false, "", false, true, ""},
        CommandLineCase{"MARK -", "Missing command option following -", false, "", false, true, ""},
        CommandLineCase{"/X", "Unknown command option: /X", false, "", false, true, ""},
        CommandLineCase{"/KE", "Unknown command option: /KE", false, "", false, true, ""},
        CommandLineCase{"/X ?", "Unknown command option: /X", false, "", false, true, ""},
        CommandLineCase{"?", "", true, "", false, true, ""},
        CommandLineCase{"/?", "", true, "", false, true, ""},
        CommandLineCase{"NAME ?whatever /X", "", true, "", false, true, ""}));

}  // namespace
