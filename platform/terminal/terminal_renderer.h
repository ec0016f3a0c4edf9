// Draws the screen model on the terminal through curses, cell by cell where it changed.
//
// The text grid (80 x 25, or 40 x 25 on the 320 x 200 screen) is shown at the top left with
// the 16 colours and blinking; in the graphics modes it is shown on the screen's background
// colour, and a blank cell shows a coarse picture of the pixels under it
// (terminal_pixels.h). A terminal too small for the grid gets a notice instead
// (terminal_fit.h), until it is made larger.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "platform/terminal/terminal_colours.h"

namespace pc {

class TerminalRenderer {
 public:
  TerminalRenderer(ColourScheme scheme, int colourPairs);

  // Shows the model: the cells that changed, the cursor, or the notice.
  void present(const ScreenModel& model);
  // After a resize or an outside program the terminal's contents are unknown: clears it
  // and draws everything again.
  void repaintAll();
  // Whether the PC's screen fits the terminal as it is now.
  bool screenFits() const;

 private:
  void draw();
  void putCell(int row, int col, const Cell& cell);
  void placeCursor();
  void drawTooSmall(int width, int height);

  ColourScheme scheme_;
  int pairs_;
  std::array<wchar_t, 256> glyphs_{};

  // The model as last presented, and what the terminal shows.
  std::array<Cell, textRows * maxTextCols> wanted_{};
  std::array<Cell, textRows * maxTextCols> shown_{};
  int cols_ = maxTextCols;
  int shownCols_ = 0;
  bool shownValid_ = false;
  bool havePresented_ = false;
  uint64_t presentedVersion_ = 0;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorWanted_ = false;
  int cursorVisible_ = 0;
  int noticeWidth_ = -1, noticeHeight_ = -1;
};

// What the old text screen showed when the program ended stayed there for the operator
// (the farewell line, an error's text): once the terminal is handed back, its rows down to
// the last one written are printed on it again.
void printLastTextScreen(const ScreenModel& model);

}  // namespace pc
