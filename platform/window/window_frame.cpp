/*
 * Turns a screen model and the blink phases into RGB pixels, and works out where that picture lies
 * in a window. composeFrame takes either the text path, which draws cell by cell, or the graphics
 * path, which maps the frame buffer through the palette and then blanks blinking cells. The
 * cursor's partial redraw uses the same cell routine as the full text path, so both give the same
 * pixels. Nothing is kept between calls: the caller holds the frame, and a partial redraw needs
 * one that was fully composed before.
 */
#include "platform/window/window_frame.h"

#include <algorithm>
#include <array>

#include "platform/fonts.h"
#include "platform/framebuffer.h"

namespace pc {

namespace {

bool graphics(const ScreenModel& m) { return m.mode != ScreenMode::text80; }

// The underline cursor of the text mode: the two scan lines above the cell's last, as the
// card's cursor registers held them after a mode set.
bool cursorLine(int rowInCell, int cellHeight) {
  return rowInCell == cellHeight - 3 || rowInCell == cellHeight - 2;
}

// Rows and columns count from 1, and `out` must already have the text picture's size, as nothing
// here checks the bounds.
void composeTextCell(const ScreenModel& m, BlinkPhases phases, int row, int col, RgbFrame& out) {
  const TextFont font = textModeFont();
  const Cell& c = m.cell(row, col);
  const uint32_t fg = textColourRgb(c.fg & 15);
  const uint32_t bg = textColourRgb(c.bg & 7);
  const bool glyphShown = !c.blink || phases.textVisible;
  const bool cursorHere =
      phases.cursorVisible && showsCursor(m) && row == m.cursorRow && col == m.cursorCol;
  // Glyphs lie one after the other, so with 16 lines character 65 starts at byte 1040.
  const uint8_t* glyph = font.rows + size_t(c.ch) * size_t(font.height);
  for (int y = 0; y < font.height; ++y) {
    uint32_t* line = &out.pixels[size_t((row - 1) * font.height + y) * size_t(out.width) +
                                 size_t((col - 1) * fontWidth)];
    const bool underline = cursorHere && cursorLine(y, font.height);
    for (int x = 0; x < fontWidth; ++x) {
      // The underline does not depend on glyphShown, so the cursor stays visible on a blinking
      // cell whose glyph is hidden.
      const bool lit = underline || (glyphShown && (glyph[y] & (0x80 >> x)) != 0);
      line[x] = lit ? fg : bg;
    }
  }
}

void sizeTextFrame(RgbFrame& out) {
  out.width = maxTextCols * fontWidth;
  out.height = textRows * textModeFont().height;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
}

void composeTextScreen(const ScreenModel& m, BlinkPhases phases, RgbFrame& out) {
  sizeTextFrame(out);
  for (int row = 1; row <= textRows; ++row)
    for (int col = 1; col <= maxTextCols; ++col) composeTextCell(m, phases, row, col, out);
}

void composeGraphicsScreen(const ScreenModel& m, BlinkPhases phases, RgbFrame& out) {
  out.width = m.width;
  out.height = m.height;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  // A frame buffer smaller than the picture gives a plain picture in attribute 0; the copy below
  // would read past its end.
  if (m.pixels.size() < out.pixels.size()) {
    std::fill(out.pixels.begin(), out.pixels.end(), attributeRgb(m, 0));
    return;
  }
  // The palette is looked up once per frame rather than per pixel, and the mask below keeps each
  // index within these 16 entries.
  std::array<uint32_t, 16> rgb{};
  for (int a = 0; a < 16; ++a) rgb[a] = attributeRgb(m, a);
  for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = rgb[m.pixels[i] & 15];
  if (phases.textVisible) return;
  // The hidden phase of a blinking cell shows its box as the frame buffer drew it around the
  // glyph: in attribute 0.
  const int cw = cellWidth(m), ch = cellHeight(m);
  for (int row = 1; row <= textRows; ++row) {
    for (int col = 1; col <= m.cols; ++col) {
      if (!m.cell(row, col).blink) continue;
      for (int y = (row - 1) * ch; y < row * ch && y < out.height; ++y)
        for (int x = (col - 1) * cw; x < col * cw && x < out.width; ++x)
          out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = rgb[0];
    }
  }
}

}  // namespace

BlinkPhases blinkPhasesAt(int64_t t) {
  // Without this, a time before zero could give a remainder of -1 and start in the hidden phase.
  if (t < 0) t = 0;
  // At t = 300000 the text's half period of 228571 has passed once, so text is hidden; the
  // cursor's 114285 has passed twice, so the cursor shows.
  return {(t / blinkHalfPeriodMicros) % 2 == 0, (t / cursorHalfPeriodMicros) % 2 == 0};
}

TextFont textModeFont() { return {&font8x16[0][0], 16}; }

bool showsBlinking(const ScreenModel& m) {
  const int cols = graphics(m) ? m.cols : maxTextCols;
  for (int row = 1; row <= textRows; ++row)
    for (int col = 1; col <= cols; ++col)
      if (m.cell(row, col).blink) return true;
  return false;
}

bool showsCursor(const ScreenModel& m) {
  // The PC shows no cursor on a graphics screen.
  return !graphics(m) && m.cursorShown && m.cursorRow >= 1 && m.cursorRow <= textRows &&
         m.cursorCol >= 1 && m.cursorCol <= maxTextCols;
}

void composeFrame(const ScreenModel& m, BlinkPhases phases, RgbFrame& out) {
  // A graphics mode without a size yet is composed as text, so `out` never ends up empty.
  if (graphics(m) && m.width > 0 && m.height > 0)
    composeGraphicsScreen(m, phases, out);
  else
    composeTextScreen(m, phases, out);
}

std::optional<CellArea> recomposeCursorCell(const ScreenModel& m, BlinkPhases phases,
                                            RgbFrame& out) {
  if (!showsCursor(m)) return std::nullopt;
  const int h = textModeFont().height;
  // The size guards the cell drawing below, which would write outside a smaller buffer.
  if (out.width != maxTextCols * fontWidth || out.height != textRows * h) return std::nullopt;
  composeTextCell(m, phases, m.cursorRow, m.cursorCol, out);
  return CellArea{(m.cursorCol - 1) * fontWidth, (m.cursorRow - 1) * h, fontWidth, h};
}

WindowLayout layoutForDesktop(int desktopWidth, int desktopHeight) {
  // A 1920 x 1080 desktop allows 3 across and 2 down, so the scale is 2 and the window 1280 x 960.
  int scale = std::min(desktopWidth / baseWidth, desktopHeight / baseHeight);
  scale = std::max(scale, 1);
  return {scale, baseWidth * scale, baseHeight * scale};
}

PictureRect pictureRect(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  int scale = std::min(w / baseWidth, h / baseHeight);
  int width = 0, height = 0;
  // A 1000 x 700 window takes scale 1, with the picture at (180, 110). One of 600 x 470 has scale
  // 0: 1800 <= 1880, so the width decides and the picture is 600 x 450, 10 down. Comparing
  // products avoids the rounding of a division.
  if (scale >= 1) {
    width = baseWidth * scale;
    height = baseHeight * scale;
  } else if (w * 3 <= h * 4) {  // narrower than 4:3: the width decides
    width = w;
    height = w * 3 / 4;
  } else {
    height = h;
    width = h * 4 / 3;
  }
  return {(w - width) / 2, (h - height) / 2, width, height};
}

}  // namespace pc
