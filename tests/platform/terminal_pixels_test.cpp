// What a terminal shows for the pixels of a graphics screen: one character a blank cell,
// chosen by the shape of the lit pixels, in the text colour nearest to theirs.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/terminal/terminal_pixels.h"

namespace {

// The cell at row 2, column 3 of the 640 x 350 screen: pixels x 16..23, y 14..27.
constexpr int row = 2, col = 3, x0 = 16, y0 = 14, x1 = 23, y1 = 27;

// One drawing and the character expected for it. The drawing is kept as a function because the
// table is built before a test runs, and pixels can be set only once the graphics mode is on.
struct ShapeCase {
  const char* what;
  std::function<void()> draw;
  int ch;  // code page 437
  int fg;
};

// The screen is state shared by the whole program, so each case enters the graphics mode anew and
// goes back to text mode afterwards, even when a check has failed.
class TerminalPixels : public testing::TestWithParam<ShapeCase> {
 protected:
  void SetUp() override { pc::screenMode(pc::ScreenMode::ega640x350); }
  void TearDown() override { pc::screenMode(pc::ScreenMode::text80); }
};

TEST_P(TerminalPixels, ShapeAndColourOfTheCell) {
  GetParam().draw();
  const pc::Cell cell = pc::pixelCell(pc::screenModel(), row, col);
  EXPECT_EQ(int(cell.ch), GetParam().ch);
  // A blank shows no text colour, so the 7 given in the blank cases is not compared.
  if (GetParam().ch != ' ') {
    EXPECT_EQ(int(cell.fg), GetParam().fg);
  }
  EXPECT_EQ(int(cell.bg), 0);
}

// A cell is 8 by 14 pixels, so a half is 7 rows or 4 columns. The lines run past the cell on both
// sides, as a longer drawing would, and only the part inside decides the character.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TerminalPixels,
    testing::Values(
        ShapeCase{"nothing drawn", [] {}, ' ', 7},
        ShapeCase{"pixels of the next cell only", [] { pc::filledBox(x1 + 1, y0, x1 + 8, y1, 15); }, ' ', 7},
        ShapeCase{"a two-pixel star", [] { pc::line(x0 + 3, y0 + 5, x0 + 4, y0 + 5, 7); }, 250, 7},
        ShapeCase{"the whole cell", [] { pc::filledBox(x0, y0, x1, y1, 14); }, 219, 14},
        ShapeCase{"the upper half", [] { pc::filledBox(x0, y0, x1, y0 + 6, 12); }, 223, 12},
        ShapeCase{"the lower half", [] { pc::filledBox(x0, y0 + 7, x1, y1, 12); }, 220, 12},
        ShapeCase{"the left half", [] { pc::filledBox(x0, y0, x0 + 3, y1, 2); }, 221, 2},
        ShapeCase{"the right half", [] { pc::filledBox(x0 + 4, y0, x1, y1, 2); }, 222, 2},
        ShapeCase{"a horizontal line across", [] { pc::line(x0 - 8, y0 + 6, x1 + 8, y0 + 6, 11); }, 196, 11},
        ShapeCase{"a vertical line down", [] { pc::line(x0 + 4, y0 - 14, x0 + 4, y1 + 14, 10); }, 179, 10},
        ShapeCase{"two stars one above the other", [] {
                    // The lit pixels span 11 of the 14 rows, but nearly all rows between are dark;
                    // the result must be a dot, not a vertical line.
                    pc::line(x0 + 3, y0 + 1, x0 + 4, y0 + 1, 7);
                    pc::line(x0 + 3, y0 + 11, x0 + 4, y0 + 11, 7);
                  }, 250, 7},
        ShapeCase{"the commonest colour wins", [] {
                    // One of the 112 pixels has another colour. It still counts as lit, so the
                    // block stays whole, and 111 against 1 decides the colour.
                    pc::filledBox(x0, y0, x1, y1, 9);
                    pc::pset(x0, y0, 4);
                  }, 219, 9},
        ShapeCase{"a colour turned black by the palette is dark", [] {
                    // The palette changes after the drawing: the pixels keep number 5, and what
                    // that number shows now is what counts.
                    pc::filledBox(x0, y0, x1, y1, 5);
                    pc::palette(5, 0);
                  }, ' ', 7},
        ShapeCase{"a colour changed by the palette shows its new colour", [] {
                    pc::filledBox(x0, y0, x1, y1, 5);
                    pc::palette(5, 62);  // bright yellow
                  }, 219, 14}),
    [](const testing::TestParamInfo<ShapeCase>& info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "a two-pixel
      // star" becomes "atwopixelstar". The descriptions must still differ once stripped. The cast
      // matters because isalnum is undefined for negative values.
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// The fixture is not used here, so the test sets and restores the mode itself. Its checks are
// non-fatal, which lets the last line run after a failure too. The box covers x 8 to 15 and y 0 to
// 7, exactly one cell, so the cell below must stay blank.
TEST(TerminalPixelsCga, CellsAreEightByEightInTheFourColours) {
  pc::screenMode(pc::ScreenMode::cga320x200);
  pc::filledBox(8, 0, 15, 7, 1);  // row 1, column 2: cyan of the default palette
  EXPECT_EQ(int(pc::pixelCell(pc::screenModel(), 1, 2).ch), 219);
  EXPECT_EQ(int(pc::pixelCell(pc::screenModel(), 1, 2).fg), 11);
  EXPECT_EQ(int(pc::pixelCell(pc::screenModel(), 2, 2).ch), ' ');
  pc::screenMode(pc::ScreenMode::text80);
}

}  // namespace
