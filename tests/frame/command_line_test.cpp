// velkora's command line: --help and --version answer, anything else is refused.
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, HelpAndVersionAnswerAndEverythingElseIsRefused) {
  struct Case {
    Args args;
    CommandLine::Action action;
    const char* refused;
  } cases[] = {
      {{}, CommandLine::run, ""},
      {{"--help"}, CommandLine::showHelp, ""},
      {{"-h"}, CommandLine::showHelp, ""},
      {{"--version"}, CommandLine::showVersion, ""},
      {{"--help", "--bogus"}, CommandLine::showHelp, ""},  // the first argument decides
      {{"--version", "--help"}, CommandLine::showVersion, ""},
      {{"--bogus", "--help"}, CommandLine::refuse, "--bogus"},
      {{"-v"}, CommandLine::refuse, "-v"},
      {{"--HELP"}, CommandLine::refuse, "--HELP"},
      {{"--help=1"}, CommandLine::refuse, "--help=1"},
      {{"setup.par"}, CommandLine::refuse, "setup.par"},
      {{""}, CommandLine::refuse, ""},
      {{"--"}, CommandLine::run, ""},
      {{"--", "--help"}, CommandLine::refuse, "--help"},  // after "--" nothing is an option
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.refused, c.refused) << shown;
  }
}

TEST(CommandLine, TheTextsNameTheProgramItsFolderItsFilesAndItsVersion) {
  std::string usage = usageText();
  for (const char* part : {"Usage: velkora [--help | --version]", "current folder", "setup.par",
                           "velkora.conf", "MS_SKED", "ms_log", "README"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
  // The version of the welcome line and of the log's header.
  EXPECT_EQ(versionText(), "velkora 4.11\n");
  EXPECT_EQ(refusalText("--bogus"), "velkora: unknown argument '--bogus' (velkora --help tells the usage)");
}

// The refused argument is repeated on the terminal: what it holds of escape sequences,
// controls and bytes that are not UTF-8 is shown written out, never acted on.
TEST(CommandLine, TheRefusalShowsTheArgumentEscaped) {
  struct Case {
    std::string argument;
    const char* shown;
  } cases[] = {
      {"\x1b[2J", "\\x1b[2J"},
      {"a\nb", "a\\x0ab"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},  // the C1 control that starts a sequence
      {"\xff--x", "\\xff--x"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // a letter beyond ASCII is a letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusalText(c.argument),
              std::string("velkora: unknown argument '") + c.shown + "' (velkora --help tells the usage)");
  }
}

}  // namespace
