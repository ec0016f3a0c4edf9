/*
 * Picks a colour scheme from what the terminal offers, then maps PC colours to curses colours and
 * pair numbers. cellLook() and pairColours() must stay inverse to each other, or pairs would be
 * set up with other colours than the cells ask for.
 */
#include "platform/terminal/terminal_colours.h"

namespace pc {
namespace {

constexpr int pcToCurses[8] = {0 /*black*/, 4 /*blue*/, 2 /*green*/, 6 /*cyan*/,
                               1 /*red*/,   5 /*magenta*/, 3 /*brown: yellow*/, 7 /*white*/};

// All 16 x 16 combinations plus the reserved pair 0 make 257, so a terminal with 256 pairs gets
// dark backgrounds only.
bool hasBrightBackgrounds(int colourPairs) { return colourPairs >= 1 + 16 * 16; }

}  // namespace

ColourScheme chooseColourScheme(bool hasColours, int colours, int colourPairs) {
  if (!hasColours || colours < 8 || colourPairs < 64) return ColourScheme::mono;
  if (colours >= 16 && colourPairs >= 1 + 16 * 8) return ColourScheme::full16;
  return ColourScheme::bold8;
}

int colourPairsNeeded(ColourScheme scheme, int colourPairs) {
  switch (scheme) {
    case ColourScheme::full16: return hasBrightBackgrounds(colourPairs) ? 1 + 16 * 16 : 1 + 16 * 8;
    case ColourScheme::bold8: return 64;
    case ColourScheme::mono: return 0;
  }
  return 0;
}

// Light blue, 9, has the dark colour 4 and becomes 12 in full16; elsewhere it stays 4.
int cursesColour(int pcColour, ColourScheme scheme) {
  int c = pcColour & 15;
  int dark = pcToCurses[c & 7];
  return scheme == ColourScheme::full16 && c >= 8 ? dark + 8 : dark;
}

CellLook cellLook(int fg, int bg, bool blink, ColourScheme scheme, int colourPairs) {
  fg &= 15;
  bg &= 15;
  CellLook look;
  look.blink = blink;
  switch (scheme) {
    case ColourScheme::full16:
      if (!hasBrightBackgrounds(colourPairs)) bg &= 7;
      look.pair = 1 + fg + 16 * bg;
      break;
    case ColourScheme::bold8:
      // Yellow 14 on blue 1 gives pair 9 and bold; pairColours(9) returns 6 on 1, the brightness
      // being left to bold.
      look.pair = (bg & 7) * 8 + (7 - (fg & 7));
      look.bold = fg >= 8;
      break;
    case ColourScheme::mono:
      look.bold = fg >= 8;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

PairColours pairColours(int pair, ColourScheme scheme) {
  switch (scheme) {
    // Pairs count from 1 here: 31 gives back 14 on 1.
    case ColourScheme::full16: return {(pair - 1) % 16, (pair - 1) / 16};
    case ColourScheme::bold8: return {7 - pair % 8, pair / 8};
    case ColourScheme::mono: return {};
  }
  return {};
}

}  // namespace pc
