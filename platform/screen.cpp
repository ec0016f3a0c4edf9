#include "platform/screen.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace pc {

namespace {

ScreenModel model;

bool graphicsMode() { return model.mode != ScreenMode::text80; }

void changed() { ++model.version; }

// Background colours of the text screen are 0..7; blinking is the foreground's bit 16.
Cell blankCell() {
  Cell c;
  c.ch = ' ';
  c.fg = uint8_t(model.fg & 15);
  c.bg = uint8_t(graphicsMode() ? model.bg & 15 : model.bg & 7);
  return c;
}

void scrollUp() {
  changed();
  auto& cells = model.cells;
  std::copy(cells.begin() + maxTextCols, cells.end(), cells.begin());
  std::fill(cells.end() - maxTextCols, cells.end(), blankCell());
  if (graphicsMode()) framebufferScrollText(model);
}

void newLineAtCursor() {
  model.cursorCol = 1;
  if (model.cursorRow >= textRows)
    scrollUp();
  else
    ++model.cursorRow;
}

bool sameCell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

// Writes one character at the cursor; the version is bumped only when what a back end shows
// changes, so a loop that prints the same mark on every poll (a field's "_") costs no render.
void putChar(uint8_t ch) {
  if (model.cursorCol > model.cols) newLineAtCursor();
  Cell& c = model.cell(model.cursorRow, model.cursorCol);
  Cell written;
  written.ch = ch;
  written.fg = uint8_t(model.fg & 15);
  written.bg = uint8_t(graphicsMode() ? model.bg & 15 : model.bg & 7);
  written.blink = (model.fg & 16) != 0;
  if (!sameCell(c, written)) {
    c = written;
    changed();
  }
  // On a graphics screen the pixels under a cell may have been drawn over since.
  if (graphicsMode()) framebufferDrawCell(model, model.cursorRow, model.cursorCol);
  ++model.cursorCol;
}

// The cursor is not part of the version: back ends compare its place themselves, so that a
// mark printed and the cursor put back on it is no change at all.
void moveCursor(int row, int col) {
  model.cursorRow = row;
  model.cursorCol = col;
}

}  // namespace

ScreenModel& screenModel() { return model; }

void screenMode(ScreenMode mode) {
  model.mode = mode;
  model.cols = mode == ScreenMode::cga320x200 ? 40 : 80;
  model.fg = 7;
  model.bg = 0;
  framebufferReset(model);
  cls();
}

void cls() {
  std::fill(model.cells.begin(), model.cells.end(), blankCell());
  if (graphicsMode()) framebufferClear(model);
  model.cursorRow = 1;
  model.cursorCol = 1;
  changed();
}

void locate(int row, int col) { moveCursor(std::clamp(row, 1, textRows), std::clamp(col, 1, model.cols)); }

// The colours in force show only in what is printed next, but on a graphics screen the
// background is palette entry 0 and shows at once (framebufferSetBackground bumps then).
void color(int fg, int bg) {
  model.fg = fg & 31;
  model.bg = bg & 15;
  if (graphicsMode()) framebufferSetBackground(model, model.bg);
}

void color(int fg) { model.fg = fg & 31; }

void print(std::string_view text) {
  for (char ch : text) putChar(uint8_t(ch));
}

void printAt(int row, int col, std::string_view text) {
  locate(row, col);
  print(text);
}

void printLine(std::string_view text) {
  print(text);
  newLineAtCursor();
}

void showCursor(bool shown) { model.cursorShown = shown; }

std::string textAt(int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length && c <= maxTextCols; ++c) out += char(model.cell(row, c).ch);
  return out;
}

std::string rowText(int row) { return textAt(row, 1, model.cols); }

bool screenContains(std::string_view text) {
  if (text.empty()) return true;
  for (int row = 1; row <= textRows; ++row)
    if (rowText(row).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace pc
