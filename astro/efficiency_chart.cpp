#include "astro/efficiency_chart.h"

#include "astro/radiant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace {

constexpr int slots = 48;
const std::string degreeSign = "\xf8";

// Where a slot and an efficiency are drawn on each graphics screen.
struct ChartGeometry {
  int left, top, right, bottom;  // the frame box; the day closes at x = right
  int slotWidth;
  double percentScale;           // pixels per percent, upwards from `bottom`
  int firstGridY, gridStep;
  int gridLines;
};

constexpr ChartGeometry egaChart{40, 20, 616, 320, 12, 3.0, 50, 30, 9};
constexpr ChartGeometry cgaChart{20, 20, 308, 180, 6, 1.6, 20, 16, 11};
constexpr uint16_t gridDashes = 0xF000;

// Colours of the pictures; the texts are in the colour in force.
constexpr int egaFrameColour = 7, egaCurveColour = 14, egaGridColour = 7;
constexpr int cgaFrameColour = 3, cgaCurveColour = 1, cgaGridColour = 3;

int slotX(const ChartGeometry& c, int slot) { return c.left + c.slotWidth * slot; }

// abs(3 e - 320) on the EGA screen, abs(1.6 e - 180) on the CGA screen: above 100 % the
// curve would fold back down, as the old formula did.
int efficiencyY(const ChartGeometry& c, int percent) {
  const float scaled = float(c.percentScale) * float(percent) - float(c.bottom);
  return int(std::lround(std::fabs(scaled)));
}

std::string dateText() {
  return numberPrintText(g.tableDay) + "-" + numberPrintText(g.tableMonth) + "-" +
         numberPrintText(g.tableYear2);
}

bool tableDayIsPredictedPeak() {
  return g.predictedPeakDay != 0 && g.tableDay == g.predictedPeakDay &&
         g.tableMonth == float(g.predictedPeakMonth) &&
         tableFullYear(g.tableYear2) == 1900 + g.predictedPeakYear;
}

std::string peakLine() { return "shower peaks @ " + g.predictedPeakTimeText + " UTC"; }

std::string locatorLine() {
  return g.hisLocator + "  AZ=" + numberPrintText(g.pathBearingDeg) + degreeSign +
         "  EL=" + numberPrintText(g.pathElevationDeg) + degreeSign + "  " +
         numberPrintText(g.pathDistanceKm) + "km";
}

// The day's curve, closed by a segment from 23:30 to 24:00 at the height of 00:00.
void drawCurve(const ChartGeometry& c, int colour) {
  for (int slot = 1; slot < slots; ++slot)
    pc::line(slotX(c, slot - 1), efficiencyY(c, g.halfHourTable[slot - 1]), slotX(c, slot),
             efficiencyY(c, g.halfHourTable[slot]), colour);
  pc::line(slotX(c, slots - 1), efficiencyY(c, g.halfHourTable[slots - 1]), c.right,
           efficiencyY(c, g.halfHourTable[0]), colour);
}

void drawGrid(const ChartGeometry& c, int colour) {
  for (int i = 0; i < c.gridLines; ++i) {
    const int y = c.firstGridY + c.gridStep * i;
    pc::line(c.left, y, c.right, y, colour, gridDashes);
  }
}

void drawEgaChart() {
  const ChartGeometry& c = egaChart;
  pc::cls();
  pc::printAt(1, 1, "    COMPUTED TRAIL EFFICIENCY " + dateText() + " " + g.showerName);
  if (tableDayIsPredictedPeak()) pc::printAt(21, 40, peakLine());
  pc::box(c.left, c.top, c.right, c.bottom, egaFrameColour);
  drawCurve(c, egaCurveColour);
  pc::printAt(2, 1, "100%");
  pc::printAt(13, 2, "50%");
  pc::printAt(23, 3, "0%");
  pc::printAt(24, 6, "0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24Z");
  drawGrid(c, egaGridColour);
  pc::printAt(25, 6, locatorLine());
  pc::locate(24, 1);
}

void drawCgaChart() {
  const ChartGeometry& c = cgaChart;
  pc::cls();
  pc::screenMode(pc::ScreenMode::cga320x200);
  pc::printAt(1, 1, "COMPUTED TRAIL EFFICIENCY ");
  pc::printAt(2, 7, g.showerName + "  " + dateText());
  if (tableDayIsPredictedPeak()) pc::printAt(20, 5, peakLine());
  pc::box(c.left, c.top, c.right, c.bottom, cgaFrameColour);
  drawCurve(c, cgaCurveColour);
  pc::printAt(2, 1, "100");
  pc::printAt(13, 1, "50");
  pc::printAt(23, 1, "0%");
  pc::printAt(3, 2, "%");
  pc::printAt(14, 2, "%");
  pc::printAt(23, 6, "Z 0  2  4  6  8  10 12 14 16 18 20 22 24");
  drawGrid(c, cgaGridColour);
  pc::printAt(25, 1, locatorLine());
  pc::locate(24, 1);
  waitForKey();
  pc::screenMode(pc::ScreenMode::text80);
  pc::color(7, 1);
  pc::cls();
}

// The text chart: 20 rows of 5 %, each cell a full block, a lower half block (2.5 % more)
// or blank. A bar is the efficiency to the nearest half block, but any efficiency above 0
// shows at least one, so a weak hour is not lost. The 0 % line is a rule under the bars.
constexpr int textChartRows = textChartBottomRow - textChartTopRow + 1;
constexpr int halfStepsPerRow = 2;
constexpr double percentPerHalfStep = 100.0 / (textChartRows * halfStepsPerRow);
constexpr char fullBlock = '\xdb';
constexpr char lowerHalfBlock = '\xdc';
constexpr char ruleChar = '\xc4';
constexpr char axisChar = '\xb3';
constexpr char cornerChar = '\xc0';
constexpr int barColour = 14, labelColour = 7, background = 1;
constexpr int axisCol = textChartFirstCol - 1;

int halfSteps(int percent) {
  const int clamped = std::clamp(percent, 0, 100);
  const int steps = int(std::lround(clamped / percentPerHalfStep));
  return clamped > 0 ? std::max(steps, 1) : 0;
}

// Row r of the chart (0 the bottom one) shows a slot of `steps` half steps.
char barCell(int steps, int rowFromBottom) {
  const int below = rowFromBottom * halfStepsPerRow;
  if (steps >= below + halfStepsPerRow) return fullBlock;
  if (steps > below) return lowerHalfBlock;
  return ' ';
}

// "0   2   4 ... 22  24Z", each label under the slot of its hour.
std::string hourLabels() {
  std::string labels(slots + 3, ' ');
  for (int hour = 0; hour <= 24; hour += 2) {
    const std::string text = std::to_string(hour);
    labels.replace(size_t(hour * 2), text.size(), text);
  }
  labels.replace(slots + 2, 1, "Z");
  return labels;
}

void drawTextChart() {
  if (pc::screenModel().mode != pc::ScreenMode::text80) pc::screenMode(pc::ScreenMode::text80);
  pc::color(labelColour, background);
  pc::cls();
  pc::printAt(1, 1, "    COMPUTED TRAIL EFFICIENCY " + dateText() + " " + g.showerName);
  if (tableDayIsPredictedPeak()) pc::printAt(2, 40, peakLine());
  for (int row = textChartTopRow; row <= textChartBottomRow; ++row) pc::printAt(row, axisCol, std::string(1, axisChar));
  pc::printAt(textChartTopRow, 2, "100%");
  pc::printAt(textChartTopRow + textChartRows / 2, 2, " 50%");
  pc::printAt(textChartBottomRow + 1, 2, "  0%");
  pc::printAt(textChartBottomRow + 1, axisCol, std::string(1, cornerChar) + std::string(slots, ruleChar));
  pc::printAt(textChartBottomRow + 2, textChartFirstCol, hourLabels());
  pc::color(barColour);
  for (int slot = 0; slot < slots; ++slot) {
    const int steps = halfSteps(g.halfHourTable[slot]);
    for (int r = 0; r < textChartRows; ++r) {
      const char ch = barCell(steps, r);
      if (ch != ' ') pc::printAt(textChartBottomRow - r, textChartFirstCol + slot, std::string(1, ch));
    }
  }
  pc::color(labelColour);
  pc::printAt(25, 6, locatorLine());
  pc::locate(24, 1);
  waitForKey();
  pc::color(7, 1);
}

}  // namespace

void drawEfficiencyChart() {
  if (g.screenType == "VGA")
    drawEgaChart();
  else if (g.screenType == "CGA")
    drawCgaChart();
  else
    drawTextChart();
}
