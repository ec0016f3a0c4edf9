// The window's picture against the screen model: a glyph cell of the text screen and of the
// graphics screen, blinking cells in both phases, the cursor, the palette, the phases' clock
// and where the picture goes in the window.
#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/framebuffer.h"
#include "platform/screen.h"
#include "platform/window/window_frame.h"

namespace {

using pc::BlinkPhases;
using pc::RgbFrame;

// The first member is the blinking text's phase, the second the cursor's; {true, false} below
// hides only the cursor.
constexpr BlinkPhases bothShown{true, true};
constexpr BlinkPhases bothHidden{false, false};

// The cursor is off so that its underline cannot change the pixels of a cell under test. Tests of
// the cursor switch it on themselves.
pc::ScreenModel textScreen() {
  pc::ScreenModel m;
  m.cursorShown = false;
  return m;
}

pc::Cell cellOf(uint8_t ch, uint8_t fg, uint8_t bg, bool blink = false) {
  pc::Cell c;
  c.ch = ch;
  c.fg = fg;
  c.bg = bg;
  c.blink = blink;
  return c;
}

// Every pixel of text cell (row, col) against the glyph of `ch` in the text-mode font.
void expectTextGlyph(const RgbFrame& f, int row, int col, uint8_t ch, uint32_t fg, uint32_t bg) {
  // Rows and columns count from 1, pixels from 0: cell (3, 5) starts at x = 32 and y = 2 *
  // font.height. The font's height is asked for, not assumed, because the picture's height follows
  // from it.
  const pc::TextFont font = pc::textModeFont();
  for (int y = 0; y < font.height; ++y) {
    // The font holds font.height bytes for each character, one byte a row, with bit 0x80 as the
    // leftmost pixel.
    const uint8_t bits = font.rows[size_t(ch) * size_t(font.height) + size_t(y)];
    for (int x = 0; x < pc::fontWidth; ++x) {
      const uint32_t want = (bits & (0x80 >> x)) ? fg : bg;
      ASSERT_EQ(f.at((col - 1) * 8 + x, (row - 1) * font.height + y), want)
          << "cell " << row << "," << col << " pixel " << x << "," << y;
    }
  }
}

TEST(WindowFrame, TextScreenCellIsItsGlyphInItsColours) {
  pc::ScreenModel m = textScreen();
  m.cell(3, 5) = cellOf('A', 14, 1);
  m.cell(25, 80) = cellOf(0xC9, 15, 4);  // a box corner in the last cell
  RgbFrame f;
  pc::composeFrame(m, bothShown, f);
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 25 * pc::textModeFont().height);
  expectTextGlyph(f, 3, 5, 'A', pc::textColourRgb(14), pc::textColourRgb(1));
  expectTextGlyph(f, 25, 80, 0xC9, pc::textColourRgb(15), pc::textColourRgb(4));
  // A cell nobody wrote is a blank in colour 7 on 0, which also shows that the neighbour at (3, 5)
  // did not spill over.
  expectTextGlyph(f, 3, 6, ' ', pc::textColourRgb(7), pc::textColourRgb(0));
}

TEST(WindowFrame, TextScreenBackgroundKeepsItsThreeBits) {
  pc::ScreenModel m = textScreen();
  m.cell(1, 1) = cellOf(' ', 7, 9);  // 9 is blue with the blink bit of a background
  RgbFrame f;
  pc::composeFrame(m, bothShown, f);
  // Only the low three bits count: 9 & 7 is 1. The cell holds a space, so its corner pixel is pure
  // background.
  EXPECT_EQ(f.at(0, 0), pc::textColourRgb(1));
}

TEST(WindowFrame, BlinkingTextCellInBothPhases) {
  pc::ScreenModel m = textScreen();
  m.cell(10, 20) = cellOf('X', 10, 2, true);
  m.cell(10, 21) = cellOf('Y', 10, 2, false);
  RgbFrame shown, hidden;
  pc::composeFrame(m, bothShown, shown);
  pc::composeFrame(m, {false, true}, hidden);
  const uint32_t fg = pc::textColourRgb(10), bg = pc::textColourRgb(2);
  expectTextGlyph(shown, 10, 20, 'X', fg, bg);
  expectTextGlyph(hidden, 10, 20, ' ', fg, bg);  // only the background
  expectTextGlyph(hidden, 10, 21, 'Y', fg, bg);  // a steady cell stays
  EXPECT_TRUE(pc::showsBlinking(m));
  // This was the only blinking cell, so clearing its flag must turn the answer for the whole
  // screen.
  m.cell(10, 20).blink = false;
  EXPECT_FALSE(pc::showsBlinking(m));
}

TEST(WindowFrame, TextCursorIsAnUnderlineInTheCellsColourThatBlinks) {
  pc::ScreenModel m = textScreen();
  m.cell(5, 7) = cellOf(' ', 14, 1);
  m.cursorRow = 5;
  m.cursorCol = 7;
  m.cursorShown = true;
  const int h = pc::textModeFont().height;
  RgbFrame on, off;
  pc::composeFrame(m, bothShown, on);
  pc::composeFrame(m, {true, false}, off);
  // The top left pixel of cell (5, 7). The cell holds a space, so any foreground pixel in it comes
  // from the cursor.
  const int x = 6 * 8, top = 4 * h;
  for (int y = 0; y < h; ++y) {
    // The underline takes two rows and leaves the cell's last row, h - 1, as background.
    const bool underline = y == h - 3 || y == h - 2;
    EXPECT_EQ(on.at(x + 3, top + y), underline ? pc::textColourRgb(14) : pc::textColourRgb(1)) << y;
    EXPECT_EQ(off.at(x + 3, top + y), pc::textColourRgb(1)) << y;
  }
  m.cursorShown = false;
  EXPECT_FALSE(pc::showsCursor(m));
}

// The idle text screen redraws only the cursor's cell when the cursor blinks: the patched
// picture must be exactly the whole picture composed in the new phase, every pixel, also
// with the cursor on a blinking cell and in the last cell of the screen.
TEST(WindowFrame, CursorCellRedrawnAloneEqualsTheWholePictureInTheNewPhase) {
  // In each row only the cursor's phase differs between `from` and `to`. A change of the text's
  // phase would alter blinking cells elsewhere, which redrawing one cell cannot bring up to date.
  struct Case {
    int row, col;
    bool blinkingCell;
    BlinkPhases from, to;
  } cases[] = {
      {5, 7, false, bothShown, {true, false}},
      {5, 7, false, {true, false}, bothShown},
      {24, 1, true, {false, true}, bothHidden},
      {25, 80, false, bothShown, {true, false}},
  };
  for (const Case& c : cases) {
    pc::ScreenModel m = textScreen();
    m.cell(c.row, c.col) = cellOf('g', 10, 1, c.blinkingCell);
    // A solid block in another colour shows any pixel drawn outside the cursor's cell. Column 1
    // has no left neighbour, so there the block goes into column 2.
    m.cell(c.row, c.col == 1 ? 2 : c.col - 1) = cellOf(0xDB, 12, 4);  // a full block beside it
    m.cursorRow = c.row;
    m.cursorCol = c.col;
    m.cursorShown = true;
    RgbFrame patched, whole;
    pc::composeFrame(m, c.from, patched);
    // The picture passed in must already hold the screen in the old phase, since only the returned
    // area is drawn anew.
    std::optional<pc::CellArea> area = pc::recomposeCursorCell(m, c.to, patched);
    ASSERT_TRUE(area.has_value()) << c.row << "," << c.col;
    EXPECT_EQ(area->x, (c.col - 1) * 8);
    EXPECT_EQ(area->y, (c.row - 1) * pc::textModeFont().height);
    EXPECT_EQ(area->width, 8);
    EXPECT_EQ(area->height, pc::textModeFont().height);
    pc::composeFrame(m, c.to, whole);
    ASSERT_EQ(patched.pixels.size(), whole.pixels.size());
    size_t differing = 0;
    // Differences are counted, so a failure prints one number and not two whole pictures.
    for (size_t i = 0; i < whole.pixels.size(); ++i) differing += patched.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differing, 0u) << "cursor at " << c.row << "," << c.col;
  }
}

TEST(WindowFrame, NoCursorCellToRedrawWithoutACursorOrOnAGraphicsPicture) {
  pc::ScreenModel m = textScreen();
  m.cursorRow = 3;
  m.cursorCol = 3;
  RgbFrame f;
  pc::composeFrame(m, bothShown, f);
  EXPECT_FALSE(pc::recomposeCursorCell(m, bothHidden, f).has_value());  // cursor hidden
  m.cursorShown = true;
  // The model is still the text screen with its cursor on; only the picture is of another kind.
  // The last check repeats the call with the text picture, so the refusal here is due to the
  // picture alone.
  RgbFrame graphicsPicture;
  graphicsPicture.width = 640;
  graphicsPicture.height = 350;
  graphicsPicture.pixels.assign(640 * 350, 0);
  EXPECT_FALSE(pc::recomposeCursorCell(m, bothHidden, graphicsPicture).has_value());
  EXPECT_TRUE(pc::recomposeCursorCell(m, bothHidden, f).has_value());
}

struct WindowGraphicsScreen : ::testing::Test {
  // The drawing calls work on one screen model shared by the whole program. TearDown also runs
  // after a failed ASSERT, so the tests that follow find the text mode again.
  void SetUp() override { pc::screenMode(pc::ScreenMode::ega640x350); }
  void TearDown() override { pc::screenMode(pc::ScreenMode::text80); }
};

TEST_F(WindowGraphicsScreen, EgaCellIsItsGlyphThroughThePalette) {
  pc::color(14, 1);
  pc::printAt(2, 3, "W");
  RgbFrame f;
  pc::composeFrame(pc::screenModel(), bothShown, f);
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 350);
  // The glyph's background is attribute 0 and so goes through palette entry 0, not entry 1. Value
  // 62 is binary 111110 in the EGA's six colour bits: full red and green with a weak blue, which
  // is yellow.
  const uint32_t fg = pc::egaColourRgb(62), bg = pc::egaColourRgb(pc::screenModel().palette[0]);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(f.at(16 + x, 14 + y), (pc::font8x14['W'][y] & (0x80 >> x)) ? fg : bg) << x << "," << y;
}

TEST_F(WindowGraphicsScreen, EveryAttributeShowsItsPaletteEntry) {
  pc::ScreenModel& m = pc::screenModel();
  // One byte a pixel, holding the attribute: the first 16 pixels of the top row get attributes 0
  // to 15.
  for (int a = 0; a < 16; ++a) m.pixels[size_t(a)] = uint8_t(a);
  m.palette[3] = 63;   // a palette change shows at once on every pixel of the attribute
  // 20 is binary 010100, strong red and weak green, which gives the 0xAA5500 expected below.
  m.palette[12] = 20;  // brown
  RgbFrame f;
  pc::composeFrame(m, bothShown, f);
  for (int a = 0; a < 16; ++a) EXPECT_EQ(f.at(a, 0), pc::egaColourRgb(m.palette[a])) << a;
  EXPECT_EQ(f.at(3, 0), 0xFFFFFFu);
  EXPECT_EQ(f.at(12, 0), 0xAA5500u);
  EXPECT_EQ(f.at(6, 0), 0xAA5500u);  // the default brown of attribute 6
  EXPECT_EQ(f.at(9, 0), 0x5555FFu);  // light blue
}

TEST_F(WindowGraphicsScreen, CgaScreenHasItsFourColoursAtItsSize) {
  // SetUp has already chosen the EGA mode; this replaces it, and TearDown still goes back to text.
  pc::screenMode(pc::ScreenMode::cga320x200);
  pc::ScreenModel& m = pc::screenModel();
  for (int a = 0; a < 4; ++a) m.pixels[size_t(a)] = uint8_t(a);
  RgbFrame f;
  pc::composeFrame(m, bothShown, f);
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 200);
  EXPECT_EQ(f.at(0, 0), 0x000000u);
  EXPECT_EQ(f.at(1, 0), 0x55FFFFu);  // light cyan
  EXPECT_EQ(f.at(2, 0), 0xFF55FFu);  // light magenta
  EXPECT_EQ(f.at(3, 0), 0xFFFFFFu);
}

TEST_F(WindowGraphicsScreen, BlinkingCellHidesItsGlyphInTheHiddenPhaseOnly) {
  pc::color(15, 0);
  pc::printAt(4, 10, "B");
  pc::printAt(4, 11, "C");
  pc::screenModel().cell(4, 10).blink = true;
  RgbFrame shown, hidden;
  pc::composeFrame(pc::screenModel(), bothShown, shown);
  pc::composeFrame(pc::screenModel(), bothHidden, hidden);
  const uint32_t white = pc::egaColourRgb(63), black = pc::egaColourRgb(0);
  int lit = 0;
  // Cell (4, 10) covers y from 3 * 14 = 42 and x from 9 * 8 = 72; its steady neighbour begins at x
  // = 80.
  for (int y = 42; y < 56; ++y)
    for (int x = 72; x < 80; ++x) {
      lit += shown.at(x, y) == white;
      EXPECT_EQ(hidden.at(x, y), black) << x << "," << y;
    }
  // Without a lit pixel in the shown phase, the all-black check of the hidden phase would prove
  // nothing.
  EXPECT_GT(lit, 0);
  for (int y = 42; y < 56; ++y)
    for (int x = 80; x < 88; ++x) EXPECT_EQ(hidden.at(x, y), shown.at(x, y));
}

TEST_F(WindowGraphicsScreen, NoCursorOnAWindowGraphicsScreen) {
  // The flag is set on purpose, so the refusal can come only from the graphics mode.
  pc::screenModel().cursorShown = true;
  EXPECT_FALSE(pc::showsCursor(pc::screenModel()));
}

TEST(WindowFrame, BlinkPhasesChangeAtTheirHalfPeriods) {
  // The rows stand on the edges: one microsecond before a half period ends the old phase still
  // holds, and at the edge the new one begins. The rate checked at the end puts the text's half
  // period near 228,300 microseconds.
  struct Case {
    int64_t at;
    bool text, cursor;
  } cases[] = {
      {0, true, true},
      {pc::cursorHalfPeriodMicros - 1, true, true},
      {pc::cursorHalfPeriodMicros, true, false},
      {2 * pc::cursorHalfPeriodMicros - 1, true, false},
      {pc::blinkHalfPeriodMicros, false, true},
      {2 * pc::blinkHalfPeriodMicros, true, true},
  };
  for (const Case& c : cases) {
    // The phases follow from the time passed in, so nothing here has to wait.
    BlinkPhases p = pc::blinkPhasesAt(c.at);
    EXPECT_EQ(p.textVisible, c.text) << c.at;
    EXPECT_EQ(p.cursorVisible, c.cursor) << c.at;
  }
  // The old rate: some 2.2 blinks a second.
  EXPECT_NEAR(1e6 / (2.0 * pc::blinkHalfPeriodMicros), 2.19, 0.01);
}

TEST(WindowLayout, WholeScaleOfTheDesktop) {
  // The scale is the smaller of width / 640 and height / 480, rounded down but at least 1.
  // 1920x1080 gives 3 and 2, so 2; 1280x959 misses the second step by one line; 600x400 stays at 1
  // though the window is larger than that desktop.
  struct Case {
    int w, h, scale;
  } cases[] = {{1024, 768, 1}, {800, 600, 1}, {600, 400, 1}, {1280, 959, 1},
               {1280, 960, 2}, {1920, 1080, 2}, {2560, 1440, 3}, {3840, 2160, 4}};
  for (const Case& c : cases) {
    pc::WindowLayout l = pc::layoutForDesktop(c.w, c.h);
    EXPECT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(l.width, 640 * c.scale);
    EXPECT_EQ(l.height, 480 * c.scale);
  }
}

TEST(WindowLayout, PictureIsCentredAt4To3) {
  // A window with room for 640x480 gets the largest whole multiple, a smaller one the largest 4:3
  // picture that fits; what is left over is halved. 1300x1000 takes 1280x960 at (10, 20). 600x300
  // is bound by its height: 300 * 4 / 3 is 400 wide, leaving 100 on each side.
  struct Case {
    int w, h;
    pc::PictureRect want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},
      {1000, 800, {180, 160, 640, 480}}, {1300, 1000, {10, 20, 1280, 960}},
      {320, 480, {0, 120, 320, 240}},   {600, 300, {100, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    pc::PictureRect r = pc::pictureRect(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(r.height, c.want.height) << c.w << "x" << c.h;
  }
}

}  // namespace
