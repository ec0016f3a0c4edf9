// The three code page 437 fonts: every visible character has a glyph of its own, the
// glyphs have the VGA fonts' shapes, and the line, block, shade and arrow characters join
// up with their neighbours in every direction.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace {

struct Font {
  const char* name;
  int height;
  int lineRow;  // the row of a single horizontal line
  const uint8_t* (*glyph)(int code);
};

const Font fonts[] = {
    {"8x16", 16, 7, [](int code) { return &pc::font8x16[code][0]; }},
    {"8x14", 14, 7, [](int code) { return &pc::font8x14[code][0]; }},
    {"8x8", 8, 4, [](int code) { return &pc::font8x8[code][0]; }},
};

bool lit(const Font& f, int code, int x, int y) { return f.glyph(code)[y] & (0x80 >> x); }

int pixelCount(const Font& f, int code) {
  int pixels = 0;
  for (int y = 0; y < f.height; ++y) pixels += __builtin_popcount(f.glyph(code)[y]);
  return pixels;
}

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

// The pixels a line of each kind leaves on a cell edge, as a bit mask along the edge.
// Vertical lines are two pixels wide: a single one on columns 3-4, a double one on
// columns 2-3 and 5-6. Horizontal lines are one pixel high: a single one on the font's
// line row, a double one on the rows either side of it.
uint32_t bit(int i) { return 1u << i; }
uint32_t columnsMask(int kind) {
  if (kind == 0) return 0;
  if (kind == 1) return bit(3) | bit(4);
  return bit(2) | bit(3) | bit(5) | bit(6);
}
uint32_t rowsMask(int kind, int lineRow) {
  if (kind == 0) return 0;
  if (kind == 1) return bit(lineRow);
  return bit(lineRow - 1) | bit(lineRow + 1);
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

// Code page 437 in full: every visible character has ink, the blanks have none, and no two
// characters share a glyph (a font that stands one character in for another, such as a
// single line for a double one, would show the wrong picture).
TEST(Fonts, EveryVisibleCharacterHasAGlyphOfItsOwn) {
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    std::map<std::vector<uint8_t>, int> seen;
    for (int code = 1; code < 255; ++code) {
      if (code == 32) continue;
      EXPECT_GT(pixelCount(f, code), 0) << "code " << code;
      const std::vector<uint8_t> rows(f.glyph(code), f.glyph(code) + f.height);
      const auto [where, isNew] = seen.emplace(rows, code);
      EXPECT_TRUE(isNew) << "code " << code << " looks like code " << where->second;
    }
    for (int code : {0, 32, 255}) EXPECT_EQ(pixelCount(f, code), 0) << "code " << code;
  }
}

// The shapes are the VGA fonts': letters in seven columns with two-pixel strokes, on the
// rows the VGA cell gives them (the 16- and 14-row fonts leave two rows above a capital,
// the 8-row font none).
TEST(Fonts, LettersHaveTheVgaShapes) {
  const std::vector<uint8_t> capitalA = {0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6};
  const std::vector<uint8_t> capitalA8 = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const bool small = f.height == 8;
    const std::vector<uint8_t>& want = small ? capitalA8 : capitalA;
    const int top = small ? 0 : 2;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(f.glyph('A')[top + i], want[i]) << "row " << top + i;
    for (int y = 0; y < top; ++y) EXPECT_EQ(f.glyph('A')[y], 0) << "row " << y;
    // H: two stems two pixels wide on columns 0-1 and 5-6, joined by a bar.
    int stemRows = 0, barRows = 0;
    for (int y = 0; y < f.height; ++y) {
      const uint8_t row = f.glyph('H')[y];
      stemRows += row == 0xC6;
      barRows += row == 0xFE;
    }
    EXPECT_GE(stemRows, small ? 5 : 8);
    EXPECT_EQ(barRows, 1);
    // The letters together fill the seven columns 0..6 and leave the eighth empty, the gap
    // between neighbouring letters.
    uint8_t columns = 0;
    for (int code = 'A'; code <= 'Z'; ++code)
      for (int y = 0; y < f.height; ++y) columns |= f.glyph(code)[y];
    EXPECT_EQ(columns, 0xFE);
  }
}

// The pointers 16 and 17: solid triangles pointing right and left, mirror images of each
// other, their tips on the line row so that they point along a line of ─.
TEST(Fonts, PointersAreMirroredSolidTriangles) {
  auto mirrored = [](uint8_t row) {
    uint8_t m = 0;
    for (int x = 0; x < 8; ++x)
      if (row & (0x80 >> x)) m |= 0x01 << x;
    return m;
  };
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const uint8_t* right = f.glyph(16);
    const uint8_t* left = f.glyph(17);
    for (int y = 0; y < f.height; ++y) EXPECT_EQ(right[y], mirrored(left[y])) << "row " << y;
    // Every row of 17 is one run ending on column 6, widest on the line row and narrowing
    // by rows away from it: a solid triangle with its tip on the left.
    for (int y = 0; y < f.height; ++y) {
      const uint8_t row = left[y];
      if (!row) continue;
      EXPECT_EQ(row & 0x03, 0x02) << "row " << y << ": ends on column 6";
      const uint8_t run = uint8_t(row | (row - 1));  // solid when the lit pixels are one run
      EXPECT_EQ(uint8_t(run + 1) & run, 0) << "row " << y << ": one run";
    }
    EXPECT_TRUE(lit(f, 17, 0, f.lineRow));
    for (int d = 1; f.lineRow + d < f.height && f.lineRow - d >= 0; ++d) {
      EXPECT_LE(__builtin_popcount(left[f.lineRow + d]), __builtin_popcount(left[f.lineRow + d - 1]));
      EXPECT_EQ(left[f.lineRow + d], left[f.lineRow - d]) << "symmetric about the line row";
    }
    EXPECT_GE(pixelCount(f, 17), f.height >= 14 ? 30 : 15);
  }
}

// Each arm ends on the cell edge exactly where the matching arm of the neighbour begins.
TEST(Fonts, BoxDrawingArmsMeetTheCellEdges) {
  for (const Font& f : fonts) {
    for (const Arms& a : boxArms) {
      SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(a.code));
      EXPECT_EQ(topEdge(f, a.code), columnsMask(a.up));
      EXPECT_EQ(bottomEdge(f, a.code), columnsMask(a.down));
      EXPECT_EQ(leftEdge(f, a.code), rowsMask(a.left, f.lineRow));
      EXPECT_EQ(rightEdge(f, a.code), rowsMask(a.right, f.lineRow));
    }
  }
}

// A few glyphs in full, as they must look: the double corner closed, the single cross
// only its two lines, and a double line crossing a single one unbroken.
TEST(Fonts, BoxDrawingCornersAreClosed) {
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const int cy = f.lineRow, h = f.height;
    // ╔: the outer line on row cy - 1 and columns 2-3, the inner on row cy + 1 and columns
    // 5-6, nothing between them or outside.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool outer = (y == cy - 1 && x >= 2) || (y >= cy - 1 && (x == 2 || x == 3));
        const bool inner = (y == cy + 1 && x >= 5) || (y >= cy + 1 && (x == 5 || x == 6));
        EXPECT_EQ(lit(f, 201, x, y), outer || inner) << "201 at " << x << "," << y;
      }
    // ┼: exactly the two lines.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(lit(f, 197, x, y), x == 3 || x == 4 || y == cy) << "197 at " << x << "," << y;
    EXPECT_EQ(pixelCount(f, 197), 2 * h + 8 - 2);
    // ╫ and ╪: the single line runs through the double one.
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(lit(f, 215, x, cy)) << "215 x " << x;
    for (int y = 0; y < h; ++y) EXPECT_TRUE(lit(f, 216, 3, y) && lit(f, 216, 4, y)) << "216 y " << y;
  }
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
      for (int y = 0; y < h; ++y) {
        const uint8_t row = f.glyph(code)[y];
        EXPECT_EQ(row >> 4, row & 15) << code;
        EXPECT_EQ(row, f.glyph(code)[y % 2]) << code;
      }
      EXPECT_GT(pixelCount(f, code), previous) << code;
      previous = pixelCount(f, code);
    }
  }
}

// Arrows 24..27: the shaft lies on the box-drawing line and reaches the edges it points
// from and to, so an arrow continues a line of ─ or │ characters.
TEST(Fonts, ArrowShaftsMeetTheLines) {
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const int cy = f.lineRow;
    for (int code : {24, 25})
      for (int y = 0; y < f.height; ++y)
        EXPECT_TRUE(lit(f, code, 3, y) && lit(f, code, 4, y)) << code << " y " << y;
    EXPECT_EQ(topEdge(f, 24), columnsMask(1)) << "up arrow: its tip on the line";
    EXPECT_EQ(bottomEdge(f, 25), columnsMask(1)) << "down arrow: its tip on the line";
    EXPECT_EQ(bottomEdge(f, 24), columnsMask(1));
    EXPECT_EQ(topEdge(f, 25), columnsMask(1));
    for (int code : {26, 27})
      for (int x = 0; x < 8; ++x) EXPECT_TRUE(lit(f, code, x, cy)) << code << " x " << x;
    EXPECT_EQ(rightEdge(f, 26), bit(cy));
    EXPECT_EQ(leftEdge(f, 27), bit(cy));
    EXPECT_EQ(leftEdge(f, 26), bit(cy));
    EXPECT_EQ(rightEdge(f, 27), bit(cy));
    // The heads point the right way: wider near the tip's end of the cell.
    EXPECT_GT(__builtin_popcount(f.glyph(24)[1]), __builtin_popcount(f.glyph(24)[f.height - 2]));
    EXPECT_GT(__builtin_popcount(f.glyph(25)[f.height - 2]), __builtin_popcount(f.glyph(25)[1]));
    auto column = [&](int code, int x) {
      int n = 0;
      for (int y = 0; y < f.height; ++y) n += lit(f, code, x, y);
      return n;
    };
    EXPECT_GT(column(26, 6), column(26, 1));
    EXPECT_GT(column(27, 1), column(27, 6));
  }
}

}  // namespace
