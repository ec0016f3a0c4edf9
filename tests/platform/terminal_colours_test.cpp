#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/terminal/terminal_colours.h"

namespace {

using pc::ColourScheme;

const char* name(ColourScheme s) {
  return s == ColourScheme::full16 ? "full16" : s == ColourScheme::bold8 ? "bold8" : "mono";
}

TEST(TerminalColours, SchemeByWhatTheTerminalHas) {
  struct {
    bool hasColours;
    int colours, pairs;
    ColourScheme want;
  } cases[] = {
      {true, 256, 65536, ColourScheme::full16},  // xterm-256color, tmux-256color
      {true, 16, 256, ColourScheme::full16},
      {true, 16, 128, ColourScheme::bold8},      // one pair short: pair 0 is fixed
      {true, 8, 64, ColourScheme::bold8},        // xterm, screen, linux
      {true, 8, 63, ColourScheme::mono},
      {false, 0, 0, ColourScheme::mono},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::chooseColourScheme(c.hasColours, c.colours, c.pairs), c.want)
        << c.colours << " colours, " << c.pairs << " pairs";
  }
}

TEST(TerminalColours, PcColoursInCursesOrder) {
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white
  const int dark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(pc::cursesColour(c, ColourScheme::full16), dark[c & 7] + (c >= 8 ? 8 : 0)) << c;
    EXPECT_EQ(pc::cursesColour(c, ColourScheme::bold8), dark[c & 7]) << c;
  }
}

// Every colour combination of the text screen gets a pair of its own that stands for
// exactly those colours, within the pairs the scheme initialises.
TEST(TerminalColours, PairsStandForTheirColours) {
  for (auto [scheme, pairs] : {std::pair{ColourScheme::full16, 256}, std::pair{ColourScheme::full16, 65536},
                               std::pair{ColourScheme::bold8, 64}}) {
    std::set<std::pair<int, bool>> used;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        pc::CellLook look = pc::cellLook(fg, bg, false, scheme, pairs);
        SCOPED_TRACE(std::string(name(scheme)) + " fg " + std::to_string(fg) + " bg " + std::to_string(bg));
        EXPECT_GE(look.pair, scheme == ColourScheme::full16 ? 1 : 0);
        EXPECT_LT(look.pair, pc::colourPairsNeeded(scheme, pairs));
        pc::PairColours pcs = pc::pairColours(look.pair, scheme);
        bool bright = scheme == ColourScheme::bold8 && fg >= 8;
        EXPECT_EQ(pcs.fg, bright ? fg - 8 : fg);
        EXPECT_EQ(pcs.bg, bg);
        EXPECT_EQ(look.bold, bright);
        EXPECT_FALSE(look.reverse);
        EXPECT_TRUE(used.insert({look.pair, look.bold}).second) << "look shared with another colour";
      }
    }
  }
  // The fixed pair 0 of an 8-colour terminal is white on black, the PC's default colour.
  EXPECT_EQ(pc::cellLook(7, 0, false, ColourScheme::bold8, 64).pair, 0);
}

TEST(TerminalColours, BlinkBrightBackgroundsAndMonochrome) {
  EXPECT_TRUE(pc::cellLook(10, 0, true, ColourScheme::full16, 256).blink);
  EXPECT_FALSE(pc::cellLook(10, 0, false, ColourScheme::full16, 256).blink);
  // Graphics screens may have a bright background: shown where the pairs allow it.
  EXPECT_EQ(pc::pairColours(pc::cellLook(15, 9, false, ColourScheme::full16, 65536).pair,
                            ColourScheme::full16).bg, 9);
  EXPECT_EQ(pc::pairColours(pc::cellLook(15, 9, false, ColourScheme::full16, 256).pair,
                            ColourScheme::full16).bg, 1);
  pc::CellLook inverse = pc::cellLook(0, 7, false, ColourScheme::mono, 0);
  EXPECT_TRUE(inverse.reverse);
  EXPECT_FALSE(pc::cellLook(14, 0, false, ColourScheme::mono, 0).reverse);
  EXPECT_TRUE(pc::cellLook(14, 0, false, ColourScheme::mono, 0).bold);
}

}  // namespace
