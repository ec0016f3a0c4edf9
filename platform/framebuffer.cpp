// The pixel side of the screen model: frame buffer sizes, palettes, colours as RGB, and the
// text cells drawn into the frame buffer from the fonts of fonts.h.
#include "platform/framebuffer.h"

#include <algorithm>

#include "platform/fonts.h"

namespace pc {

namespace {

// Attribute -> EGA colour number of the 640 x 350 screen after a mode set.
constexpr std::array<uint8_t, 16> egaDefaultPalette{0,  1,  2,  3,  4,  5,  20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};
// The 320 x 200 screen's four colours: black, cyan, magenta, white (the bright variants of
// the usual palette 1), the other twelve entries as on the EGA screen.
constexpr std::array<uint8_t, 4> cgaDefaultColours{0, 59, 61, 63};

int pixelWidth(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::ega640x350: return 640;
    case ScreenMode::cga320x200: return 320;
    case ScreenMode::text80: break;
  }
  return 0;
}

int pixelHeight(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::ega640x350: return 350;
    case ScreenMode::cga320x200: return 200;
    case ScreenMode::text80: break;
  }
  return 0;
}

bool hasFrameBuffer(const ScreenModel& m) {
  return m.width > 0 && m.height > 0 && m.pixels.size() == size_t(m.width) * size_t(m.height);
}

}  // namespace

uint8_t defaultPaletteEntry(ScreenMode mode, int attribute) {
  attribute &= 15;
  if (mode == ScreenMode::cga320x200 && attribute < 4) return cgaDefaultColours[attribute];
  return egaDefaultPalette[attribute];
}

int attributeMask(const ScreenModel& model) {
  return model.mode == ScreenMode::cga320x200 ? 3 : 15;
}

uint32_t attributeRgb(const ScreenModel& model, int attribute) {
  return egaColourRgb(model.palette[attribute & 15]);
}

void framebufferReset(ScreenModel& m) {
  m.width = pixelWidth(m.mode);
  m.height = pixelHeight(m.mode);
  m.pixels.assign(size_t(m.width) * size_t(m.height), 0);
  for (int a = 0; a < 16; ++a) m.palette[a] = defaultPaletteEntry(m.mode, a);
  m.view = {};
  ++m.version;
}

void framebufferClear(ScreenModel& m) {
  std::fill(m.pixels.begin(), m.pixels.end(), uint8_t(0));
  ++m.version;
}

int cellWidth(const ScreenModel&) { return fontWidth; }
int cellHeight(const ScreenModel& m) { return m.mode == ScreenMode::cga320x200 ? 8 : 14; }

bool framebufferDrawCell(ScreenModel& m, int row, int col) {
  if (!hasFrameBuffer(m) || row < 1 || row > textRows || col < 1 || col > m.cols) return false;
  const Cell& c = m.cell(row, col);
  const int w = cellWidth(m), h = cellHeight(m);
  const int x0 = (col - 1) * w, y0 = (row - 1) * h;
  if (x0 + w > m.width || y0 + h > m.height) return false;
  const uint8_t* glyph = h == 8 ? font8x8[c.ch] : font8x14[c.ch];
  // On the four-colour screen a text colour keeps its two low bits; one whose low bits are
  // 0 but that is not black is drawn in colour 3, so text never vanishes.
  int fg = c.fg & attributeMask(m);
  if (fg == 0 && c.fg != 0) fg = 3;
  bool changedPixels = false;
  for (int y = 0; y < h; ++y) {
    uint8_t* rowPixels = &m.pixels[size_t(y0 + y) * size_t(m.width) + size_t(x0)];
    for (int x = 0; x < w; ++x) {
      const uint8_t pixel = (glyph[y] & (0x80 >> x)) ? uint8_t(fg) : uint8_t(0);
      changedPixels |= rowPixels[x] != pixel;
      rowPixels[x] = pixel;
    }
  }
  if (changedPixels) ++m.version;
  return changedPixels;
}

void framebufferScrollText(ScreenModel& m) {
  if (!hasFrameBuffer(m)) return;
  const size_t band = size_t(cellHeight(m)) * size_t(m.width);
  const size_t textArea = std::min(m.pixels.size(), band * textRows);
  if (textArea < band) return;
  std::copy(m.pixels.begin() + band, m.pixels.begin() + textArea, m.pixels.begin());
  std::fill(m.pixels.begin() + (textArea - band), m.pixels.begin() + textArea, uint8_t(0));
  ++m.version;
}

void framebufferSetBackground(ScreenModel& m, int colour) {
  if (m.palette[0] == egaDefaultPalette[colour & 15]) return;
  m.palette[0] = egaDefaultPalette[colour & 15];
  ++m.version;
}

uint32_t egaColourRgb(int egaColour) {
  // The six bits are rgbRGB: the capitals give 2/3 of full intensity, the small letters 1/3.
  const int n = egaColour & 63;
  auto channel = [n](int high, int low) {
    return uint32_t(((n >> high) & 1) * 0xAA + ((n >> low) & 1) * 0x55);
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

uint32_t textColourRgb(int colour) { return egaColourRgb(egaDefaultPalette[colour & 15]); }

}  // namespace pc
