// The sequential item reader behind setup.par and MS_SKED.
#include <gtest/gtest.h>

#include <vector>

#include "platform/control.h"
#include "platform/files.h"

namespace {

// Feeds short texts to pc::ItemReader and checks the text and number items that come out. Each
// read takes the next item from the same reader, so the order of the calls is the order of the
// items. Failures arrive as pc::DeviceError, with number 62 for text where a number belongs and 53
// for a missing file.
struct TextCase {
  const char* name;
  const char* file;
  std::vector<std::string> items;  // read as texts, in order
};

class TextItems : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextItems, ReadInOrder) {
  const TextCase& c = GetParam();
  pc::ItemReader in = pc::itemReaderFromText(c.file);
  // Stops at the last listed item, because a read past the end throws.
  for (size_t i = 0; i < c.items.size(); ++i)
    EXPECT_EQ(pc::readTextItem(in), c.items[i]) << c.name << ", item " << i + 1;
}

// In "ab"cd,ef the closing quote ends the item and cd is skipped up to the comma, so ef comes
// next. The Ctrl+Z literal is split in two because b is a hex digit and would otherwise join the
// \x1a escape.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextItems,
    ::testing::Values(
        TextCase{"CR LF lines", "JO22AB\r\nPA0XYZ\r\n", {"JO22AB", "PA0XYZ"}},
        TextCase{"LF lines", "JO22AB\nPA0XYZ\n", {"JO22AB", "PA0XYZ"}},
        TextCase{"CR only", "JO22AB\rPA0XYZ", {"JO22AB", "PA0XYZ"}},
        TextCase{"comma separated", "JO22AB,PA0XYZ,VGA", {"JO22AB", "PA0XYZ", "VGA"}},
        TextCase{"quoted with comma", "\"a, b\",c\r\n", {"a, b", "c"}},
        TextCase{"quoted keeps leading blanks", "\"  x\"\r\ny", {"  x", "y"}},
        TextCase{"plain trims blanks", "  ON  \r\nOFF", {"ON", "OFF"}},
        TextCase{"text after closing quote dropped", "\"ab\"cd,ef", {"ab", "ef"}},
        TextCase{"empty line is an empty item", "a\r\n\r\nb", {"a", "", "b"}},
        TextCase{"Ctrl+Z ends the file", "a\r\n\x1a" "b", {"a"}}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores here, and the names must stay
      // distinct: "CR LF lines" becomes CR_LF_lines.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(NumberItems, ReadDecimalsSignsAndDelimiters) {
  // The blank before the comma in "+3 , 10.5" does not make an extra item, and 1e3 ends at the end
  // of the text without a line end.
  pc::ItemReader in = pc::itemReaderFromText("0\r\n4.5,-52.25\r\n\r\n+3 , 10.5\n1e3");
  EXPECT_EQ(pc::readNumberItem(in), 0);
  EXPECT_EQ(pc::readNumberItem(in), 4.5);
  EXPECT_EQ(pc::readNumberItem(in), -52.25);
  EXPECT_EQ(pc::readNumberItem(in), 3);  // blank lines are skipped before a number
  EXPECT_EQ(pc::readNumberItem(in), 10.5);
  EXPECT_EQ(pc::readNumberItem(in), 1000);
  EXPECT_TRUE(pc::atEndOfInput(in));
}

TEST(NumberItems, TextWhereANumberBelongsIsDamage) {
  pc::ItemReader in = pc::itemReaderFromText("JO22AB\r\n");
  try {
    pc::readNumberItem(in);
    FAIL() << "no error";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, 62);
  }
}

TEST(Items, ReadingPastTheEndIsError62) {
  for (const char* file : {"", "  ", "\x1a"}) {
    pc::ItemReader text = pc::itemReaderFromText(file);
    EXPECT_THROW(pc::readTextItem(text), pc::DeviceError) << "text item of \"" << file << "\"";
  }
  // Numbers skip blank lines first, so a file of line ends holds no number.
  for (const char* file : {"", "\r\n", "\r\n\r\n  ", "\x1a"}) {
    // A bare line end is listed only here, since as a text it would read as an empty item.
    pc::ItemReader number = pc::itemReaderFromText(file);
    EXPECT_THROW(pc::readNumberItem(number), pc::DeviceError) << "number of \"" << file << "\"";
  }
}

TEST(Files, MissingFileIsError53) {
  try {
    pc::openForInput("/nonexistent/velkora/setup.par", pc::stationRecordMaxBytes);
    FAIL() << "no error";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, 53);
  }
}

}  // namespace
