/*
 * Asks for a year, predicts the peak of each major shower for it, and lets the operator browse the
 * results and accept one. predictAllShowers fills the predicted... arrays in g, and the calculator
 * then works from those arrays and from the catalogue entries without computing again. A day of 0
 * marks a shower without a prediction, and both the result text and the acceptance depend on that
 * mark. The arrow keys move g.selectedShower, and Enter copies that shower's slots to the
 * predictedPeak... fields.
 */
#include "astro/peak_prediction.h"

#include <string>

#include "astro/peak_computation.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "sked/line_input.h"

namespace {

constexpr char enterKey = 13;
constexpr char backspaceKey = 8;
constexpr int showerCount = 12;

// The year prompt.
const char* const predictionTitle = "METEOR SHOWER PEAK PREDICTION";
constexpr int titleRow = 1, titleCol = 22, titleRuleLength = 77;
constexpr int yearRow = 3, defaultCol = 40, promptCol = 3;
const char* const yearPrompt = "YEAR:? [YYYY]";
constexpr int yearFirstCol = 17, yearLastCol = 21;
constexpr int computingRow = 12, computingCol = 10;
const char* const computingText = "computing.....";

// The calculator: a shaded frame with a single-line box in it, the menu of showers in two
// columns, the result on rows 4 to 6.
constexpr char shade = '\xB1';
constexpr int frameCol = 3, frameWidth = 75;
constexpr int boxCol = 5, boxWidth = 71, boxTopRow = 9, boxBottomRow = 22;
constexpr int resultFirstRow = 4, resultLastRow = 6, resultCol = 5, resultWidth = 71;
constexpr int leftMenuCol = 7, rightMenuCol = 45, firstMenuRow = 10;
constexpr int frameColour = 8, menuColour = 7, menuBackground = 1;
constexpr int firstHighlight = 10, firstHighlightBackground = 9;
constexpr int movedHighlight = 26;  // blinking light green
constexpr int resultColour = 10, hintColour = 9;
constexpr int hintRow = 25;

const char* const noPredictionText = " meteor shower: no prediction.";

// The empty first entry lets a shower number index the text directly, so the order here must match
// g.majorShowers.
const char* const calculatorMenu[showerCount + 1] = {
    "",
    "Quatrantids.............1-5,1",
    "April Lyrids..........16-25,4",
    "Eta Aquarids........19,4-28,5",
    "Arietids............29,5-19,6",
    "June Lyrids...........11-21,6",
    "Delta Aquarids S....21,7-10,8",
    "Perseids............17,7-24,8",
    "Orionids............5,10-3,11",
    "Taurids.............15,9-1,12",
    "Leonids..............14-21,11",
    "Geminids..............7-16,12",
    "Ursids...............17-26,12",
};

int systemYear() { return std::stoi(pc::dateText().substr(6, 4)); }
int systemMonth() { return std::stoi(pc::dateText().substr(0, 2)); }

// The value of a digits-only entry; 0 for an empty one.
double enteredNumber(const std::string& text) {
  // Built digit by digit: "1999" runs through 1, 19 and 199 to 1999. The first non-digit ends the
  // number, so "20a5" gives 20.
  double value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the year asked for, 0 when the operator's year is refused.
double askPredictionYear() {
  pc::cls();
  pc::printAt(titleRow, titleCol, predictionTitle);
  pc::printLine();
  pc::printLine(std::string(titleRuleLength, '\xC4'));
  pc::printAt(yearRow, defaultCol, "default " + numberPrintText(systemYear()));
  pc::printAt(yearRow, promptCol, yearPrompt);
  // lineInput takes its row, columns and mode from g and leaves the entry in g.lineText, so these
  // fields must be set before the call.
  g.lineRow = yearRow;
  g.lineFirstCol = yearFirstCol;
  g.lineLastCol = yearLastCol;
  g.lineMode = 2;
  g.escAllowed = 0;
  lineInput();
  double year = enteredNumber(g.lineText);
  // An empty entry and "0000" both read as 0 and stand for the system year; the range check is
  // left to peakPrediction.
  return year == 0 ? systemYear() : year;
}

// An entry line ended by Enter, whose text nobody reads: the operator's acknowledgement of
// a shower the six days around its date do not reach.
void waitForEnteredLine() {
  // Kept only to count what has been echoed, so that backspace cannot eat into the text printed
  // before the entry.
  std::string typed;
  for (;;) {
    std::string key = pc::inkey();
    if (key.empty()) continue;
    if (key[0] == enterKey) break;
    if (key[0] == backspaceKey && !typed.empty()) {
      typed.pop_back();
      pc::locate(pc::screenModel().cursorRow, pc::screenModel().cursorCol - 1);
      pc::print(" ");
      pc::locate(pc::screenModel().cursorRow, pc::screenModel().cursorCol - 1);
    } else if (static_cast<unsigned char>(key[0]) >= 32) {
      // Control codes below 32, including a backspace on an empty entry, match neither branch and
      // are ignored.
      typed += key[0];
      pc::print(key.substr(0, 1));
    }
  }
  pc::printLine();
}

// A shower given up: reported, and its slots emptied so that no earlier year's date (nor a
// date of 0) stands for this year's.
void reportMissedShower(const char* mark, int shower) {
  pc::beep();
  pc::printLine(mark + numberPrintText(shower));
  waitForEnteredLine();
  // Day 0 is what hasPrediction tests, and month 0 keeps firstShowerFromMonth from choosing this
  // shower, since real months start at 1.
  g.predictedDay[shower] = 0;
  g.predictedMonth[shower] = 0;
  g.predictedYear[shower] = 0;
  g.predictedTimeText[shower].clear();
}

bool hasPrediction(int shower) { return g.predictedDay[shower] != 0; }

void predictAllShowers() {
  pc::cls();
  pc::locate(computingRow, computingCol);
  pc::printLine(computingText);
  for (int i = 1; i <= showerCount; ++i) {
    ShowerPeak peak = predictShowerPeak(g.predictionYear, g.majorShowers[i]);
    if (peak.outcome == PeakOutcome::passedBeforeWindow) {
      reportMissedShower("> ", i);
    } else if (peak.outcome == PeakOutcome::beyondWindow) {
      reportMissedShower("< ", i);
    } else {
      g.predictedDay[i] = peak.day;
      g.predictedMonth[i] = peak.month;
      // Held as years since 1900: 1998 is stored as 98 and 2024 as 124.
      g.predictedYear[i] = int16_t(peak.year - 1900);
      g.predictedTimeText[i] = peak.timeText;
    }
  }
}

// Row 8 of the frame: "peak" and "calculator" spelt out across the shading.
std::string frameTitleLine() {
  // The spelt part takes 32 columns: 3 shades, 8 for "peak" with a shade after each letter, 2 more
  // shades, and 19 for "calculator" with shades between its letters. The resize below fills the
  // other 43 of the 75.
  std::string line(3, shade);
  for (char c : std::string("peak")) line += std::string(1, c) + shade;
  line += std::string(2, shade);
  std::string word = "calculator";
  for (size_t i = 0; i < word.size(); ++i) {
    if (i > 0) line += shade;
    line += word[i];
  }
  line.resize(frameWidth, shade);
  return line;
}

void drawCalculatorFrame() {
  std::string edge(2, shade);
  pc::printAt(3, frameCol, std::string(frameWidth, shade));
  for (int row = 4; row <= 6; ++row) pc::printAt(row, frameCol, edge + std::string(71, ' ') + edge);
  pc::printAt(7, frameCol, edge + std::string(71, '\xCD') + edge);
  pc::printAt(8, frameCol, frameTitleLine());
  // Shading goes down before the box, because it covers the full width of these rows and would
  // erase the box lines if drawn later.
  for (int row = 9; row <= 23; ++row) pc::printAt(row, frameCol, std::string(frameWidth, shade));
  std::string rule(boxWidth - 2, '\xC4');
  pc::printAt(boxTopRow, boxCol, "\xDA" + rule + "\xBF");
  pc::printAt(boxBottomRow, boxCol, "\xC0" + rule + "\xD9");
  for (int row = boxTopRow + 1; row < boxBottomRow; ++row) {
    pc::printAt(row, boxCol, "\xB3");
    pc::printAt(row, boxCol + boxWidth - 1, "\xB3");
  }
}

void drawMenuLine(int shower) {
  // Showers 1 to 6 fill the left column and 7 to 12 the right, on every second row: shower 8 gives
  // 10 + 2 * 1, row 12 on the right. The colour is whatever the caller has set.
  int row = firstMenuRow + 2 * ((shower - 1) % 6);
  pc::printAt(row, shower <= 6 ? leftMenuCol : rightMenuCol, calculatorMenu[shower]);
}

void drawShowerMenu() {
  pc::color(menuColour, menuBackground);
  for (int i = 1; i <= showerCount; ++i) drawMenuLine(i);
  pc::color(hintColour, 0);
  std::string hint = std::string("  use <") + '\x18' + '\x19' + "> to move, <Enter> to select";
  hint.resize(pc::maxTextCols, ' ');
  pc::printAt(hintRow, 1, hint);
}

void showResult(int shower) {
  const MajorShower& s = g.majorShowers[shower];
  pc::color(resultColour, 0);
  // Only the first line depends on the prediction; duration, accuracy, rate and velocity come from
  // the catalogue and are shown either way.
  if (hasPrediction(shower)) {
    pc::printAt(resultFirstRow, resultCol,
                " The " + s.name + " meteor shower peaks on" +
                    numberPrintText(g.predictedDay[shower]) + "-" +
                    numberPrintText(g.predictedMonth[shower]) + "-" +
                    numberPrintText(g.predictedYear[shower]) + " @ " + g.predictedTimeText[shower] +
                    " UTC.");
  } else {
    pc::printAt(resultFirstRow, resultCol, " The " + s.name + noPredictionText);
  }
  pc::printAt(resultFirstRow + 1, resultCol,
              " This shower lasts " + s.duration + " and prediction has an accuracy of " +
                  s.accuracy + ".");
  pc::printAt(resultFirstRow + 2, resultCol,
              " Visual rate is " + s.rate + " meteors/hour, velocity" +
                  numberPrintText(s.velocity) + "km/sec.");
}

void moveCursorTo(int shower) {
  pc::color(menuColour, menuBackground);
  // The old line must be repainted while g.selectedShower still names it; after the assignment
  // below, its highlight would stay on screen.
  drawMenuLine(g.selectedShower);
  pc::color(frameColour, 0);
  // showResult does not pad its lines, so a shorter text would leave the end of the previous one
  // standing.
  for (int row = resultFirstRow; row <= resultLastRow; ++row)
    pc::printAt(row, resultCol, std::string(resultWidth, ' '));
  g.selectedShower = int16_t(shower);
  pc::color(movedHighlight, menuBackground);
  drawMenuLine(shower);
  showResult(shower);
}

// A shower without a prediction hands nothing over: the peak accepted before stays.
void acceptSelectedPeak() {
  int i = g.selectedShower;
  if (hasPrediction(i)) {
    g.predictedPeakYear = g.predictedYear[i];
    g.predictedPeakDay = g.predictedDay[i];
    g.predictedPeakMonth = g.predictedMonth[i];
    g.predictedPeakTimeText = g.predictedTimeText[i];
  }
  if (g.screenType == "VGA") {
    pc::screenMode(pc::ScreenMode::ega640x350);
    pc::color(7, 1);
    pc::cls();
  } else {
    pc::color(7);
  }
}

void peakCalculator() {
  pc::screenMode(pc::ScreenMode::text80);
  pc::color(frameColour, 0);
  pc::cls();
  // Reads the predicted months, so the predictions must be in place before the calculator opens.
  g.selectedShower = int16_t(firstShowerFromMonth(systemMonth()));
  drawCalculatorFrame();
  drawShowerMenu();
  pc::color(firstHighlight, firstHighlightBackground);
  drawMenuLine(g.selectedShower);
  showResult(g.selectedShower);
  const std::string up = pc::extendedCode(pc::scan::up);
  const std::string down = pc::extendedCode(pc::scan::down);
  for (;;) {
    std::string key = pc::inkey();
    // At either end of the list the arrow key is ignored; the selection does not wrap round.
    if (key == down && g.selectedShower < showerCount) moveCursorTo(g.selectedShower + 1);
    else if (key == up && g.selectedShower > 1) moveCursorTo(g.selectedShower - 1);
    else if (key.size() == 1 && key[0] == enterKey) break;
  }
  acceptSelectedPeak();
}

}  // namespace

// Scans in catalogue order, not by nearest date: with predicted months 1, 4, 5, 6, 6, 7 in the
// first six slots, month 7 returns shower 6. Showers given up hold month 0 and are passed over.
int firstShowerFromMonth(int month) {
  for (int i = 1; i <= showerCount; ++i)
    if (g.predictedMonth[i] >= month) return i;
  return 1;
}

void peakPrediction() {
  if (g.screenType == "VGA") pc::screenMode(pc::ScreenMode::ega640x350);
  else pc::screenMode(pc::ScreenMode::text80);
  double year = askPredictionYear();
  // A refused year leaves before g.predictionYear or any slot is touched, so earlier predictions
  // and the accepted peak survive.
  if (!predictionYearAccepted(year)) {
    pc::beep();
    return;
  }
  g.predictionYear = float(year);
  predictAllShowers();
  peakCalculator();
}
