// The platform settings file: defaults, every key, and clear messages for bad values.
#include <gtest/gtest.h>

#include "platform/settings.h"

namespace {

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
}

TEST(PlatformSettings, BadValuesNameTheFileLineAndKey) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"display = vga\n", "velkora.conf:1: display: must be auto, terminal or window"},
      {"\ncom1 = /dev/ttyS0\n", "velkora.conf:2: com1: must be none, serial:DEVICE"},
      {"count_rate = fast\n", "velkora.conf:1: count_rate: must be a number"},
      {"count_rate = 0\n", "velkora.conf:1: count_rate: must be a number"},
      {"colour = blue\n", "velkora.conf:1: colour: is not a setting"},
      {"editor\n", "velkora.conf:1: editor: expected key = value"},
      {"printer = lp\n", "velkora.conf:1: printer: must be command:PROGRAM"},
      {"com2 = memory\n", "velkora.conf:1: com2: must be none, serial:DEVICE"},
      {"printer = memory\n", "velkora.conf:1: printer: must be command:PROGRAM"},
  };
  for (const Case& c : cases) {
    try {
      pc::parsePlatformSettings(c.text, "velkora.conf");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const pc::SettingsError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
  }
}

}  // namespace
