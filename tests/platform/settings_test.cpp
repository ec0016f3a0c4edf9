// The platform settings file: defaults, every key, and clear messages for bad values.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_test_folder.h"
#include "platform/escaped_text.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace {

// A comment and a blank line set nothing, so each field checked here holds its default. The count
// rate is 98 / 0.006, about 16333.33 a second.
TEST(PlatformSettings, EmptyFileGivesTheDefaults) {
  pc::PlatformSettings s = pc::parsePlatformSettings("# nothing\n\n", "velkora.conf");
  EXPECT_EQ(s.display, "auto");
  EXPECT_EQ(s.com1, "none");
  EXPECT_EQ(s.editor, "nano");
  EXPECT_EQ(s.printer, "command:lp");
  EXPECT_EQ(s.driveA, "A");
  EXPECT_EQ(s.clock, "utc");
  EXPECT_DOUBLE_EQ(s.countRate, 98.0 / 0.006);
}

TEST(PlatformSettings, ReadsEveryKey) {
  // Blanks around = are optional, as com1 shows, but blanks inside a value belong to it: "vim -n"
  // arrives as one string, not yet split into words.
  pc::PlatformSettings s = pc::parsePlatformSettings(
      "display = terminal\ncom1=serial:/dev/ttyUSB0\ncom2 = trace:keys.txt\n"
      "editor = vim -n\nprinter = file:print.txt\ndrive_a = /media/floppy\n"
      "count_rate = 20000\nclock = local\n",
      "velkora.conf");
  EXPECT_EQ(s.display, "terminal");
  EXPECT_EQ(s.com1, "serial:/dev/ttyUSB0");
  EXPECT_EQ(s.com2, "trace:keys.txt");
  EXPECT_EQ(s.editor, "vim -n");
  EXPECT_EQ(s.printer, "file:print.txt");
  EXPECT_EQ(s.driveA, "/media/floppy");
  EXPECT_DOUBLE_EQ(s.countRate, 20000);
  EXPECT_EQ(s.clock, "local");
  // The lowest latency the sound output keeps is taken.
  EXPECT_DOUBLE_EQ(pc::parsePlatformSettings("audio_latency = 30\n", "velkora.conf").audioLatencyMs, 30);
}

TEST(PlatformSettings, BadValuesNameTheFileLineAndKey) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"display = vga\n", "velkora.conf:1: display: must be auto, terminal or window"},
      {"\ncom1 = /dev/ttyS0\n", "velkora.conf:2: com1: must be none, audio, serial:DEVICE"},
      {"count_rate = fast\n", "velkora.conf:1: count_rate: must be a number"},
      {"count_rate = 0\n", "velkora.conf:1: count_rate: must be a number"},
      {"colour = blue\n", "velkora.conf:1: colour: is not a setting"},
      {"editor\n", "velkora.conf:1: editor: expected key = value"},
      {"printer = lp\n", "velkora.conf:1: printer: must be command:PROGRAM"},
      {"com2 = memory\n", "velkora.conf:1: com2: must be none, audio, serial:DEVICE"},
      {"printer = memory\n", "velkora.conf:1: printer: must be command:PROGRAM"},
      // Below what the sound output's blocks can keep: every edge would come late.
      {"audio_latency = 20\n",
       "velkora.conf:1: audio_latency: must be a latency in milliseconds from 30 to 500, not \"20\""},
      {"audio_latency = 501\n", "velkora.conf:1: audio_latency: must be a latency in milliseconds from 30"},
  };
  for (const Case& c : cases) {
    try {
      pc::parsePlatformSettings(c.text, "velkora.conf");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const pc::SettingsError& e) {
      // rfind with position 0 can match at the very start and nowhere else, so the message has to
      // begin with the expected text and may go on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
  }
}

// std::string's own repeat takes a single char; this one repeats a character of several bytes as a
// whole.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A message repeats bytes of the file: they reach the terminal escaped, so a value that is an
// escape sequence cannot clear the screen or recolour the shell. A key is set once.
TEST(PlatformSettings, MessagesShowTheFilesBytesEscapedAndARepeatedKeyIsRefused) {
  // A value or key is cut after at most 40 bytes and "..." follows. In the last case "a" and 19
  // two-byte letters make 39 bytes; a twentieth letter would reach 41, so it is left out whole.
  // Some literals are split in two because a \x escape takes in every hex digit after it: in
  // "\xBF" "clock" the c would otherwise become part of the number. A byte-order mark is not
  // skipped but counts as part of the first key, which is then unknown.
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // the whole message
  } cases[] = {
      {"escape sequences", "clock = \x1b[2J\x1b[41m\n",
       "velkora.conf:1: clock: must be utc or local, not \"\\x1b[2J\\x1b[41m\""},
      {"a byte-order mark", "\xEF\xBB\xBF" "clock = utc\n",
       "velkora.conf:1: \\xef\\xbb\\xbf" "clock: is not a setting (display, com1, com2, editor, "
       "printer, drive_a, count_rate, clock, realtime, audio_output, audio_record, audio_pitch, "
       "audio_rise, audio_level, audio_latency, ptt, capture, rx_folder, rx_file_limit, rx_total)"},
      {"invalid UTF-8", "display = caf\xE9\n",
       "velkora.conf:1: display: must be auto, terminal or window, not \"caf\\xe9\""},
      {"good UTF-8 stays", "display = caf\xC3\xA9\n",
       "velkora.conf:1: display: must be auto, terminal or window, not \"caf\xC3\xA9\""},
      {"a C1 control", "display = \xC2\x9B" "31m\n",
       "velkora.conf:1: display: must be auto, terminal or window, not \"\\xc2\\x9b" "31m\""},
      {"a bell and a direction override in a key", "col\aour\xE2\x80\xAE = 1\n",
       "velkora.conf:1: col\\x07our\\xe2\\x80\\xae: is not a setting (display, com1, com2, editor, "
       "printer, drive_a, count_rate, clock, realtime, audio_output, audio_record, audio_pitch, "
       "audio_rise, audio_level, audio_latency, ptt, capture, rx_folder, rx_file_limit, rx_total)"},
      {"a repeated key", "clock = utc\n# the zone\nclock = local\n",
       "velkora.conf:3: clock: is set twice (first on line 1)"},
      {"a repeated key with the same value", "editor = vi\neditor = vi\n",
       "velkora.conf:2: editor: is set twice (first on line 1)"},
      // A very long line is cut, so the message stays a line of the terminal; a character is
      // never cut in two.
      {"a very long value", "clock = " + std::string(60000, 'u') + "\n",
       "velkora.conf:1: clock: must be utc or local, not \"" + std::string(40, 'u') + "...\""},
      {"a very long line without =", std::string(60000, 'k') + "\n",
       "velkora.conf:1: " + std::string(40, 'k') + "...: expected key = value"},
      {"a long value of letters beyond ASCII", "clock = a" + repeated("\xC3\xA9", 100) + "\n",
       "velkora.conf:1: clock: must be utc or local, not \"a" + repeated("\xC3\xA9", 19) + "...\""},
  };
  for (const Case& c : cases) {
    try {
      pc::parsePlatformSettings(c.text, "velkora.conf");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const pc::SettingsError& e) {
      // Equality, not a common beginning, so the closing quote, the place of the cut and the full
      // list of keys are checked as well.
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

// Well-formed characters pass unchanged unless they are controls or invisible marks; bytes that
// form no valid character are escaped one by one. The three bytes e2 82 ac stay as the euro sign,
// while e2 82 alone becomes \xe2\x82. A tab and a newline are escaped too, so the result stays on
// one line.
TEST(EscapedForTerminal, KeepsPrintableTextAndEscapesWhatATerminalWouldActOn) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"serial:/dev/ttyUSB0", "serial:/dev/ttyUSB0"},
      {"tab\tnewline\ndel\x7f", "tab\\x09newline\\x0adel\\x7f"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA1", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA1"},
      {"\xC0\xAF", "\\xc0\\xaf"},                      // an overlong slash
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},              // a surrogate
      {"\xE2\x82", "\\xe2\\x82"},                      // cut short
      {"a\xEF\xBB\xBF" "b", "a\\xef\\xbb\\xbf" "b"},        // a byte-order mark inside
      {"\xE2\x80\x8B", "\\xe2\\x80\\x8b"},              // a zero-width space
  };
  // The expected text labels a failure, as the raw input may hold bytes that act on the terminal.
  for (const auto& c : cases) EXPECT_EQ(pc::escapedForTerminal(c.in), c.out) << c.out;
}

// A velkora.conf that is there but cannot be read is not "no settings": the program would
// start with devices the operator did not choose.
TEST(PlatformSettings, AFileThatCannotBeReadStopsWithTheFileAndTheReason) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    // Puts something unreadable as settings at the given path. The lambdas capture nothing, which
    // lets them convert to this plain function pointer.
    void (*prepare)(const std::string& path);
    // Follows the path directly in the message, hence the blank at its start.
    const char* reason;
  } cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); },
       " is a folder, not an ordinary file"},
      {"an endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       " is a character device, not an ordinary file"},
      {"larger than any settings file",
       [](const std::string& p) { putBytes(p, std::string(pc::settingsFileMaxBytes + 1, '#')); },
       " is larger than 65536 bytes"},
  };
  // The device never comes to an end, so a loader that read it before looking at its type would
  // not return. The last file is one byte over the limit and a single long comment, so nothing but
  // its size can be the reason for refusing it.
  for (const auto& c : cases) {
    // Each case needs a folder of its own, since all of them create the same file name.
    FileTestFolder folder;
    const std::string path = folder.file("velkora.conf");
    c.prepare(path);
    try {
      pc::loadPlatformSettings(path);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const pc::SettingsError& e) {
      EXPECT_EQ(std::string(e.what()), path + c.reason) << c.name;
    }
  }

  // The order matters from here on: the path is first loaded while nothing is there, then the file
  // is written, and then its read permission is taken away.
  FileTestFolder folder;
  const std::string path = folder.file("velkora.conf");
  EXPECT_EQ(pc::loadPlatformSettings(path).clock, "utc") << "a missing file means the defaults";
  // The content is valid, so a refusal below cannot come from parsing.
  putBytes(path, "clock = local\n");
  fs::permissions(path, fs::perms::owner_write);
  // Root can open a file whatever its permissions, so the load has to run without that privilege.
  // The outcome comes back as a number: 1 for the exact message, 2 for another message, 3 for a
  // load that went through.
  int refused = asOrdinaryUser([&] {
    try {
      pc::loadPlatformSettings(path);
    } catch (const pc::SettingsError& e) {
      return std::string(e.what()) == path + " cannot be opened: Permission denied" ? 1 : 2;
    }
    return 3;
  });
  EXPECT_EQ(refused, 1) << "permission denied";
}

}  // namespace
