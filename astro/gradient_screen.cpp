/*
 * Runs the planning dialogue as a loop of steps: a date is accepted or typed, a shower is found
 * for it, the day table is computed, and the results are shown until a key on the summary menu
 * picks the next step. The steps share the date, shower, path and table through g, and each
 * returns the step to follow. The display functions read those values without computing them, so
 * computeEfficiencyTable has to run first.
 */
#include "astro/gradient_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/efficiency_chart.h"
#include "astro/efficiency_table.h"
#include "astro/shower_catalogue.h"
#include "astro/shower_choice.h"
#include "frame/artwork.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/main_menu.h"
#include "frame/mode_entries.h"
#include "frame/number_text.h"
#include "frame/parameter_screen.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace {

const char degreeSign = '\xF8';

// The opening screen.
const char* const planningTitle = "              GRADIENT & EFFICIENCY FOR MAJOR AND Minor SHOWERS";
constexpr int dateLineRow = 3, dateLineCol = 20, dateLineBlanks = 28;
constexpr int questionRow = 4, questionCol = 25;
const char* const dateQuestion = " DATE OK?<*/N>";

// The date entry on row 4, from column 42.
constexpr int entryRow = 4, entryPromptCol = 24, entryFirstCol = 42;
const char* const datePrompt = " DATE? [DD-MM-YY]";

// The table by hour: the right half (12..23 h) first, then the left (0..11 h), a row per
// whole hour; the half hours are in the chart alone.
constexpr int tableDateRow = 3, tablePathRow = 4, tableInfoCol = 18;
constexpr int tableHeadingRow = 7, firstHourRow = 8;
const char* const tableHeading =
    "              Z    eff.   AZ     EL         Z    eff.    AZ    EL";
// The first table slot of a half and the screen columns of its four figures. Slots count half
// hours, so firstSlot 24 is 12:00.
struct TableColumns {
  int firstSlot, hour, efficiency, azimuth, elevation;
};
constexpr TableColumns rightHalf{24, 44, 50, 56, 63};
constexpr TableColumns leftHalf{0, 14, 20, 26, 33};

// The summary, all at column 25, and its menu.
constexpr int summaryCol = 25;
// The letters in angle brackets are the ones actOnSummaryKey compares with, so a change here needs
// the same change there.
const char* const summaryMenuLines[] = {
    "Graphic display <G>", "Table.......... <T>", "other Locator.. <L>",
    "other Shower... <S>", "ms Cw transmit. <C>", "Restart........ <R>",
    "edit skeds......<Insert>",
};
constexpr int whatNextRow = 10, firstMenuRow = 11;

bool vga() { return g.screenType == "VGA"; }

std::string dateFigures() {
  return numberPrintText(g.tableDay) + "-" + numberPrintText(g.tableMonth) + "-" +
         numberPrintText(g.tableYear2);
}

// The "mm-dd-yyyy" date text read once.
struct SystemDate {
  std::string day, month, year;
};
// Cuts by fixed positions: "07-25-2031" gives day "25", month "07" and year "2031", with leading
// zeros kept.
SystemDate systemDate() {
  std::string d = pc::dateText();
  return {d.substr(3, 2), d.substr(0, 2), d.substr(6, 4)};
}

// A predictedPeakDay of 0 means there is no prediction, and today's date is offered instead.
// acceptShownDate makes the same test, so the date taken is of the kind shown.
std::string openingDateLine() {
  if (g.predictedPeakDay != 0) {
    return "shower peaks @ " + numberPrintText(g.predictedPeakDay) + "-" +
           numberPrintText(g.predictedPeakMonth) + "-" + numberPrintText(g.predictedPeakYear);
  }
  SystemDate today = systemDate();
  return "for today " + today.day + "-" + today.month + "-" + today.year;
}

void showOpeningDateLine() { pc::printAt(dateLineRow, dateLineCol, openingDateLine()); }

// The old 28 blanks covered a peak of two year digits; a peak from 2000 on shows three
// ("12 - 12 - 128"), and its last digit would stay beside the date entry.
void blankOpeningDateLine() {
  const size_t shown = openingDateLine().size();
  pc::printAt(dateLineRow, dateLineCol, std::string(std::max<size_t>(dateLineBlanks, shown), ' '));
}

void acceptShownDate() {
  if (g.predictedPeakDay != 0) {
    g.tableDay = g.predictedPeakDay;
    g.tableMonth = g.predictedPeakMonth;
    g.tableYear2 = g.predictedPeakYear;
    // The flag settles how the year figure is read: 32 is 1932 as a peak year, counted from 1900,
    // but 2032 as a two-digit year.
    g.tableYearIsPeakYear = 1;
  } else {
    SystemDate today = systemDate();
    g.tableDay = int16_t(std::atoi(today.day.c_str()));
    g.tableMonth = float(std::atoi(today.month.c_str()));
    g.tableYear2 = tableYearOfSystemDate(std::atoi(today.year.c_str()));
    g.tableYearIsPeakYear = 0;
  }
}

// With 25 text rows on 350 lines a row is 14 pixels high. Heading row 7 covers y 84 to 97, the
// rule lies at 98, and the last hour row, 19, ends at 265, just inside the bottom edge at 267.
// Moving the table rows means moving these figures too.
void drawTableFrame() {
  pc::box(90, 82, 540, 267, 7);
  pc::line(90, 98, 540, 98, 7);
  pc::line(315, 82, 315, 267, 7);
}

// Steps two slots per row, which passes over the half hours. In the right half, k = 3 reads slot
// 30 and prints hour 15 on row 11.
void showHalf(const TableColumns& c) {
  for (int k = 0; k < 12; ++k) {
    int slot = c.firstSlot + 2 * k;
    int row = firstHourRow + k;
    pc::printAt(row, c.hour, numberPrintText(slot / 2));
    pc::printAt(row, c.efficiency, numberPrintText(g.halfHourTable[slot]));
    pc::printAt(row, c.azimuth, numberPrintText(g.azimuthTable[slot]));
    pc::printAt(row, c.elevation, numberPrintText(g.elevationTable[slot]));
  }
}

}  // namespace

void showHourTable() {
  clearPlanningScreen();
  pc::printAt(tableDateRow, tableInfoCol, dateFigures() + "  " + g.showerName);
  pc::printAt(tablePathRow, tableInfoCol,
              g.hisLocator + " AZ=" + numberPrintText(g.pathBearingDeg) + degreeSign + "  " +
                  "EL=" + numberPrintText(g.pathElevationDeg) + degreeSign + "  " +
                  "DISTANCE=" + numberPrintText(g.pathDistanceKm) + "km");
  pc::printAt(tableHeadingRow, 1, tableHeading);
  showHalf(rightHalf);
  showHalf(leftHalf);
  if (vga()) drawTableFrame();
}

void showPlanningSummary() {
  clearPlanningScreen();
  pc::printAt(2, summaryCol, "SHOWER :............ " + g.showerName);
  pc::printAt(3, summaryCol, "DATE :.............." + dateFigures());
  pc::printAt(4, summaryCol, "TO LOC :............ " + g.hisLocator);
  pc::printAt(5, summaryCol,
              "ANTENNA AZIMUTH :..." + numberPrintText(g.pathBearingDeg) + degreeSign);
  pc::printAt(6, summaryCol,
              "ANTENNA ELEVATION :." + numberPrintText(g.pathElevationDeg) + degreeSign);
  pc::printAt(7, summaryCol, "DISTANCE :.........." + numberPrintText(g.pathDistanceKm) + " km");
  pc::printAt(8, summaryCol, "MAXIMUM EFFICIENCY :" + numberPrintText(g.maxEfficiency) + "%  @ " +
                                 bestHourText(g.bestHour) + " UTC");
  pc::printAt(whatNextRow, summaryCol, " what next?  ");
  int row = firstMenuRow;
  for (const char* line : summaryMenuLines) pc::printAt(row++, summaryCol, line);
  if (vga()) pc::box(180, 10, 500, 115, 7);
}

namespace {

// The chart, the table and the summary, each but the last until a key.
void displaySequence() {
  // On VGA drawEfficiencyChart returns without waiting, so the wait here keeps the chart up until
  // a key. Other displays start with the table and reach the chart through G on the menu.
  if (vga()) {
    drawEfficiencyChart();
    waitForKey();
  }
  showHourTable();
  waitForKey();
  showPlanningSummary();
}

// Uses the transmit mode if one is registered in modeEntries; the test keeps an empty entry from
// being called.
void openTransmitMode() {
  if (modeEntries.transmitMode) {
    modeEntries.transmitMode();
  } else {  // until the contact mode is built in: its parameter screen
    startingParameterScreen();
  }
}

// In the by-date mode the shower is looked up again from the table date; in any other mode the
// name already in g stands. An empty name leads to the choice screen before a locator is asked
// for.
PlanningStep computeAndShow() {
  if (g.selectionMode == showerByDateMode) selectShowerByDate(g.tableDay, g.tableMonth);
  if (g.showerName.empty()) return PlanningStep::showerChoice;
  computeEfficiencyTable(g.tableDay, g.tableMonth, g.tableYear2);
  displaySequence();
  return PlanningStep::summaryMenu;
}

PlanningStep actOnSummaryKey() {
  waitForKey();
  // A reference to g.lastKey, which later waits can overwrite. This does no harm because the
  // comparisons end once a branch is entered; a test of key after a display call could see a
  // different key.
  const std::string& key = g.lastKey;
  if (key == "L") {
    g.maxEfficiency = 0;
    pc::cls();
    // Calls the table computation directly instead of going through computeAndShow, so the shower
    // is not selected again and only the path and its results change.
    computeEfficiencyTable(g.tableDay, g.tableMonth, g.tableYear2);
    displaySequence();
  } else if (key == "S") {
    g.maxEfficiency = 0;
    g.showerName.clear();
    return PlanningStep::showerChoice;
  } else if (key == "R") {
    pc::color(0, 0);
    pc::cls();
    return PlanningStep::leave;
  } else if (key == "C") {
    openTransmitMode();
    showPlanningSummary();
  } else if (key == "G") {
    drawEfficiencyChart();  // the CGA and the text chart wait for their key themselves
    displaySequence();
  } else if (key == "T") {
    // The hour table needs 80 columns, since its right half reaches beyond column 60.
    if (g.screenType == "CGA") pc::screenMode(pc::ScreenMode::text80);
    showHourTable();
    waitForKey();
    showPlanningSummary();
  } else if (key == pc::extendedCode(pc::scan::insert)) {
    // With no sked editor registered the key does nothing, and the summary stays up for the next
    // one.
    if (modeEntries.runSkedEditor) {
      runSkedEditorFromMenu();
      pc::color(7, 1);
      displaySequence();
    }
  } else {
    displaySequence();
  }
  return PlanningStep::summaryMenu;
}

}  // namespace

double enteredValue(const std::string& text) {
  // strtod leaves end at the start of the text when no number is found, which gives 0. Trailing
  // characters are ignored, so "12-" is 12, while infinities and NaN become 0 before a caller
  // converts to an integer.
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() || !std::isfinite(value) ? 0 : value;
}

// 2049 gives 49, but 2050 gives 150, because 50 would be read back as 1950.
int16_t tableYearOfSystemDate(int year) {
  return int16_t(year >= 2050 ? year - 1900 : year % 100);
}

std::string bestHourText(float bestHour) {
  float hours = std::floor(bestHour);
  // Hours times 100 plus minutes puts the digits in clock order: 0.5 becomes 30, then "0030" after
  // padding. substr(1) drops the character that numberText puts before the digits.
  std::string text = numberText(hours * 100 + (bestHour - hours) * 60).substr(1);
  if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
  return text;
}

void clearPlanningScreen() {
  if (vga()) {
    drawStarrySky();
    drawEmblem();
    pc::color(7, 1);
  } else {
    pc::color(7, 1);
    pc::cls();
  }
}

// The three fields lie side by side: from column 42 they are 42 to 44, 45 to 47 and 48 to 50. The
// year has a field kind of its own, and the kind is set back to 0 afterwards so that it does not
// carry over to a later entry. Day and year are rounded to whole numbers, while the month stays a
// float as typed.
void readTableDate(int row, int firstCol) {
  g.fieldRow = row;
  g.fieldKind = 1;
  double figures[3];
  for (int i = 0; i < 3; ++i) {
    if (i == 2) g.fieldKind = 2;
    g.fieldStartCol = firstCol + 3 * i;
    g.fieldEndCol = g.fieldStartCol + 2;
    fieldEntry();
    figures[i] = enteredValue(g.fieldText);
  }
  g.fieldKind = 0;
  g.tableDay = int16_t(std::nearbyint(figures[0]));
  g.tableMonth = float(figures[1]);
  g.tableYear2 = int16_t(std::nearbyint(figures[2]));
  g.tableYearIsPeakYear = 0;  // two typed digits: 00..49 are 2000..2049
}

void planningDateEntry() {
  pc::printAt(entryRow, entryPromptCol, datePrompt);
  readTableDate(entryRow, entryFirstCol);
}

// Steps hand back their successor instead of calling it, so going round the menu many times does
// not deepen the call stack.
void runPlanningFrom(PlanningStep step) {
  while (step != PlanningStep::leave) {
    switch (step) {
      case PlanningStep::dateEntry:
        planningDateEntry();
        step = PlanningStep::computeAndShow;
        break;
      case PlanningStep::computeAndShow:
        step = computeAndShow();
        break;
      case PlanningStep::showerChoice:
        step = showerChoiceScreen();
        break;
      case PlanningStep::summaryMenu:
        step = actOnSummaryKey();
        break;
      case PlanningStep::leave:
        break;
    }
  }
}

void gradientScreen() {
  // Must be set before the loop starts, so that the first computeAndShow looks the shower up by
  // date.
  g.selectionMode = showerByDateMode;
  clearPlanningScreen();
  pc::locate(1, 1);
  pc::printLine(planningTitle);
  pc::print(std::string(80, '\xC4'));
  showOpeningDateLine();
  pc::printAt(questionRow, questionCol, dateQuestion);
  waitForKey();
  // Any key other than "N" accepts the date shown.
  if (g.lastKey == "N") {
    blankOpeningDateLine();
    runPlanningFrom(PlanningStep::dateEntry);
  } else {
    acceptShownDate();
    runPlanningFrom(PlanningStep::computeAndShow);
  }
}
