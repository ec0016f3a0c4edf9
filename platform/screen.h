// The screen model: the 80 x 25 text grid, and in the graphics modes a pixel frame buffer
// with the same text grid drawn into it. Subsystems draw through the procedures below;
// back ends only render the model (see backend.h), and tests read cells and pixels.
//
// Units: rows 1..25 and columns 1..80 (1..40 on the 320 x 200 screen) counted from 1;
// colours are the 16 PC text colours, 16 added for blinking; texts are code page 437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

enum class ScreenMode {
  text80,      // text screen, 80 x 25
  ega640x350,  // 16-colour graphics, 640 x 350, 80 x 25 text grid of 8 x 14 cells
  cga320x200,  // 4-colour graphics, 320 x 200, 40 x 25 text grid of 8 x 8 cells
};

inline constexpr int textRows = 25;
inline constexpr int maxTextCols = 80;

struct Cell {
  uint8_t ch = ' ';  // code page 437
  uint8_t fg = 7;    // 0..15
  uint8_t bg = 0;    // 0..7 on the text screen; on the graphics screens the background colour
  bool blink = false;
};

// A clipping rectangle in screen pixels; coordinates given to the drawing
// procedures are relative to its top left corner while it is set.
struct Viewport {
  bool set = false;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ScreenModel {
  ScreenMode mode = ScreenMode::text80;
  int cols = 80;  // 80, or 40 on the 320 x 200 screen
  std::array<Cell, textRows * maxTextCols> cells{};  // row-major, stride maxTextCols
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorShown = true;
  int fg = 7;  // colour in force for text and as the default drawing colour; 16..31 blink
  int bg = 0;  // background in force

  // Graphics modes only (width and height 0 on the text screen).
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;      // width * height attributes 0..15
  std::array<uint8_t, 16> palette{};  // attribute -> EGA colour number 0..63
  Viewport view;

  uint64_t version = 0;  // bumped by every change of cells, pixels or palette, so back ends
                         // know when to render; the cursor's place and showing are compared
                         // apart (cursorRow, cursorCol, cursorShown)

  Cell& cell(int row, int col) { return cells[(row - 1) * maxTextCols + (col - 1)]; }
  const Cell& cell(int row, int col) const { return cells[(row - 1) * maxTextCols + (col - 1)]; }
};

ScreenModel& screenModel();

// Selects a display mode; the screen is cleared, the palette and viewport reset.
void screenMode(ScreenMode mode);
// Clears the screen in the background colour in force; the cursor goes home.
void cls();
void locate(int row, int col);
// Colour f on b; colour(f) alone changes only the foreground.
void color(int fg, int bg);
void color(int fg);
// Prints CP437 bytes at the cursor and moves it behind them (wrapping at the last column,
// scrolling at the bottom row). printLine adds the line end.
void print(std::string_view text);
void printLine(std::string_view text = {});
// locate(row, col), then print(text): how a screen puts one of its texts in its place.
void printAt(int row, int col, std::string_view text);
void showCursor(bool shown);

// Reading the model back (tests and the key script's text triggers).
std::string textAt(int row, int col, int length);
std::string rowText(int row);
bool screenContains(std::string_view text);

// The 16 EGA colours as 0xRRGGBB, and the 64 EGA colour numbers as 0xRRGGBB.
uint32_t textColourRgb(int colour);
uint32_t egaColourRgb(int egaColour);

}  // namespace pc
