#include "platform/terminal/terminal_pixels.h"

#include <array>
#include <climits>

#include "platform/framebuffer.h"

namespace pc {

namespace {

// Code page 437 characters of the picture.
constexpr uint8_t blank = ' ';
constexpr uint8_t smallDot = 250;   // a few pixels: a star, a point, the end of a line
constexpr uint8_t lightShade = 176;
constexpr uint8_t mediumShade = 177;
constexpr uint8_t darkShade = 178;
constexpr uint8_t fullBlock = 219;
constexpr uint8_t upperHalf = 223;
constexpr uint8_t lowerHalf = 220;
constexpr uint8_t leftHalf = 221;
constexpr uint8_t rightHalf = 222;
constexpr uint8_t horizontalLine = 196;
constexpr uint8_t verticalLine = 179;

// What is lit in one cell's box of pixels.
struct CellPixels {
  int width = 0, height = 0;
  int lit = 0;
  int top = 0, bottom = 0, left = 0, right = 0;  // lit pixels in each half
  int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
  std::array<int, 16> perAttribute{};
};

// Attributes that show the background colour through the palette are dark, as on the screen.
std::array<bool, 16> visibleAttributes(const ScreenModel& m) {
  std::array<bool, 16> visible{};
  const uint32_t background = attributeRgb(m, 0);
  for (int a = 1; a < 16; ++a) visible[a] = attributeRgb(m, a) != background;
  return visible;
}

CellPixels countPixels(const ScreenModel& m, int row, int col) {
  const std::array<bool, 16> visible = visibleAttributes(m);
  CellPixels p;
  p.width = cellWidth(m);
  p.height = cellHeight(m);
  const int x0 = (col - 1) * p.width, y0 = (row - 1) * p.height;
  for (int y = 0; y < p.height && y0 + y < m.height; ++y) {
    for (int x = 0; x < p.width && x0 + x < m.width; ++x) {
      const uint8_t attribute = m.pixels[size_t(y0 + y) * size_t(m.width) + size_t(x0 + x)] & 15;
      if (!visible[attribute]) continue;
      ++p.lit;
      ++p.perAttribute[attribute];
      (y < p.height / 2 ? p.top : p.bottom) += 1;
      (x < p.width / 2 ? p.left : p.right) += 1;
      if (x < p.minX) p.minX = x;
      if (x > p.maxX) p.maxX = x;
      if (y < p.minY) p.minY = y;
      if (y > p.maxY) p.maxY = y;
    }
  }
  return p;
}

// The shape that the lit pixels of a cell come nearest to.
uint8_t shapeOf(const CellPixels& p) {
  const int area = p.width * p.height;
  const int half = area / 2;
  if (p.lit == 0) return blank;
  if (p.lit * 10 >= area * 6) return fullBlock;
  // Half blocks: one half mostly lit, the other almost dark.
  if (p.top * 2 >= half && p.bottom * 7 < half) return upperHalf;
  if (p.bottom * 2 >= half && p.top * 7 < half) return lowerHalf;
  if (p.left * 2 >= half && p.right * 7 < half) return leftHalf;
  if (p.right * 2 >= half && p.left * 7 < half) return rightHalf;
  if (p.lit * 20 >= area * 7) return darkShade;
  if (p.lit * 5 >= area) return mediumShade;
  // Thin lines: lit pixels within two rows (or columns), unbroken across half the cell or
  // more (two stars one above the other are not a line).
  const int spanX = p.maxX - p.minX + 1, spanY = p.maxY - p.minY + 1;
  if (spanY <= 2 && spanX * 2 >= p.width && p.lit >= spanX) return horizontalLine;
  if (spanX <= 2 && spanY * 2 >= p.height && p.lit >= spanY) return verticalLine;
  if (p.lit * 10 >= area) return lightShade;
  return smallDot;
}

int squaredDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int delta = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    d += delta * delta;
  }
  return d;
}

// The text colour nearest to what an attribute shows through the palette.
uint8_t textColourOf(const ScreenModel& m, int attribute) {
  const uint32_t rgb = attributeRgb(m, attribute);
  int best = 7, bestDistance = INT_MAX;
  for (int colour = 1; colour < 16; ++colour) {
    const int d = squaredDistance(rgb, textColourRgb(colour));
    if (d < bestDistance) {
      best = colour;
      bestDistance = d;
    }
  }
  return uint8_t(best);
}

int commonestAttribute(const CellPixels& p) {
  int best = 0;
  for (int a = 1; a < 16; ++a)
    if (p.perAttribute[a] > p.perAttribute[best]) best = a;
  return best;
}

}  // namespace

Cell pixelCell(const ScreenModel& model, int row, int col) {
  Cell cell;
  cell.bg = uint8_t(model.bg & 15);
  if (model.pixels.empty()) return cell;
  const CellPixels p = countPixels(model, row, col);
  cell.ch = shapeOf(p);
  if (p.lit > 0) cell.fg = textColourOf(model, commonestAttribute(p));
  return cell;
}

}  // namespace pc
