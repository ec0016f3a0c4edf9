// The two code page 437 fonts: every visible character has a glyph, and the line, block,
// shade and arrow characters join up with their neighbours in every direction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/fonts.h"

namespace {

struct Font {
  const char* name;
  int height;
  const uint8_t* (*glyph)(int code);
};

const Font fonts[] = {
    {"8x14", 14, [](int code) { return &pc::font8x14[code][0]; }},
    {"8x8", 8, [](int code) { return &pc::font8x8[code][0]; }},
};

bool lit(const Font& f, int code, int x, int y) { return f.glyph(code)[y] & (0x80 >> x); }

// The arms of the box-drawing characters: up, down, left, right; 0 none, 1 single, 2 double.
struct Arms {
  int code, up, down, left, right;
};
const Arms boxArms[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0},
    {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0},
    {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0}, {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0},
    {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1}, {194, 0, 1, 1, 1},
    {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2},
    {203, 0, 2, 2, 2}, {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2},
    {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1}, {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1},
    {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1},
    {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// The pixels a line of each kind leaves on a cell edge: a bit mask along the edge.
uint32_t edgeMask(int kind, int centre) {
  if (kind == 0) return 0;
  if (kind == 1) return 1u << centre;
  return (1u << (centre - 1)) | (1u << (centre + 1));
}
uint32_t topEdge(const Font& f, int code) {
  uint32_t m = 0;
  for (int x = 0; x < 8; ++x) m |= uint32_t(lit(f, code, x, 0)) << x;
  return m;
}
uint32_t bottomEdge(const Font& f, int code) {
  uint32_t m = 0;
  for (int x = 0; x < 8; ++x) m |= uint32_t(lit(f, code, x, f.height - 1)) << x;
  return m;
}
uint32_t leftEdge(const Font& f, int code) {
  uint32_t m = 0;
  for (int y = 0; y < f.height; ++y) m |= uint32_t(lit(f, code, 0, y)) << y;
  return m;
}
uint32_t rightEdge(const Font& f, int code) {
  uint32_t m = 0;
  for (int y = 0; y < f.height; ++y) m |= uint32_t(lit(f, code, 7, y)) << y;
  return m;
}

TEST(Fonts, EveryVisibleCharacterHasAGlyph) {
  for (const Font& f : fonts)
    for (int code = 1; code < 255; ++code) {
      if (code == 32) continue;
      int pixels = 0;
      for (int y = 0; y < f.height; ++y) pixels += __builtin_popcount(f.glyph(code)[y]);
      EXPECT_GT(pixels, 0) << f.name << " code " << code;
    }
  for (const Font& f : fonts)
    for (int code : {0, 32, 255})
      for (int y = 0; y < f.height; ++y) EXPECT_EQ(f.glyph(code)[y], 0) << f.name << " " << code;
}

// Each arm ends on the cell edge exactly where the matching arm of the neighbour begins:
// single lines on column 3 and row h/2 - 1, double lines one pixel either side.
TEST(Fonts, BoxDrawingArmsMeetTheCellEdges) {
  for (const Font& f : fonts) {
    const int cy = f.height / 2 - 1, cx = 3;
    for (const Arms& a : boxArms) {
      SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(a.code));
      EXPECT_EQ(topEdge(f, a.code), edgeMask(a.up, cx));
      EXPECT_EQ(bottomEdge(f, a.code), edgeMask(a.down, cx));
      EXPECT_EQ(leftEdge(f, a.code), edgeMask(a.left, cy));
      EXPECT_EQ(rightEdge(f, a.code), edgeMask(a.right, cy));
    }
  }
}

// A few glyphs in full, as they must look (8 x 14): the double corner, the single cross.
TEST(Fonts, BoxDrawingCornersAreClosed) {
  const Font& f = fonts[0];
  // ╔: outer line on row 5 and column 2, inner line on row 7 and column 4.
  for (int x = 2; x < 8; ++x) EXPECT_TRUE(lit(f, 201, x, 5)) << x;
  for (int y = 5; y < 14; ++y) EXPECT_TRUE(lit(f, 201, 2, y)) << y;
  for (int x = 4; x < 8; ++x) EXPECT_TRUE(lit(f, 201, x, 7)) << x;
  for (int y = 7; y < 14; ++y) EXPECT_TRUE(lit(f, 201, 4, y)) << y;
  EXPECT_FALSE(lit(f, 201, 3, 6));
  EXPECT_FALSE(lit(f, 201, 1, 5));
  // ┼: exactly the two lines.
  int pixels = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x) {
      pixels += lit(f, 197, x, y);
      EXPECT_EQ(lit(f, 197, x, y), x == 3 || y == 6) << x << "," << y;
    }
  EXPECT_EQ(pixels, 8 + 14 - 1);
}

TEST(Fonts, BlocksAndShadesTile) {
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const int h = f.height;
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(f.glyph(219)[y], 0xFF);
      EXPECT_EQ(f.glyph(220)[y], y >= h / 2 ? 0xFF : 0x00);
      EXPECT_EQ(f.glyph(223)[y], y < h / 2 ? 0xFF : 0x00);
      EXPECT_EQ(f.glyph(221)[y], 0xF0);
      EXPECT_EQ(f.glyph(222)[y], 0x0F);
    }
    // Shades: a pattern of period 2 down (the cell heights are even) and of period 4 across
    // (so both halves of a row are equal), getting darker from 176 to 178.
    int previous = 0;
    for (int code = 176; code <= 178; ++code) {
      int pixels = 0;
      for (int y = 0; y < h; ++y) {
        const uint8_t row = f.glyph(code)[y];
        EXPECT_EQ(row >> 4, row & 15) << code;
        EXPECT_EQ(row, f.glyph(code)[y % 2]) << code;
        pixels += __builtin_popcount(row);
      }
      EXPECT_GT(pixels, previous) << code;
      previous = pixels;
    }
  }
}

// Arrows 24..27: the shaft lies on the box-drawing line and reaches the edges it points
// from and to, so an arrow continues a line of ─ or │ characters.
TEST(Fonts, ArrowShaftsMeetTheLines) {
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const int cy = f.height / 2 - 1;
    for (int code : {24, 25}) {
      EXPECT_TRUE(lit(f, code, 3, 0)) << code;
      EXPECT_TRUE(lit(f, code, 3, f.height - 1)) << code;
      for (int y = 0; y < f.height; ++y) EXPECT_TRUE(lit(f, code, 3, y)) << code << " y " << y;
    }
    EXPECT_EQ(topEdge(f, 24), 1u << 3) << "up arrow: its tip on the line";
    EXPECT_EQ(bottomEdge(f, 25), 1u << 3) << "down arrow: its tip on the line";
    for (int code : {26, 27})
      for (int x = 0; x < 8; ++x) EXPECT_TRUE(lit(f, code, x, cy)) << code << " x " << x;
    EXPECT_EQ(rightEdge(f, 26), 1u << cy);
    EXPECT_EQ(leftEdge(f, 27), 1u << cy);
    // The heads point the right way: wider near the tip's end of the cell.
    EXPECT_GT(__builtin_popcount(f.glyph(24)[1]), __builtin_popcount(f.glyph(24)[f.height - 2]));
    EXPECT_GT(__builtin_popcount(f.glyph(25)[f.height - 2]), __builtin_popcount(f.glyph(25)[1]));
  }
}

}  // namespace
