/*
 * Checks the size arithmetic for a terminal too small for the screen: whether a needed size fits,
 * and which notice is laid out when it does not. Sizes go in as plain numbers and text lines with
 * positions come back, so no terminal is opened. One fixed size pins the wording and the centring;
 * a sweep over smaller sizes checks the wrapping.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_fit.h"

namespace {

TEST(TerminalFit, ScreenFits) {
  struct {
    int needCols, needRows, haveCols, haveRows;
    bool fits;
  } cases[] = {
      {80, 25, 80, 25, true},  {80, 25, 200, 60, true}, {80, 25, 79, 25, false},
      {80, 25, 80, 24, false}, {40, 25, 40, 25, true},  {40, 25, 60, 20, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::screenFits(c.needCols, c.needRows, c.haveCols, c.haveRows), c.fits)
        << c.needCols << "x" << c.needRows << " in " << c.haveCols << "x" << c.haveRows;
  }
}

TEST(TerminalFit, NoticeSaysBothSizesCentred) {
  std::vector<pc::TextLine> lines = pc::tooSmallNotice(80, 25, 60, 20);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "velkora needs a terminal of at least 80 x 25;");
  EXPECT_EQ(lines[1].text, "this one is 60 x 20.");
  EXPECT_EQ(lines[2].text, "Make it larger to go on.");
  for (size_t i = 0; i < lines.size(); ++i) {
    // Three lines in 20 rows start at row (20 - 3) / 2 = 8. Each line is centred by itself: the
    // second has 20 characters, so its column is (60 - 20) / 2 = 20.
    EXPECT_EQ(lines[i].row, 8 + int(i));
    EXPECT_EQ(lines[i].col, (60 - int(lines[i].text.size())) / 2) << lines[i].text;
  }
}

// However small the terminal, the notice stays inside it and keeps its words in order.
TEST(TerminalFit, NoticeFitsEveryTerminalSize) {
  const std::string whole =
      "velkora needs a terminal of at least 80 x 25; this one is W x H. Make it larger to go on.";
  for (int w = 1; w < 80; ++w) {
    for (int h = 1; h < 25; ++h) {
      std::vector<pc::TextLine> lines = pc::tooSmallNotice(80, 25, w, h);
      ASSERT_FALSE(lines.empty()) << w << "x" << h;
      std::string joined;
      for (const pc::TextLine& l : lines) {
        ASSERT_GE(l.row, 0);
        ASSERT_LT(l.row, h) << w << "x" << h;
        ASSERT_GE(l.col, 0);
        ASSERT_LE(l.col + int(l.text.size()), w) << w << "x" << h << ": " << l.text;
        // A line break stands for exactly one space, so the joined text matches the sentence
        // wherever it was wrapped.
        joined += (joined.empty() ? "" : " ") + l.text;
      }
      // Below 12 columns or rows only the bounds and a non-empty result are required; the words
      // may be cut there.
      if (w >= 12 && h >= 12) {
        std::string expected = whole;
        expected.replace(expected.find("W x H"), 5, std::to_string(w) + " x " + std::to_string(h));
        EXPECT_EQ(joined, expected) << w << "x" << h;
      }
    }
  }
}

}  // namespace
