// How the 16 PC text colours are shown on a terminal. Pure: the back end asks once which
// scheme the terminal allows, then looks up each cell's colour pair and attributes.
//
// full16: the terminal has 16 colours and enough pairs; pair 1 + fg + 16 * bg, backgrounds
//         0..7 (0..15 when the terminal has the pairs for them).
// bold8:  8 colours; the bright foregrounds are the dark ones in bold. Pair bg * 8 + (7 - fg),
//         so that pair 0, which cannot be changed, is white on black as curses defines it.
// mono:   no colours; bright is bold, a coloured background is reverse video.
#pragma once

namespace pc {

enum class ColourScheme { full16, bold8, mono };

ColourScheme chooseColourScheme(bool hasColours, int colours, int colourPairs);

// Number of pairs the scheme initialises (pair numbers 1..count-1 are set; 0 is the default).
int colourPairsNeeded(ColourScheme scheme, int colourPairs);

// The curses colour numbers of a PC colour 0..15 (the PC orders blue, green, cyan, red;
// curses red, green, yellow, blue).
int cursesColour(int pcColour, ColourScheme scheme);

struct CellLook {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
};

// The pair and attributes for foreground fg (0..15) on background bg (0..15).
CellLook cellLook(int fg, int bg, bool blink, ColourScheme scheme, int colourPairs);

// The PC colours a pair stands for, for initialising it: {fg, bg}.
struct PairColours {
  int fg = 7, bg = 0;
};
PairColours pairColours(int pair, ColourScheme scheme);

}  // namespace pc
