// The efficiency chart on the EGA and CGA frame buffers and as a text chart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/efficiency_chart.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

constexpr int curveColour = 14;  // EGA
constexpr int frameColour = 7;
constexpr int cgaCurveColour = 1;
constexpr int cgaFrameColour = 3;

int pixelAt(const pc::ScreenModel& m, int x, int y) { return m.pixels[size_t(y) * size_t(m.width) + size_t(x)]; }
int pixelAt(int x, int y) { return pixelAt(pc::screenModel(), x, y); }

void setPath() {
  g.tableDay = 12;
  g.tableMonth = 8;
  g.tableYear2 = 93;
  g.showerName = "PERSEIDS";
  g.hisLocator = "JO40MM";
  g.pathBearingDeg = 123;
  g.pathElevationDeg = 7;
  g.pathDistanceKm = 456;
}

void setTable(const std::vector<int>& percentBySlot) {
  g.halfHourTable.fill(0);
  for (size_t i = 0; i < percentBySlot.size(); ++i) g.halfHourTable[i] = int16_t(percentBySlot[i]);
}

// The EGA chart on the 640 x 350 screen, as the planning screens leave it (7 on 1).
void drawEga() {
  g.screenType = "VGA";
  pc::screenMode(pc::ScreenMode::ega640x350);
  pc::color(7, 1);
  drawEfficiencyChart();
}

int egaY(int percent) { return std::abs(3 * percent - 320); }

// ---- EGA ----

TEST(EgaChart, ADayWithoutEfficiencyIsAFlatCurveOnTheZeroLine) {
  Scenario s;
  setPath();
  setTable({});
  drawEga();
  for (int x = 40; x <= 616; ++x) EXPECT_EQ(pixelAt(x, 320), curveColour) << "x " << x;
  int offTheLine = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (pixelAt(x, y) == curveColour && y != 320) ++offTheLine;
  EXPECT_EQ(offTheLine, 0);
}

TEST(EgaChart, TheCurveGoesThroughEverySlotAndTheDayClosesAtItsStart) {
  Scenario s;
  setPath();
  std::vector<int> table(48);
  // No value on a grid line (a multiple of 10 %): the dashes are drawn over the curve.
  for (int slot = 0; slot < 48; ++slot) table[size_t(slot)] = (slot * 7) % 90 / 10 * 10 + 4;
  table[0] = 63;
  table[47] = 22;
  setTable(table);
  drawEga();
  for (int slot = 0; slot < 48; ++slot)
    EXPECT_EQ(pixelAt(40 + 12 * slot, egaY(table[size_t(slot)])), curveColour) << "slot " << slot;
  // The last segment: from 23:30 at 22 % to 24:00 at the height of 00:00 (63 %).
  EXPECT_EQ(pixelAt(616, egaY(63)), curveColour);
  EXPECT_EQ(pixelAt(610, (egaY(22) + egaY(63)) / 2), curveColour);
  for (int y = 0; y < 350; ++y)
    for (int x = 617; x < 640; ++x) EXPECT_NE(pixelAt(x, y), curveColour) << x << "," << y;
}

TEST(EgaChart, AFullHourAndAHalfHour) {
  // 100 % is the top of the box, 45 % at 13:00.
  Scenario s;
  setPath();
  std::vector<int> table(48, 0);
  table[26] = 45;
  table[27] = 100;
  setTable(table);
  drawEga();
  EXPECT_EQ(pixelAt(352, 185), curveColour);
  EXPECT_EQ(pixelAt(364, 20), curveColour);
  EXPECT_EQ(pixelAt(376, 320), curveColour);
}

TEST(EgaChart, FrameGridAndLabels) {
  Scenario s;
  setPath();
  setTable(std::vector<int>(48, 95));
  drawEga();
  // The frame box, its corners and sides (the curve runs at 95 %, y 35).
  for (auto [x, y] : {std::pair{40, 20}, {616, 20}, {40, 320}, {616, 320}, {328, 20}, {328, 320}, {40, 170}, {616, 170}})
    EXPECT_EQ(pixelAt(x, y), frameColour) << x << "," << y;
  // Nine dashed lines, every 10 %: four pixels on, twelve off, from x 40.
  std::vector<int> gridRows;
  for (int y = 21; y < 320; ++y)
    if (pixelAt(41, y) == frameColour) gridRows.push_back(y);
  EXPECT_EQ(gridRows, (std::vector<int>{50, 80, 110, 140, 170, 200, 230, 260, 290}));
  for (int y : gridRows) {
    EXPECT_EQ(pixelAt(43, y), frameColour);
    EXPECT_EQ(pixelAt(44, y), 0) << "y " << y;
    EXPECT_EQ(pixelAt(55, y), 0) << "y " << y;
    EXPECT_EQ(pixelAt(56, y), frameColour) << "y " << y;
  }

  EXPECT_SCREEN_TEXT(1, 1, "    COMPUTED TRAIL EFFICIENCY  12 - 8 - 93  PERSEIDS", 7, 1);
  EXPECT_SCREEN_TEXT(2, 1, "100%", 7, 1);
  EXPECT_SCREEN_TEXT(13, 2, "50%", 7, 1);
  EXPECT_SCREEN_TEXT(23, 3, "0%", 7, 1);
  EXPECT_SCREEN_TEXT(24, 6, "0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24Z", 7, 1);
  EXPECT_SCREEN_TEXT(25, 6, "JO40MM  AZ= 123 \xf8  EL= 7 \xf8   456 km", 7, 1);
  EXPECT_EQ(Scenario::text(21, 40, 15), std::string(15, ' ')) << "no predicted peak";
  EXPECT_EQ(pc::screenModel().cursorRow, 24);
  EXPECT_EQ(pc::screenModel().cursorCol, 1);
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::ega640x350);
}

struct PeakCase {
  const char* what;
  int16_t day, month, year;
  bool shown;
};

TEST(EgaChart, ThePredictedPeakIsNamedOnItsDayOnly) {
  const PeakCase cases[] = {
      {"the same day", 12, 8, 93, true},
      {"another day", 13, 8, 93, false},
      {"another month", 12, 9, 93, false},
      {"another year", 12, 8, 94, false},
      {"no prediction", 0, 0, 0, false},
  };
  for (const PeakCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    setPath();
    setTable({});
    g.predictedPeakDay = c.day;
    g.predictedPeakMonth = c.month;
    g.predictedPeakYear = c.year;
    g.predictedPeakTimeText = "0039";
    g.tableYearIsPeakYear = 1;
    drawEga();
    EXPECT_EQ(Scenario::text(21, 40, 23), c.shown ? "shower peaks @ 0039 UTC" : std::string(23, ' '));
  }
  // The peak's year is a full year: a predicted 1993 is named on a table for a typed 93, a
  // predicted 1930 is not named on a table for a typed 30, which is 2030.
  const struct {
    int16_t peakYear, tableYear, typed;
    bool shown;
  } years[] = {{93, 93, 1, true}, {30, 30, 1, false}, {30, 30, 0, true}, {126, 26, 1, true}};
  for (const auto& y : years) {
    SCOPED_TRACE(std::to_string(y.peakYear) + " against " + std::to_string(y.tableYear));
    Scenario s;
    setPath();
    setTable({});
    g.predictedPeakDay = 12;
    g.predictedPeakMonth = 8;
    g.predictedPeakYear = y.peakYear;
    g.predictedPeakTimeText = "0039";
    g.tableYear2 = y.tableYear;
    g.tableYearIsPeakYear = y.typed ? 0 : 1;
    drawEga();
    EXPECT_EQ(Scenario::text(21, 40, 23), y.shown ? "shower peaks @ 0039 UTC" : std::string(23, ' '));
  }
  // A table day of 0 is no match for "no prediction".
  Scenario s;
  setPath();
  g.tableDay = 0;
  g.tableMonth = 0;
  g.tableYear2 = 0;
  drawEga();
  EXPECT_EQ(Scenario::text(21, 40, 15), std::string(15, ' '));
}

// ---- CGA ----

// The CGA chart waits for a key; the last frame shown on the 320 x 200 screen is kept.
struct CgaRun {
  pc::ScreenModel shown;
  Ending ending;
};

CgaRun drawCga(Scenario& s) {
  CgaRun run;
  g.screenType = "CGA";
  pc::screenMode(pc::ScreenMode::text80);
  pc::color(7, 1);
  s.machine.onPresent = [&run](const pc::ScreenModel& m) {
    if (m.mode == pc::ScreenMode::cga320x200) run.shown = m;
  };
  s.machine.keyAt(1, pc::keyChar('x'));
  run.ending = s.run(drawEfficiencyChart);
  return run;
}

std::string cgaText(const pc::ScreenModel& m, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += char(m.cell(row, c).ch);
  return out;
}

int cgaY(int percent) { return int(std::lround(std::fabs(1.6f * float(percent) - 180.0f))); }

TEST(CgaChart, DrawnOnTheSmallScreenUntilAKeyThenTheTextScreenIsBack) {
  Scenario s;
  setPath();
  // Above 3 % and off the grid lines: the hour labels' cells (row 23, y 176 to 183) and the
  // dashes are drawn over the curve.
  std::vector<int> table(48, 5);
  table[10] = 25;
  table[11] = 95;
  table[0] = 51;
  table[47] = 15;
  setTable(table);
  const CgaRun run = drawCga(s);
  ASSERT_EQ(run.ending, Ending::returned) << s.scriptEndReason;
  const pc::ScreenModel& m = run.shown;
  ASSERT_EQ(m.mode, pc::ScreenMode::cga320x200);

  for (int slot = 0; slot < 48; ++slot)
    EXPECT_EQ(pixelAt(m, 20 + 6 * slot, cgaY(table[size_t(slot)])), cgaCurveColour) << "slot " << slot;
  EXPECT_EQ(cgaY(25), 140);
  EXPECT_EQ(cgaY(15), 156);
  EXPECT_EQ(pixelAt(m, 308, cgaY(51)), cgaCurveColour) << "the day closes at x 308 at 00:00's height";
  EXPECT_EQ(pixelAt(m, 305, (cgaY(15) + cgaY(51)) / 2), cgaCurveColour);
  for (auto [x, y] : {std::pair{20, 20}, {308, 20}, {308, 180}, {164, 20}, {20, 100}, {308, 60}})
    EXPECT_EQ(pixelAt(m, x, y), cgaFrameColour) << x << "," << y;
  // Eleven dashed lines from y 20 to 180; the inner nine between the box's top and bottom.
  std::vector<int> gridRows;
  for (int y = 21; y < 180; ++y)
    if (pixelAt(m, 116, y) == cgaFrameColour && pixelAt(m, 120, y) == 0) gridRows.push_back(y);
  EXPECT_EQ(gridRows, (std::vector<int>{36, 52, 68, 84, 100, 116, 132, 148, 164}));
  EXPECT_EQ(pixelAt(m, 24, 20), cgaFrameColour) << "the top line is the box";

  EXPECT_EQ(cgaText(m, 1, 1, 26), "COMPUTED TRAIL EFFICIENCY ");
  EXPECT_EQ(cgaText(m, 2, 1, 3), "100");
  EXPECT_EQ(cgaText(m, 2, 7, 23), "PERSEIDS   12 - 8 - 93 ");
  EXPECT_EQ(cgaText(m, 3, 2, 1), "%");
  EXPECT_EQ(cgaText(m, 13, 1, 2), "50");
  EXPECT_EQ(cgaText(m, 14, 2, 1), "%");
  EXPECT_EQ(cgaText(m, 23, 1, 2), "0%");
  EXPECT_EQ(cgaText(m, 23, 6, 35), "Z 0  2  4  6  8  10 12 14 16 18 20 ");
  EXPECT_EQ(cgaText(m, 25, 1, 35), "JO40MM  AZ= 123 \xf8  EL= 7 \xf8   456 km");

  EXPECT_EQ(g.lastKey, "X");
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  EXPECT_EQ(pc::screenModel().cols, 80);
  EXPECT_EQ(pc::screenModel().fg, 7);
  EXPECT_EQ(pc::screenModel().bg, 1);
}

TEST(CgaChart, FlatCurveAndThePredictedPeak) {
  Scenario s;
  setPath();
  setTable({});
  g.predictedPeakDay = 12;
  g.predictedPeakMonth = 8;
  g.predictedPeakYear = 93;
  g.predictedPeakTimeText = "0039";
  g.tableYearIsPeakYear = 1;
  const CgaRun run = drawCga(s);
  ASSERT_EQ(run.ending, Ending::returned) << s.scriptEndReason;
  // The 0 % line runs along the bottom of the box, in row 23 of the text grid: from column 6
  // on, the hour labels printed after it clear their cells over it, as the old screen did.
  // The last grid line, dashed, is drawn over it all.
  for (int x = 20; x < 40; ++x)
    EXPECT_EQ(pixelAt(run.shown, x, 180), (x - 20) % 16 < 4 ? cgaFrameColour : cgaCurveColour) << "x " << x;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (y != 180 || x >= 40) {
        EXPECT_NE(pixelAt(run.shown, x, y), cgaCurveColour) << x << "," << y;
      }
  EXPECT_EQ(cgaText(run.shown, 20, 5, 23), "shower peaks @ 0039 UTC");
}

// ---- text chart ----

constexpr char fullBlock = '\xdb';
constexpr char halfBlock = '\xdc';

// A column from the bottom row (22) up: `full` full blocks, then a half block or not, then blanks.
std::string expectedColumn(int full, bool half) {
  std::string column(size_t(full), fullBlock);
  if (half) column += halfBlock;
  column.resize(20, ' ');
  return column;
}

std::string columnFromBottom(int col) {
  std::string out;
  for (int row = 22; row >= 3; --row) out += char(Scenario::cell(row, col).ch);
  return out;
}

struct BarCase {
  int percent;
  int full;
  bool half;
};

TEST(TextChart, OneColumnPerHalfHourInBlocksOfFiveAndTwoAndAHalfPercent) {
  // To the nearest half block, at least one for anything above 0 %.
  const BarCase bars[] = {
      {0, 0, false},   {1, 0, true},    {2, 0, true},    {3, 0, true},   {4, 1, false},  {5, 1, false},
      {6, 1, false},   {7, 1, true},    {10, 2, false},  {37, 7, true},  {49, 10, false}, {50, 10, false},
      {52, 10, true},  {99, 20, false}, {100, 20, false}, {120, 20, false},
  };
  Scenario s;
  setPath();
  g.screenType = "TEXT";
  std::vector<int> table(48, 0);
  for (size_t i = 0; i < std::size(bars); ++i) table[i * 3] = bars[i].percent;
  setTable(table);
  s.machine.keyAt(1, pc::keyChar('t'));
  ASSERT_EQ(s.run(drawEfficiencyChart), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.lastKey, "T");
  for (size_t i = 0; i < std::size(bars); ++i) {
    SCOPED_TRACE(std::to_string(bars[i].percent) + " %");
    const int col = 8 + int(i) * 3;
    EXPECT_EQ(columnFromBottom(col), expectedColumn(bars[i].full, bars[i].half));
    EXPECT_EQ(columnFromBottom(col + 1), expectedColumn(0, false)) << "the next slot is 0 %";
    if (bars[i].full > 0) {
      EXPECT_EQ(Scenario::cell(22, col).fg, 14);
    }
  }
}

TEST(TextChart, AxisRuleLabelsAndThePathLine) {
  Scenario s;
  setPath();
  g.screenType = "TEXT";
  setTable({});
  g.predictedPeakDay = 12;
  g.predictedPeakMonth = 8;
  g.predictedPeakYear = 93;
  g.predictedPeakTimeText = "0039";
  g.tableYearIsPeakYear = 1;
  s.machine.keyAt(1, pc::keyChar('t'));
  ASSERT_EQ(s.run(drawEfficiencyChart), Ending::returned) << s.scriptEndReason;

  EXPECT_SCREEN_TEXT(1, 1, "    COMPUTED TRAIL EFFICIENCY  12 - 8 - 93  PERSEIDS", 7, 1);
  EXPECT_SCREEN_TEXT(2, 40, "shower peaks @ 0039 UTC", 7, 1);
  EXPECT_SCREEN_TEXT(3, 2, "100%", 7, 1);
  EXPECT_SCREEN_TEXT(13, 2, " 50%", 7, 1);
  EXPECT_SCREEN_TEXT(23, 2, "  0%", 7, 1);
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(Scenario::cell(row, 7).ch, 0xb3) << "row " << row;
  EXPECT_SCREEN_TEXT(23, 7, "\xc0" + std::string(48, '\xc4'), 7, 1);
  // Each hour label under the slot of its hour: 00:00 at column 8, 12:00 at 32, 24:00 at 56.
  EXPECT_SCREEN_TEXT(24, 8, "0   2   4   6   8   10  12  14  16  18  20  22  24Z", 7, 1);
  EXPECT_EQ(Scenario::cell(24, 32).ch, '1');
  EXPECT_SCREEN_TEXT(25, 6, "JO40MM  AZ= 123 \xf8  EL= 7 \xf8   456 km", 7, 1);
  for (int col = 8; col < 56; ++col) EXPECT_EQ(columnFromBottom(col), std::string(20, ' ')) << "column " << col;
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  EXPECT_EQ(pc::screenModel().fg, 7);
  EXPECT_EQ(pc::screenModel().bg, 1);
}

}  // namespace
