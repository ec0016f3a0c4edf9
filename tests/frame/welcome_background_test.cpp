// The welcome background by display kind: the text star field, the graphic picture, or
// nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frame/welcome_background.h"
#include "scenario.h"

namespace {

// The rows of the star field and the column each starts at.
const std::map<int, int> starLineStarts = {
    {2, 7},  {3, 7},  {4, 7},  {5, 7},  {6, 7},  {7, 7},  {8, 7},  {9, 7},
    {10, 5}, {11, 4}, {12, 4}, {13, 4}, {14, 4}, {18, 3}, {20, 2}, {23, 2},
};

bool isStar(uint8_t ch) { return ch == '.' || ch == '*'; }

TEST(WelcomeBackground, CgaDrawsTheStarFieldOnTheTextScreen) {
  Scenario s;
  g.screenType = "CGA";
  pc::screenMode(pc::ScreenMode::ega640x350);  // as the VGA farewell or a mode may leave it
  pc::color(14, 4);
  pc::print("left over");
  welcomeBackground();

  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  EXPECT_EQ(pc::screenModel().cols, 80);
  EXPECT_EQ(pc::screenModel().fg, 7) << "the menu is printed in colour 7 on 0";
  EXPECT_EQ(pc::screenModel().bg, 0);

  for (int row = 1; row <= pc::textRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row) + ": " + pc::rowText(row));
    auto line = starLineStarts.find(row);
    int lastStarCol = 0;
    for (int col = 1; col <= 80; ++col) {
      const pc::Cell& c = Scenario::cell(row, col);
      EXPECT_TRUE(c.ch == ' ' || isStar(c.ch)) << "column " << col;
      EXPECT_EQ(c.bg, 0) << "column " << col;
      if (!isStar(c.ch)) continue;
      lastStarCol = col;
      EXPECT_EQ(c.fg, 9) << "column " << col;
      if (line != starLineStarts.end()) {
        EXPECT_GE(col, line->second) << "a star before the line";
      }
    }
    if (line == starLineStarts.end()) {
      EXPECT_EQ(lastStarCol, 0) << "a row outside the field (or a line wrapped onto it)";
    } else {
      EXPECT_TRUE(isStar(Scenario::cell(row, line->second).ch)) << "the line starts with a star";
      EXPECT_LE(lastStarCol - line->second + 1, 78);
    }
  }
}

TEST(WelcomeBackground, VgaSelectsTheGraphicPicture) {
  Scenario s;
  g.screenType = "VGA";
  welcomeBackground();
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::ega640x350);
}

// The kind is compared exactly: "vga" or "cga" in lower case are plain text screens.
TEST(WelcomeBackground, OtherKindsLeaveTheScreenAlone) {
  for (const std::string kind : {"TEXT", "vga", "cga", "", "MONO"}) {
    SCOPED_TRACE("screenType \"" + kind + "\"");
    Scenario s;
    g.screenType = kind;
    pc::color(12, 2);
    pc::locate(12, 30);
    pc::print("menu text");
    const uint64_t versionBefore = pc::screenModel().version;
    welcomeBackground();
    EXPECT_EQ(pc::screenModel().version, versionBefore) << "the screen was changed";
    EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
    EXPECT_EQ(Scenario::text(12, 30, 9), "menu text");
  }
}

}  // namespace
