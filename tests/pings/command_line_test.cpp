/*
 * Feeds argument lists to the command-line parser and checks the command it returns, without
 * opening a file or device. A list that makes sense must give the right action with its files,
 * folder or device; one that does not must come back as the refuse action with a reason, as a
 * value and not an exception. The usage text is checked for the phrases a user depends on.
 */
#include "pings/command_line.h"

#include <gtest/gtest.h>

namespace {

using pings::PingsCommand;
using pings::parsePingsCommand;

// An argument list and the complete result expected of it. Fields that do not apply are expected
// to be empty, so a value that strays into the wrong field shows.
struct CommandCase {
  std::vector<std::string> args;
  PingsCommand::Action action;
  std::vector<std::string> files;
  std::string folder;
  std::string device;
};

TEST(PingsCommandLine, ChoosesWhatToDo) {
  const CommandCase cases[] = {
      {{}, PingsCommand::follow, {}, "", ""},
      {{"--follow"}, PingsCommand::follow, {}, "", ""},
      {{"--follow", "/data/rx"}, PingsCommand::follow, {}, "/data/rx", ""},
      {{"a.wav", "b.wav"}, PingsCommand::listFiles, {"a.wav", "b.wav"}, "", ""},
      {{"--tsv", "a.wav"}, PingsCommand::printTsv, {"a.wav"}, "", ""},
      {{"a.wav", "--tsv", "b.wav"}, PingsCommand::printTsv, {"a.wav", "b.wav"}, "", ""},
      {{"--tsv", "--", "-odd.wav"}, PingsCommand::printTsv, {"-odd.wav"}, "", ""},
      {{"--capture", "default"}, PingsCommand::capture, {}, "", "default"},
      {{"--capture", "device:USB Audio"}, PingsCommand::capture, {}, "", "device:USB Audio"},
      {{"a.wav", "--help"}, PingsCommand::showHelp, {"a.wav"}, "", ""},
  };
  for (const CommandCase& c : cases) {
    PingsCommand got = parsePingsCommand(c.args);
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    // Prints the parser's reason too, so a list refused by mistake explains itself.
    EXPECT_EQ(got.action, c.action) << args << got.refused;
    EXPECT_EQ(got.files, c.files) << args;
    EXPECT_EQ(got.folder, c.folder) << args;
    EXPECT_EQ(got.device, c.device) << args;
  }
}

TEST(PingsCommandLine, RefusesWithAReason) {
  // The second text is only a part of the message, so the wording around it may change. For a
  // device, "default" or "device:" with a name after it is taken; "hw:0" and a bare "device:" are
  // refused.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--tsv"}, "--tsv needs one or more WAV files"},
      {{"--capture"}, "--capture needs a device"},
      {{"--capture", "hw:0"}, "not \"hw:0\""},
      {{"--capture", "device:"}, "not \"device:\""},
      {{"--tsv", "--follow", "a.wav"}, "one at a time"},
      {{"--follow", "rx", "a.wav"}, "--follow takes no files"},
      {{"--capture", "default", "a.wav"}, "--capture takes no files"},
      {{"--loud"}, "unknown option --loud"},
  };
  for (const auto& [args, reason] : cases) {
    PingsCommand got = parsePingsCommand(args);
    EXPECT_EQ(got.action, PingsCommand::refuse) << args[0];
    EXPECT_NE(got.refused.find(reason), std::string::npos) << got.refused;
  }
}

TEST(PingsCommandLine, HelpNamesTheTsvColumnsAndTheFileNameColumn) {
  std::string help = pings::pingsUsageText();
  // One part spans a line break and its indent, so wrapping or indenting that passage of the help
  // differently fails here.
  for (const char* part : {"--tsv", "--follow", "--capture", "letters per\n                     minute",
                           "with more than one file, the file name first", "tab-separated"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
