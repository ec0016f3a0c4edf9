// The chart "COMPUTED TRAIL EFFICIENCY" of the day table (g.halfHourTable, slots 0..47), with
// the table date, the shower, the path to hisLocator and, on the day of an accepted peak
// prediction, the time of the peak.
#pragma once

// By the display kind g.screenType:
// - "VGA": drawn on the 640 x 350 screen, which is already active; the caller waits for a key.
// - "CGA": drawn on the 320 x 200 screen; waits for a key itself, then leaves the 80-column
//   text screen in colours 7 on 1.
// - any other: a text chart on the text screen, one column per half hour in block
//   characters; waits for a key itself and leaves colours 7 on 1.
void drawEfficiencyChart();

// The text chart's geometry, for whoever lays text beside it.
inline constexpr int textChartFirstCol = 8;   // column of the slot 00:00
inline constexpr int textChartTopRow = 3;     // the row of 100 %
inline constexpr int textChartBottomRow = 22; // the row just above 0 %
