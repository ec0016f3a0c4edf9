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

void putChar(uint8_t ch) {
  if (model.cursorCol > model.cols) newLineAtCursor();
  Cell& c = model.cell(model.cursorRow, model.cursorCol);
  c.ch = ch;
  c.fg = uint8_t(model.fg & 15);
  c.bg = uint8_t(graphicsMode() ? model.bg & 15 : model.bg & 7);
  c.blink = (model.fg & 16) != 0;
  if (graphicsMode()) framebufferDrawCell(model, model.cursorRow, model.cursorCol);
  ++model.cursorCol;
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

void locate(int row, int col) {
  model.cursorRow = std::clamp(row, 1, textRows);
  model.cursorCol = std::clamp(col, 1, model.cols);
  changed();
}

void color(int fg, int bg) {
  model.fg = fg & 31;
  model.bg = bg & 15;
  if (graphicsMode()) framebufferSetBackground(model, model.bg);
  changed();
}

void color(int fg) {
  model.fg = fg & 31;
  changed();
}

void print(std::string_view text) {
  for (char ch : text) putChar(uint8_t(ch));
  changed();
}

void printLine(std::string_view text) {
  print(text);
  newLineAtCursor();
  changed();
}

void showCursor(bool shown) {
  model.cursorShown = shown;
  changed();
}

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
