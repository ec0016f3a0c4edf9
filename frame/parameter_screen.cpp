#include "frame/parameter_screen.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "frame/text_case.h"
#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace {

// ---------------------------------------------------------------------------------------
// Every text, place and colour of the screen.

struct Placed {
  int row;
  int col;
  const char* text;
};

constexpr Placed title{1, 1, "                         MS CW STARTING PARAMETER SET-UP                        "};
constexpr Placed myCallText{5, 5, "My call: "};
constexpr Placed cwIdText{5, 50, "CW ID: "};
constexpr Placed periodText{10, 5, "Period:"};
constexpr Placed minutesText{10, 17, "min"};
constexpr Placed msLogText{10, 50, "Ms_log "};
constexpr Placed skedStartText{15, 5, "Sked strt time:"};
constexpr Placed qrtText{15, 50, "QRT time:"};
constexpr Placed acceptText{20, 5, "Accept parameters <OK>"};
constexpr Placed autoSequencerText{20, 50, "Auto sequencer "};

// The help line of row 25: the arrows up, down, left and right are code page 437 24, 25,
// 27 and 26.
constexpr Placed helpStart{25, 1, "  use <"};
constexpr std::string_view helpArrows{"\x18\x19 \x1b\x1a", 5};
constexpr const char* helpEnd =
    "> to move, <Enter> to change, <F1>=Help                             ";

// The labels of the fields 0..7, highlighted while the field is the current one; the
// period field has its unit as a second part.
struct FieldLabel {
  Placed label;
  Placed unit;
};
constexpr Placed none{0, 0, nullptr};
constexpr std::array<FieldLabel, 8> fieldLabels{{
    {{20, 5, "Accept parameters <OK>"}, none},
    {{20, 50, "Auto sequencer"}, none},
    {{15, 5, "Sked strt time:"}, none},
    {{15, 50, "QRT time:"}, none},
    {{10, 5, "Period:"}, {10, 17, "min"}},
    {{10, 50, "Ms_log"}, none},
    {{5, 5, "My call:"}, none},
    {{5, 50, "CW ID:"}, none},
}};

constexpr std::array<Placed, 8> hints{{
    {6, 5, "[max. 10 characters]"},
    {11, 5, "[1 2 2.5 or 5]"},
    {16, 5, "[HH:MM:SS]"},
    {6, 50, "[max. 12 characters]"},
    {11, 50, "[on or off]"},
    {16, 50, "[stops @ first possible"},
    {17, 50, " rcv period HH:MM:SS]"},
    {21, 50, "[off=operate T-R-T manually]"},
}};

// Where the values stand, and the blanks that clear them before a redraw.
constexpr int callRow = 5, callCol = 14, callEndCol = 24, callBlanks = 10;
constexpr int cwIdRow = 5, cwIdCol = 57, cwIdEndCol = 69, cwIdEntryBlanks = 12, cwIdBlanks = 14;
constexpr int periodRow = 10, periodCol = 12, periodBlankCol = 13, periodBlanks = 6;
constexpr int logRow = 10, logCol = 57, logBlankCol = 56, logBlanks = 10;
constexpr int timeRow = 15, skedStartCol = 21, qrtCol = 60;
constexpr int autoRow = 20, autoCol = 65, autoBlanks = 4;
constexpr int parkRow = 3, parkCol = 3;  // where the cursor waits after drawing

// Colours as (foreground, background).
constexpr int screenFg = 5, screenBg = 1;
constexpr int titleFg = 14, titleBg = 0;
constexpr int textFg = 7, textBg = 1;
constexpr int helpFg = 1, helpBg = 3;
constexpr int currentFg = 26, currentBg = 1;  // blinking light green on blue

// ---------------------------------------------------------------------------------------

enum Field { acceptField, autoSequencerField, skedStartField, qrtField, periodField, logField,
             callField, cwIdField };

using pc::printAt;
void printAt(const Placed& p) { printAt(p.row, p.col, p.text); }
void blanksAt(int row, int col, int count) { printAt(row, col, std::string(count, ' ')); }

void drawLabel(int field) {
  const FieldLabel& f = fieldLabels[field];
  printAt(f.label);
  if (f.unit.text) printAt(f.unit);
}

void drawScreen() {
  pc::cls();
  pc::screenMode(pc::ScreenMode::text80);
  pc::color(screenFg, screenBg);
  pc::cls();

  pc::color(titleFg, titleBg);
  printAt(title);

  pc::color(textFg, textBg);
  printAt(myCallText);
  pc::print(g.storedCall);
  printAt(cwIdText);
  printAt(cwIdRow, cwIdCol, g.storedCwId);
  printAt(periodText);
  pc::print(numberPrintText(g.periodMinutes));
  printAt(minutesText);
  printAt(msLogText);
  pc::print(g.logSwitch);
  printAt(skedStartText);
  printAt(qrtText);
  printAt(callRow, callCol, g.storedCall);
  printAt(cwIdRow, cwIdCol, g.storedCwId);
  printAt(acceptText);
  printAt(autoSequencerText);
  pc::print(g.autoSequencer);

  pc::color(helpFg, helpBg);
  printAt(helpStart);
  pc::print(helpArrows);
  pc::print(helpEnd);

  pc::locate(parkRow, parkCol);
}

void showHints() {
  pc::color(textFg);
  for (const Placed& hint : hints) printAt(hint);
}

void highlightCurrent(int field) {
  pc::color(currentFg, currentBg);
  drawLabel(field);
  if (field == logField) {
    pc::color(textFg);
    printAt(logRow, logCol, g.logSwitch);
  }
}

// 1 -> 2 -> 2.5 -> 5 -> 1; any other stored period (such as 3) stays as it is.
float nextPeriod(float minutes) {
  if (minutes == 1.0f) return 2.0f;
  if (minutes == 2.0f) return 2.5f;
  if (minutes == 2.5f) return 5.0f;
  if (minutes == 5.0f) return 1.0f;
  return minutes;
}

// "ON" <-> "OFF"; any other text (such as "on") stays.
std::string toggledSwitch(const std::string& value) {
  if (value == "ON") return "OFF";
  if (value == "OFF") return "ON";
  return value;
}

void enterTime(int col, TimeEntryTarget target) {
  g.fieldRow = timeRow;
  g.fieldStartCol = col;
  g.timeEntryTarget = target;
  g.cursorCol = col;
  g.clockSetActive = 0;
  g.timeText.clear();
  timeEntry();
}

std::string enterText(int row, int startCol, int endCol) {
  g.fieldRow = row;
  g.fieldStartCol = startCol;
  g.fieldEndCol = endCol;
  g.fieldKind = 0;
  fieldEntry();
  return upperCased(g.fieldText);
}

void changeField(int field) {
  switch (field) {
    case autoSequencerField:
      g.autoSequencer = g.autoSequencer == "ON" ? "OFF" : "ON";
      blanksAt(autoRow, autoCol, autoBlanks);
      printAt(autoRow, autoCol, g.autoSequencer);
      break;
    case skedStartField:
      enterTime(skedStartCol, TimeEntryTarget::skedStart);
      break;
    case qrtField:
      enterTime(qrtCol, TimeEntryTarget::qrt);
      break;
    case periodField:
      g.runPeriodMinutes = nextPeriod(g.runPeriodMinutes);
      blanksAt(periodRow, periodBlankCol, periodBlanks);
      printAt(periodRow, periodCol, numberPrintText(g.runPeriodMinutes));
      break;
    case logField:
      g.logSwitch = toggledSwitch(g.logSwitch);
      blanksAt(logRow, logBlankCol, logBlanks);
      printAt(logRow, logCol, g.logSwitch);
      break;
    case callField:
      blanksAt(callRow, callCol, callBlanks);
      g.myCall = enterText(callRow, callCol, callEndCol);
      printAt(callRow, callCol, g.myCall);
      break;
    case cwIdField:
      blanksAt(cwIdRow, cwIdCol, cwIdEntryBlanks);
      g.cwId = enterText(cwIdRow, cwIdCol, cwIdEndCol);
      blanksAt(cwIdRow, cwIdCol, cwIdBlanks);
      printAt(cwIdRow, cwIdCol, g.cwId);
      break;
    default:
      break;
  }
}

// Rounded half to even, as the old integer conversion did, so 2.5 would become 2: the
// 2.5-minute period is coded 3 explicitly. The code is a 16-bit integer, so a period
// beyond its range (a hand-made setup.par) is an overflow for the error handler, not a
// code the sequencer would count with.
int periodCodeOf(float minutes) {
  if (minutes == 2.5f) return 3;
  const double code = std::nearbyint(minutes);
  if (!(code >= std::numeric_limits<int16_t>::min() && code <= std::numeric_limits<int16_t>::max()))
    throw pc::DeviceError{pc::overflowError};
  return int(code);
}

// The run's values once the operator has accepted, and the screen prepared for the
// transmit screen.
void closeScreen() {
  if (g.myCall.empty()) g.myCall = g.storedCall;
  if (g.cwId.empty()) g.cwId = g.storedCwId;
  if (g.runPeriodMinutes == 0) g.runPeriodMinutes = g.periodMinutes;

  if (g.screenType == "VGA") {
    pc::cls();
    pc::screenMode(pc::ScreenMode::ega640x350);
    pc::color(textFg, textBg);
  } else {
    pc::color(textFg, textBg);
    pc::cls();
  }

  g.manualMode = g.autoSequencer == "OFF" ? 1 : 0;
  g.periodCode = periodCodeOf(g.runPeriodMinutes);
}

}  // namespace

int parameterFieldAfterKey(int field, const std::string& key) {
  if (key == pc::extendedCode(pc::scan::up) && field < 6) return field + 2;
  if (key == pc::extendedCode(pc::scan::down) && field > 1) return field - 2;
  if (key == pc::extendedCode(pc::scan::right) && field % 2 == 0) return field + 1;
  if (key == pc::extendedCode(pc::scan::left) && field % 2 == 1) return field - 1;
  return field;
}

void startingParameterScreen() {
  g.runPeriodMinutes = g.periodMinutes;
  g.autoSequencer = "ON";
  drawScreen();

  int field = acceptField;
  std::string key;  // read in the previous pass; the screen polls and never waits
  for (;;) {
    const int next = parameterFieldAfterKey(field, key);
    if (next != field) {
      pc::color(textFg);
      drawLabel(field);
      field = next;
    }
    if (key == pc::extendedCode(pc::scan::f1)) showHints();

    highlightCurrent(field);

    key = pc::inkey();
    if (key == "\r") {
      if (field == acceptField) break;
      pc::color(textFg);
      changeField(field);
    }
  }
  closeScreen();
}
