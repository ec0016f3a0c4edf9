// Whether the PC screen fits the terminal, and the notice shown when it does not. Pure.
#pragma once

#include <string>
#include <vector>

namespace pc {

struct TextLine {
  int row = 0;  // 0-based terminal row and column
  int col = 0;
  std::string text;
};

bool screenFits(int needCols, int needRows, int haveCols, int haveRows);

// The notice for a terminal of haveCols x haveRows that is smaller than needCols x needRows,
// word-wrapped to the terminal's width and centred in it; lines that do not fit are left out.
std::vector<TextLine> tooSmallNotice(int needCols, int needRows, int haveCols, int haveRows);

}  // namespace pc
