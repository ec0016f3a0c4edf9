// The pixel side of the screen model: the drawing procedures of graphics.h and the frame
// buffer procedures of framebuffer.h, checked on the pixels of the frame buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace {

using Pixel = std::pair<int, int>;  // (x, y) on the screen
using PixelSet = std::set<Pixel>;
constexpr double pi = 3.141592653589793;

int at(int x, int y) {
  const pc::ScreenModel& m = pc::screenModel();
  return m.pixels[size_t(y) * size_t(m.width) + size_t(x)];
}

PixelSet pixelsOf(int colour) {
  const pc::ScreenModel& m = pc::screenModel();
  PixelSet out;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (at(x, y) == colour) out.insert({x, y});
  return out;
}

PixelSet nonZeroPixels() {
  const pc::ScreenModel& m = pc::screenModel();
  PixelSet out;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (at(x, y) != 0) out.insert({x, y});
  return out;
}

struct Bounds {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};
Bounds boundsOf(const PixelSet& s) {
  Bounds b;
  for (auto [x, y] : s) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

std::string show(const PixelSet& s) {
  std::string out;
  for (auto [x, y] : s) out += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
  return out;
}

void clearPixels() {
  auto& p = pc::screenModel().pixels;
  std::fill(p.begin(), p.end(), uint8_t(0));
}

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { pc::screenMode(pc::ScreenMode::ega640x350); }
  void TearDown() override { pc::screenMode(pc::ScreenMode::text80); }
};

TEST(GraphicsTextScreen, DrawingDoesNothingAndPointReadsMinusOne) {
  pc::screenMode(pc::ScreenMode::text80);
  const uint64_t before = pc::screenModel().version;
  pc::pset(1, 1, 15);
  pc::line(0, 0, 10, 10, 15);
  pc::box(0, 0, 10, 10, 15);
  pc::filledBox(0, 0, 10, 10, 15);
  pc::circle(50, 50, 10, 15);
  pc::paint(50, 50, 3, 15);
  pc::view(0, 0, 10, 10);
  pc::palette(1, 2);
  EXPECT_TRUE(pc::screenModel().pixels.empty());
  EXPECT_FALSE(pc::screenModel().view.set);
  EXPECT_EQ(pc::pointColour(1, 1), -1);
  EXPECT_EQ(pc::screenModel().version, before);
}

TEST_F(Graphics, ModesSizeTheFrameBuffer) {
  struct Row {
    pc::ScreenMode mode;
    int width, height, cellW, cellH;
  };
  for (const Row& r : {Row{pc::ScreenMode::ega640x350, 640, 350, 8, 14},
                       Row{pc::ScreenMode::cga320x200, 320, 200, 8, 8},
                       Row{pc::ScreenMode::text80, 0, 0, 8, 14}}) {
    pc::screenMode(r.mode);
    const pc::ScreenModel& m = pc::screenModel();
    SCOPED_TRACE(r.width);
    EXPECT_EQ(m.width, r.width);
    EXPECT_EQ(m.height, r.height);
    EXPECT_EQ(m.pixels.size(), size_t(r.width) * size_t(r.height));
    EXPECT_EQ(pc::cellWidth(m), r.cellW);
    EXPECT_EQ(pc::cellHeight(m), r.cellH);
  }
}

// Lines: the pixel count, the end points, one pixel per step of the major axis, and the
// same pixels for the reversed line.
TEST_F(Graphics, LinesSetOnePixelPerMajorStepFromEndToEnd) {
  struct Row {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Row rows[] = {
      {"horizontal", 10, 20, 30, 20},  {"vertical", 7, 3, 7, 40},
      {"diagonal", 0, 0, 25, 25},      {"flat", 5, 5, 105, 37},
      {"steep", 50, 10, 53, 90},       {"steep negative", 300, 200, 290, 100},
      {"reversed", 100, 80, 20, 60},   {"one pixel", 9, 9, 9, 9},
      {"odd slope", 0, 100, 7, 103},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clearPixels();
    pc::line(r.x1, r.y1, r.x2, r.y2, 12);
    const PixelSet forward = pixelsOf(12);
    const int dx = std::abs(r.x2 - r.x1), dy = std::abs(r.y2 - r.y1);
    const bool xMajor = dx >= dy;
    EXPECT_EQ(forward.size(), size_t(std::max(dx, dy) + 1));
    EXPECT_TRUE(forward.count({r.x1, r.y1}));
    EXPECT_TRUE(forward.count({r.x2, r.y2}));
    // Every pixel lies within half a pixel of the ideal line, measured along the minor axis.
    for (auto [x, y] : forward) {
      const double t = xMajor ? (dx ? double(x - r.x1) / (r.x2 - r.x1) : 0.0)
                              : double(y - r.y1) / (r.y2 - r.y1);
      const double ideal = xMajor ? r.y1 + t * (r.y2 - r.y1) : r.x1 + t * (r.x2 - r.x1);
      EXPECT_LE(std::fabs((xMajor ? y : x) - ideal), 0.5 + 1e-9) << x << "," << y;
    }
    std::set<int> majors;
    for (auto [x, y] : forward) majors.insert(xMajor ? x : y);
    EXPECT_EQ(majors.size(), forward.size()) << "two pixels on one step: " << show(forward);

    clearPixels();
    pc::line(r.x2, r.y2, r.x1, r.y1, 12);
    EXPECT_EQ(pixelsOf(12), forward) << "reversed endpoints set other pixels";
  }
}

// The dash pattern 0xF000: 4 pixels on, 12 off, counted from the first end point given,
// pixels clipped away included; off pixels keep what was there.
TEST_F(Graphics, DashPatternCountsPixelsFromTheFirstEndPoint) {
  struct Row {
    const char* name;
    int x1, y1, x2, y2;
    uint16_t pattern;
    std::function<bool(int x, int y)> expectedOn;
  };
  const Row rows[] = {
      {"grid line 0xF000", 40, 50, 616, 50, 0xF000,
       [](int x, int y) { return y == 50 && x >= 40 && x <= 616 && (x - 40) % 16 < 4; }},
      {"reversed from the right", 616, 60, 40, 60, 0xF000,
       [](int x, int y) { return y == 60 && x >= 40 && x <= 616 && (616 - x) % 16 < 4; }},
      {"vertical", 5, 0, 5, 349, 0xF000,
       [](int x, int y) { return x == 5 && y % 16 < 4; }},
      {"clipped start keeps the count", -6, 70, 100, 70, 0xF000,
       [](int x, int y) { return y == 70 && x <= 100 && (x + 6) % 16 < 4; }},
      {"alternate pixels", 0, 80, 31, 80, 0xAAAA,
       [](int x, int y) { return y == 80 && x <= 31 && x % 2 == 0; }},
      {"solid", 0, 90, 31, 90, 0xFFFF, [](int x, int y) { return y == 90 && x <= 31; }},
      {"empty pattern", 0, 95, 31, 95, 0x0000, [](int, int) { return false; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clearPixels();
    pc::pset(r.x1 + 1, r.y1, 5);  // an off pixel must keep its colour
    pc::line(r.x1, r.y1, r.x2, r.y2, 14, r.pattern);
    int wrong = 0;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool on = at(x, y) == 14;
        if (on != r.expectedOn(x, y) && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
    if (r.x1 + 1 >= 0 && !r.expectedOn(r.x1 + 1, r.y1)) {
      EXPECT_EQ(at(r.x1 + 1, r.y1), 5);
    }
  }
}

TEST_F(Graphics, BoxesAndFilledBoxesInAnyCornerOrder) {
  struct Row {
    const char* name;
    int x1, y1, x2, y2;
  };
  for (const Row& r : {Row{"corners top left first", 10, 20, 30, 25},
                       Row{"corners bottom right first", 30, 25, 10, 20},
                       Row{"one pixel wide", 50, 5, 50, 15}}) {
    SCOPED_TRACE(r.name);
    const int l = std::min(r.x1, r.x2), rt = std::max(r.x1, r.x2);
    const int t = std::min(r.y1, r.y2), b = std::max(r.y1, r.y2);
    clearPixels();
    pc::box(r.x1, r.y1, r.x2, r.y2, 9);
    PixelSet outline;
    for (int x = l; x <= rt; ++x) outline.insert({x, t}), outline.insert({x, b});
    for (int y = t; y <= b; ++y) outline.insert({l, y}), outline.insert({rt, y});
    EXPECT_EQ(pixelsOf(9), outline);

    clearPixels();
    pc::filledBox(r.x1, r.y1, r.x2, r.y2, 4);
    const PixelSet filled = pixelsOf(4);
    EXPECT_EQ(filled.size(), size_t((rt - l + 1) * (b - t + 1)));
    EXPECT_EQ(nonZeroPixels(), filled);
    const Bounds bb = boundsOf(filled);
    EXPECT_EQ(bb.left, l);
    EXPECT_EQ(bb.right, rt);
    EXPECT_EQ(bb.top, t);
    EXPECT_EQ(bb.bottom, b);
  }
  // A dashed box: each side starts the pattern at its first corner.
  clearPixels();
  pc::box(100, 100, 140, 120, 2, 0xF000);
  EXPECT_EQ(at(100, 100), 2);
  EXPECT_EQ(at(140, 100), 2) << "the right side starts on";
  EXPECT_EQ(at(100, 120), 2) << "the bottom starts on";
  EXPECT_EQ(at(140, 120), 0) << "the bottom's pixel 40 and the right side's pixel 20 are off";
  for (int x = 101; x < 140; ++x) {
    const bool on = (x - 100) % 16 < 4;
    EXPECT_EQ(at(x, 100) == 2, on) << "top x=" << x;
    EXPECT_EQ(at(x, 120) == 2, on) << "bottom x=" << x;
  }
  for (int y = 101; y < 120; ++y) {
    const bool on = (y - 100) % 16 < 4;
    EXPECT_EQ(at(100, y) == 2, on) << "left y=" << y;
    EXPECT_EQ(at(140, y) == 2, on) << "right y=" << y;
  }
}

// Circles and ellipses: the radius in x and y, symmetry about both axes, a closed outline.
TEST_F(Graphics, CirclesHaveTheirRadiiAndAreSymmetric) {
  struct Row {
    const char* name;
    int radius;
    double aspect;
    int rx, ry;
  };
  const Row rows[] = {
      {"square pixels", 30, 1.0, 30, 30},
      {"aspect 0.5", 40, 0.5, 40, 20},
      {"aspect 2: r is the vertical radius", 40, 2.0, 20, 40},
      {"aspect 3/7 (emblem disc)", 21, 3.0 / 7.0, 21, 9},
      {"aspect 0.25 (planet ring)", 24, 0.25, 24, 6},
      {"aspect 0.4285714 (orbit of the dot)", 90, 0.4285714, 90, 39},
      {"screen default 4/3*350/640", 48, 0.0, 48, 35},
      {"radius 0 is a point", 0, 1.0, 0, 0},
  };
  const int cx = 320, cy = 175;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clearPixels();
    pc::circle(cx, cy, r.radius, 11, pc::fullCircleStart, pc::fullCircleEnd, r.aspect);
    const PixelSet s = pixelsOf(11);
    const Bounds b = boundsOf(s);
    EXPECT_EQ(b.left, cx - r.rx);
    EXPECT_EQ(b.right, cx + r.rx);
    EXPECT_EQ(b.top, cy - r.ry);
    EXPECT_EQ(b.bottom, cy + r.ry);
    for (auto [x, y] : s) {
      EXPECT_TRUE(s.count({2 * cx - x, y})) << "no mirror in x of " << x << "," << y;
      EXPECT_TRUE(s.count({x, 2 * cy - y})) << "no mirror in y of " << x << "," << y;
    }
    // Closed: every pixel of the outline has a neighbour (8-connected) on either side,
    // i.e. at least two neighbours, unless the figure is a point or a line.
    if (r.rx > 1 && r.ry > 1)
      for (auto [x, y] : s) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) n += (dx || dy) && s.count({x + dx, y + dy});
        EXPECT_GE(n, 2) << "loose end at " << x << "," << y;
      }
  }
}

// Arcs: counter-clockwise from start to end, in their quadrants; negative angles add the
// radius lines; equal start and end angles set about one pixel.
TEST_F(Graphics, ArcsStayBetweenTheirAngles) {
  struct Row {
    const char* name;
    double start, end;
    std::function<bool(int dx, int dyUp)> allowed;  // relative to the centre, y upwards
    std::vector<Pixel> mustHave;                     // (dx, dyUp)
  };
  const int r = 40;
  const Row rows[] = {
      {"first quadrant", 0, pi / 2, [](int dx, int dy) { return dx >= 0 && dy >= 0; },
       {{r, 0}, {0, r}}},
      {"second quadrant", pi / 2, pi, [](int dx, int dy) { return dx <= 0 && dy >= 0; },
       {{0, r}, {-r, 0}}},
      {"third quadrant", pi, 3 * pi / 2, [](int dx, int dy) { return dx <= 0 && dy <= 0; },
       {{-r, 0}, {0, -r}}},
      {"fourth quadrant", 3 * pi / 2, 2 * pi, [](int dx, int dy) { return dx >= 0 && dy <= 0; },
       {{0, -r}, {r, 0}}},
      {"through zero when end < start", 3 * pi / 2, pi / 2,
       [](int dx, int) { return dx >= 0; }, {{0, -r}, {r, 0}, {0, r}}},
      {"upper half", 0, pi, [](int, int dy) { return dy >= 0; }, {{r, 0}, {0, r}, {-r, 0}}},
  };
  const int cx = 200, cy = 150;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clearPixels();
    pc::circle(cx, cy, r, 10, row.start, row.end, 1.0);
    const PixelSet s = pixelsOf(10);
    EXPECT_GT(s.size(), size_t(r));
    for (auto [x, y] : s) EXPECT_TRUE(row.allowed(x - cx, cy - y)) << "stray " << x << "," << y;
    for (auto [dx, dy] : row.mustHave) EXPECT_TRUE(s.count({cx + dx, cy - dy})) << dx << "," << dy;
  }

  // Negative angles: the arc from pi/2 to pi with both radius lines.
  clearPixels();
  pc::circle(cx, cy, r, 10, -pi / 2, -pi, 1.0);
  for (int k = 0; k <= r; ++k) {
    EXPECT_EQ(at(cx, cy - k), 10) << "radius line up, k=" << k;
    EXPECT_EQ(at(cx - k, cy), 10) << "radius line left, k=" << k;
  }
  EXPECT_EQ(at(cx + r, cy), 0);
  EXPECT_EQ(at(cx, cy + r), 0);

  // Equal start and end: the creeping dot of the welcome animation, on the ellipse of
  // radius 90 and aspect 0.4285714 around (100, 60).
  for (double a : {0.0, 0.00001, 0.7, 2.0, 3.14159, 4.5, 6.27}) {
    SCOPED_TRACE(a);
    clearPixels();
    pc::circle(100, 60, 90, 8, a, a, 0.4285714);
    const PixelSet dot = pixelsOf(8);
    ASSERT_GE(dot.size(), 1u);
    EXPECT_LE(dot.size(), 2u) << show(dot);
    const double ex = 100 + 90 * std::cos(a), ey = 60 - 90 * 0.4285714 * std::sin(a);
    for (auto [x, y] : dot) {
      EXPECT_LE(std::fabs(x - ex), 1.0) << show(dot);
      EXPECT_LE(std::fabs(y - ey), 1.0) << show(dot);
    }
  }
}

// Flood fill: the inside of a closed figure, up to the border colour, over other colours,
// and a fill of an area that is already filled ends.
TEST_F(Graphics, PaintFillsUpToTheBorderColour) {
  // Inside a circle, not outside.
  pc::circle(320, 175, 60, 9, pc::fullCircleStart, pc::fullCircleEnd, 3.0 / 7.0);
  const PixelSet outline = pixelsOf(9);
  pc::paint(320, 175, 9, 9);
  const PixelSet disc = pixelsOf(9);
  EXPECT_GT(disc.size(), outline.size());
  const Bounds b = boundsOf(disc);
  EXPECT_EQ(b.left, 260);
  EXPECT_EQ(b.right, 380);
  EXPECT_EQ(b.top, 175 - 26);
  EXPECT_EQ(b.bottom, 175 + 26);
  EXPECT_EQ(disc.size(), nonZeroPixels().size()) << "the fill leaked out of the circle";
  // Every row of the disc is one unbroken run.
  for (int y = b.top; y <= b.bottom; ++y) {
    int first = -1, last = -1, count = 0;
    for (int x = 0; x < 640; ++x)
      if (at(x, y) == 9) (first < 0 ? first : last) = x, last = x, ++count;
    EXPECT_EQ(count, last - first + 1) << "row " << y;
  }

  // A border of another colour: the fill stops there and paints over other colours.
  clearPixels();
  pc::box(100, 100, 200, 150, 4);
  pc::pset(150, 120, 7);
  pc::line(101, 130, 199, 130, 13);  // a line of another colour inside is painted over
  pc::paint(120, 110, 2, 4);
  EXPECT_EQ(pixelsOf(2).size(), size_t(99 * 49));
  EXPECT_EQ(pixelsOf(4).size(), size_t(2 * 101 + 2 * 49));
  EXPECT_EQ(at(150, 120), 2);
  EXPECT_EQ(at(99, 110), 0);
  EXPECT_EQ(at(201, 110), 0);

  // The same fill again, and a fill of the whole screen twice: both end, nothing changes.
  const std::vector<uint8_t> before = pc::screenModel().pixels;
  pc::paint(120, 110, 2, 4);
  EXPECT_EQ(pc::screenModel().pixels, before);
  pc::paint(0, 0, 3, 15);
  EXPECT_EQ(pixelsOf(3).size(), size_t(640 * 350));
  pc::paint(639, 349, 3, 5);
  EXPECT_EQ(pixelsOf(3).size(), size_t(640 * 350));

  // Starting on the border colour, or outside the screen: nothing.
  clearPixels();
  pc::box(10, 10, 20, 20, 6);
  pc::paint(10, 15, 1, 6);
  pc::paint(-5, 700, 1, 6);
  EXPECT_EQ(pixelsOf(1).size(), 0u);

  // A gap in the border lets the fill through (4-connected): a box with one pixel missing.
  clearPixels();
  pc::box(300, 300, 320, 320, 6);
  pc::pset(320, 310, 0);
  pc::paint(310, 310, 1, 6);
  EXPECT_EQ(at(330, 310), 1);
  // ...but a diagonal (8-connected) outline holds.
  clearPixels();
  pc::line(400, 200, 420, 220, 6);
  pc::line(420, 220, 400, 240, 6);
  pc::line(400, 240, 380, 220, 6);
  pc::line(380, 220, 400, 200, 6);
  pc::paint(400, 220, 1, 6);
  EXPECT_EQ(at(400, 220), 1);
  EXPECT_EQ(at(400, 199), 0);
  EXPECT_EQ(at(370, 220), 0);
}

TEST_F(Graphics, PaletteDefaultsChangesAndBackground) {
  const int ega[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int a = 0; a < 16; ++a) EXPECT_EQ(pc::screenModel().palette[a], ega[a]) << a;
  pc::palette(3, 36);
  pc::palette(16, 5);   // no such attribute: ignored
  pc::palette(-1, 5);   // ignored
  pc::palette(4, 100);  // the colour number keeps its six bits
  EXPECT_EQ(pc::screenModel().palette[3], 36);
  EXPECT_EQ(pc::screenModel().palette[4], 100 & 63);
  pc::palette(3, -1);  // back to the default
  EXPECT_EQ(pc::screenModel().palette[3], 3);
  pc::palette(5, 9);
  pc::paletteReset();
  EXPECT_EQ(pc::screenModel().palette[5], 5);

  // color(f, b) on the graphics screen: palette entry 0 takes the EGA colour of b.
  pc::color(7, 1);
  EXPECT_EQ(pc::screenModel().palette[0], 1);
  pc::color(7, 6);
  EXPECT_EQ(pc::screenModel().palette[0], 20);
  EXPECT_EQ(pc::attributeRgb(pc::screenModel(), 0), 0xAA5500u);

  pc::screenMode(pc::ScreenMode::cga320x200);
  const int cga[4] = {0, 59, 61, 63};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(pc::screenModel().palette[a], cga[a]) << a;
  pc::palette(4, 1);  // the four-colour screen has attributes 0..3 only
  EXPECT_EQ(pc::screenModel().palette[4], pc::defaultPaletteEntry(pc::ScreenMode::cga320x200, 4));
  pc::pset(0, 0, 7);  // colours are reduced to the mode's attributes
  EXPECT_EQ(pc::pointColour(0, 0), 3);
}

TEST(Colours, EgaNumbersAndTextColoursAsRgb) {
  struct Row {
    int ega;
    uint32_t rgb;
  };
  for (const Row& r : {Row{0, 0x000000}, Row{1, 0x0000AA}, Row{7, 0xAAAAAA}, Row{20, 0xAA5500},
                       Row{56, 0x555555}, Row{59, 0x55FFFF}, Row{61, 0xFF55FF}, Row{63, 0xFFFFFF},
                       Row{36, 0xFF0000}, Row{64 + 2, 0x00AA00}})
    EXPECT_EQ(pc::egaColourRgb(r.ega), r.rgb) << "EGA colour " << r.ega;
  const uint32_t text[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(pc::textColourRgb(c), text[c]) << "text colour " << c;
  EXPECT_EQ(pc::textColourRgb(16 + 4), text[4]) << "blinking colours show their base colour";
}

// The viewport: coordinates relative to its corner, everything clipped to it.
TEST_F(Graphics, ViewportMovesTheOriginAndClips) {
  pc::view(199, 149, 100, 50);  // corners in any order
  const pc::Viewport v = pc::screenModel().view;
  EXPECT_TRUE(v.set);
  EXPECT_EQ(v.x1, 100);
  EXPECT_EQ(v.y1, 50);
  EXPECT_EQ(v.x2, 199);
  EXPECT_EQ(v.y2, 149);

  pc::pset(0, 0, 5);
  EXPECT_EQ(at(100, 50), 5);
  EXPECT_EQ(pc::pointColour(0, 0), 5);
  EXPECT_EQ(pc::pointColour(-1, 0), -1);
  EXPECT_EQ(pc::pointColour(100, 0), -1);
  pc::pset(100, 0, 5);  // screen x 200: outside the viewport
  pc::pset(-1, 5, 5);
  EXPECT_EQ(at(200, 50), 0);
  EXPECT_EQ(at(99, 55), 0);

  clearPixels();
  pc::filledBox(-1000, -1000, 1000, 1000, 3);
  EXPECT_EQ(pixelsOf(3).size(), size_t(100 * 100));
  Bounds b = boundsOf(pixelsOf(3));
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.top, 50);
  EXPECT_EQ(b.right, 199);
  EXPECT_EQ(b.bottom, 149);

  clearPixels();
  pc::line(-50, 20, 500, 20, 6);
  EXPECT_EQ(pixelsOf(6).size(), 100u);
  EXPECT_EQ(at(150, 70), 6);  // y 20 in the view is screen y 70
  pc::circle(50, 50, 80, 7, pc::fullCircleStart, pc::fullCircleEnd, 1.0);  // around the view
  pc::paint(50, 50, 1, 7);
  for (auto [x, y] : nonZeroPixels()) {
    EXPECT_GE(x, 100);
    EXPECT_LE(x, 199);
    EXPECT_GE(y, 50);
    EXPECT_LE(y, 149);
  }
  EXPECT_EQ(pixelsOf(1).size(), size_t(100 * 100)) << "the fill covers the view up to its edges";

  // The meteor's viewport of the welcome animation.
  pc::view(300, 1, 630, 250);
  clearPixels();
  pc::line(150, 50, 160, 60, 11);
  EXPECT_EQ(at(450, 51), 11);
  EXPECT_EQ(at(460, 61), 11);

  pc::viewReset();
  EXPECT_FALSE(pc::screenModel().view.set);
  pc::pset(0, 0, 9);
  EXPECT_EQ(at(0, 0), 9);
  pc::view(-100, -100, 5000, 5000);  // clamped to the screen
  EXPECT_EQ(pc::screenModel().view.x1, 0);
  EXPECT_EQ(pc::screenModel().view.y2, 349);
  pc::screenMode(pc::ScreenMode::ega640x350);
  EXPECT_FALSE(pc::screenModel().view.set) << "a mode set removes the viewport";
}

// Wild coordinates: nothing is written outside the viewport, nothing takes long.
TEST_F(Graphics, WildCoordinatesAreClipped) {
  struct Row {
    const char* name;
    std::function<void()> draw;
  };
  const int big = INT_MAX, small = INT_MIN;
  const Row rows[] = {
      {"pset", [&] { pc::pset(big, small, 15); }},
      {"line corner to corner", [&] { pc::line(small, small, big, big, 15); }},
      {"line across", [&] { pc::line(small, 40, big, 40, 15, 0xF000); }},
      {"line steep", [&] { pc::line(30, small, 31, big, 15); }},
      {"line outside", [&] { pc::line(big, big, big - 5, small, 15); }},
      {"box", [&] { pc::box(small, small, big, big, 15); }},
      {"box around", [&] { pc::box(-10, -10, 500, 500, 15); }},
      {"filled box", [&] { pc::filledBox(small, small, big, big, 15); }},
      {"huge circle", [&] { pc::circle(0, 0, big, 15); }},
      {"huge circle far away", [&] { pc::circle(small, big, big, 15, 1.0, 2.0, 0.0); }},
      {"flat circle", [&] { pc::circle(50, 50, big, 15, 0.0, 6.28, 1e-9); }},
      {"tall circle", [&] { pc::circle(50, 50, big, 15, -1.0, -5.0, 1e9); }},
      {"nan angles and aspect", [&] { pc::circle(50, 50, 30, 15, NAN, INFINITY, NAN); }},
      {"huge angles", [&] { pc::circle(50, 50, 30, 15, 1e300, -1e300, 1.0); }},
      {"negative radius", [&] { pc::circle(50, 50, -5, 15); }},
      {"paint outside", [&] { pc::paint(big, small, 15, 1); }},
      {"paint inside", [&] { pc::paint(10, 10, 15, 1); }},
      {"wild colours", [&] { pc::line(0, 0, 20, 20, big); pc::pset(3, 3, small); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    pc::screenMode(pc::ScreenMode::ega640x350);
    pc::view(200, 100, 299, 199);
    r.draw();
    EXPECT_EQ(pc::screenModel().pixels.size(), size_t(640 * 350));
    for (auto [x, y] : nonZeroPixels()) {
      ASSERT_TRUE(x >= 200 && x <= 299 && y >= 100 && y <= 199) << "outside at " << x << "," << y;
    }
    // The same without a viewport, at the screen's edges.
    pc::viewReset();
    r.draw();
    EXPECT_EQ(pc::screenModel().pixels.size(), size_t(640 * 350));
  }
}

// Text on the graphics screens: the glyph of the font in the cell of its row and column.
TEST_F(Graphics, TextIsDrawnIntoItsCell) {
  struct Row {
    pc::ScreenMode mode;
    int row, col, fg;
    unsigned char ch;
    int expectedFg;
  };
  for (const Row& r : {Row{pc::ScreenMode::ega640x350, 3, 5, 14, 'A', 14},
                       Row{pc::ScreenMode::ega640x350, 25, 80, 15, 'g', 15},
                       Row{pc::ScreenMode::ega640x350, 1, 1, 31, 219, 15},
                       Row{pc::ScreenMode::cga320x200, 25, 40, 7, '#', 3},
                       Row{pc::ScreenMode::cga320x200, 12, 20, 1, 'W', 1},
                       Row{pc::ScreenMode::cga320x200, 2, 2, 4, 'x', 3}}) {
    SCOPED_TRACE(std::string(1, char(r.ch)) + " at row " + std::to_string(r.row));
    pc::screenMode(r.mode);
    // Pixels of a figure under the cell are replaced by the cell's box.
    pc::filledBox(0, 0, 639, 349, 2);
    pc::locate(r.row, r.col);
    pc::color(r.fg, 0);
    pc::print(std::string(1, char(r.ch)));
    const pc::ScreenModel& m = pc::screenModel();
    const int w = pc::cellWidth(m), h = pc::cellHeight(m);
    const int x0 = (r.col - 1) * w, y0 = (r.row - 1) * h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t bits = h == 8 ? pc::font8x8[r.ch][y] : pc::font8x14[r.ch][y];
        const int expected = (bits & (0x80 >> x)) ? r.expectedFg : 0;
        EXPECT_EQ(at(x0 + x, y0 + y), expected) << "cell pixel " << x << "," << y;
      }
    // Around the cell the figure is untouched.
    if (x0 > 0) {
      EXPECT_EQ(at(x0 - 1, y0), 2);
    }
    if (x0 + w < m.width) {
      EXPECT_EQ(at(x0 + w, y0), 2);
    }
    if (y0 + h < m.height) {
      EXPECT_EQ(at(x0, y0 + h), 2);
    }
  }
}

// Line characters printed next to each other make one unbroken line of pixels, on the
// row and column where the font draws its lines.
int firstLitRow(const uint8_t (&glyph)[14]) {
  for (int y = 0; y < 14; ++y)
    if (glyph[y]) return y;
  return -1;
}
int firstLitColumn(uint8_t row) {
  for (int x = 0; x < 8; ++x)
    if (row & (0x80 >> x)) return x;
  return -1;
}

TEST_F(Graphics, BoxCharactersJoinOnTheScreen) {
  const int lineRow = firstLitRow(pc::font8x14[0xC4]);         // of ─
  const int lineColumn = firstLitColumn(pc::font8x14[0xB3][0]);  // of │
  const int doubleRow = firstLitRow(pc::font8x14[0xCD]);       // upper line of ═
  ASSERT_GE(lineRow, 0);
  ASSERT_GE(lineColumn, 0);
  ASSERT_GE(doubleRow, 0);
  pc::color(15, 0);
  pc::locate(5, 10);
  pc::print("\xC4\xC4\xC4\xC5\xC4");  // ─ ─ ─ ┼ ─
  for (int x = 9 * 8; x < 14 * 8; ++x) EXPECT_EQ(at(x, 4 * 14 + lineRow), 15) << "x=" << x;
  for (int row = 6; row <= 8; ++row) {
    pc::locate(row, 13);
    pc::print("\xB3");  // │ under the ┼
  }
  for (int y = 4 * 14; y < 8 * 14; ++y)
    EXPECT_EQ(at(12 * 8 + lineColumn, y), 15) << "y=" << y;
  pc::locate(10, 1);
  pc::print("\xCD\xCD\xCB\xCD");  // ═ ═ ╦ ═
  for (int x = 0; x < 32; ++x) EXPECT_EQ(at(x, 9 * 14 + doubleRow), 15) << "upper line x=" << x;
}

TEST_F(Graphics, TextScrollsThePixelsUpOneRow) {
  pc::color(15, 0);
  pc::locate(24, 1);
  pc::print("T");
  pc::locate(25, 1);
  pc::print("B");
  pc::pset(639, 349, 4);  // a figure in the last row goes with the text
  std::vector<uint8_t> before = pc::screenModel().pixels;
  pc::printLine();  // at the bottom row: the screen scrolls
  EXPECT_EQ(pc::textAt(24, 1, 1), "B");
  const pc::ScreenModel& m = pc::screenModel();
  for (int y = 0; y < 350 - 14; ++y)
    for (int x = 0; x < 640; x += 1)
      if (at(x, y) != before[size_t(y + 14) * 640 + size_t(x)]) {
        ADD_FAILURE() << "pixel " << x << "," << y << " did not move up";
        return;
      }
  for (int y = 350 - 14; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(at(x, y), 0) << "last row not cleared";
  EXPECT_EQ(at(639, 349 - 14), 4);
  EXPECT_EQ(m.pixels.size(), size_t(640 * 350));

  pc::screenMode(pc::ScreenMode::cga320x200);
  pc::pset(0, 199, 2);
  pc::pset(0, 7, 1);  // the first text row leaves the screen
  pc::framebufferScrollText(pc::screenModel());
  EXPECT_EQ(at(0, 191), 2);
  EXPECT_EQ(at(0, 199), 0);
  EXPECT_EQ(pixelsOf(1).size(), 0u);
}

TEST_F(Graphics, ClearAndModeSetEmptyTheBuffer) {
  pc::filledBox(0, 0, 639, 349, 7);
  pc::palette(1, 4);
  pc::view(10, 10, 20, 20);
  pc::cls();
  EXPECT_EQ(nonZeroPixels().size(), 0u);
  pc::filledBox(0, 0, 639, 349, 7);
  pc::screenMode(pc::ScreenMode::ega640x350);
  EXPECT_EQ(nonZeroPixels().size(), 0u);
  EXPECT_EQ(pc::screenModel().palette[1], 1);
  EXPECT_FALSE(pc::screenModel().view.set);
}

TEST_F(Graphics, EveryChangeBumpsTheVersion) {
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"pset", [] { pc::pset(1, 1, 1); }},
      {"line", [] { pc::line(1, 1, 5, 5, 1); }},
      {"box", [] { pc::box(1, 1, 5, 5, 1); }},
      {"filledBox", [] { pc::filledBox(1, 1, 5, 5, 1); }},
      {"circle", [] { pc::circle(50, 50, 5, 1); }},
      {"paint", [] { pc::paint(300, 300, 2, 1); }},
      {"palette", [] { pc::palette(1, 3); }},
      {"paletteReset", [] { pc::paletteReset(); }},
      {"view", [] { pc::view(0, 0, 600, 300); }},
      {"viewReset", [] { pc::viewReset(); }},
  };
  for (const auto& [name, call] : calls) {
    const uint64_t before = pc::screenModel().version;
    call();
    EXPECT_GT(pc::screenModel().version, before) << name;
  }
}

}  // namespace

// The version tells the back ends when to render: an entry loop that prints its "_" and puts
// the cursor back on every poll changes nothing, on the text and the graphics screens; a new
// character, a colour, pixels drawn over a cell and then its text printed again, a scroll and
// a new background each do.
TEST(ScreenVersion, OnlyWhatIsShownChangesIt) {
  for (pc::ScreenMode mode : {pc::ScreenMode::text80, pc::ScreenMode::ega640x350}) {
    SCOPED_TRACE(mode == pc::ScreenMode::text80 ? "text screen" : "EGA screen");
    pc::screenMode(mode);
    pc::color(7, 1);
    pc::locate(8, 35);
    pc::print("_");
    pc::locate(8, 35);
    auto version = [] { return pc::screenModel().version; };
    uint64_t before = version();
    for (int poll = 0; poll < 3; ++poll) {
      pc::color(7);
      pc::print("_");
      pc::locate(8, 35);
    }
    pc::showCursor(true);
    EXPECT_EQ(version(), before) << "the same mark printed again";

    pc::print("K");
    EXPECT_NE(version(), before) << "a new character";
    before = version();
    pc::locate(8, 35);
    pc::color(14);
    pc::print("K");
    EXPECT_NE(version(), before) << "the same character in another colour";

    if (mode != pc::ScreenMode::text80) {
      before = version();
      pc::line(272, 112, 279, 125, 4);  // across the cell of row 9, column 35
      pc::locate(9, 35);
      pc::print(" ");
      EXPECT_NE(version(), before) << "a blank printed over drawn pixels";
      before = version();
      pc::color(7, 2);
      EXPECT_NE(version(), before) << "a new background colour";
    }
    before = version();
    pc::locate(25, 1);
    pc::printLine("");
    EXPECT_NE(version(), before) << "a scroll";
  }
  pc::screenMode(pc::ScreenMode::text80);
}
