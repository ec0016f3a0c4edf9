// The one-line input field of the transmit screen. A trap handler only opens a field; the
// typing is done here, one key per service point, so the keying never stops for it.
#include "cw/input_field.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/locator.h"
#include "astro/path_and_shower.h"
#include "cw/messages.h"
#include "cw/morse.h"
#include "cw/transmit_screen.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/text_case.h"
#include "platform/keyboard.h"
#include "platform/keytraps.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace {

constexpr int promptColour = 11;
constexpr int settledColour = 7;
constexpr char backspaceKey = 8;
constexpr char enterKey = 13;
constexpr int firstTypedCode = 32;
constexpr int lastTypedCode = 122;

// Which keys a field switches off while it is open.
enum class Disables { allFunctionKeys, allButF8, none };

struct FieldSpec {
  int inputType;
  int blanksBefore;  // row 5 cleared from column 1 with this many blanks first (0: none)
  int promptRow;
  int promptCol;
  const char* prompt;
  int row;
  int firstCol;
  int lastCol;  // the last column taken normally; one more key then ends the entry
  Disables disables;
};

constexpr FieldSpec fieldTable[] = {
    {1, 44, 5, 2, "CALL:?", 5, 9, 20, Disables::allFunctionKeys},
    {2, 39, 5, 2, "REPORT:?", 5, 11, 11, Disables::allFunctionKeys},
    {3, 36, 5, 2, "REPORT:?", 5, 11, 11, Disables::none},
    {7, 0, 5, 2, "INPUT TEXT:", 5, 14, 54, Disables::allFunctionKeys},
    {9, 0, 8, 42, "set speed:", 8, 53, 55, Disables::allFunctionKeys},
    {10, 0, 8, 42, "set locator:", 8, 56, 60, Disables::allFunctionKeys},
    {11, 0, 17, 42, "rcvd?:", 17, 48, 78, Disables::allButF8},
};
constexpr int blanksFromCol = 1;

// After a completion: the speed and locator prompts at row 8 go.
constexpr int settingPromptRow = 8, settingPromptCol = 42, settingPromptBlanks = 23;

// A message field closed without completing: its row from column 2, as the message echo
// clears it.
constexpr int messageFieldBlanksCol = 2, messageFieldBlanks = 75;

// A refused locator: its place is blanked and typed again from its first column.
constexpr int locatorRetryCol = 56, locatorRetryBlanks = 7;

// A speed below this is no speed the keying can use; it becomes the default.
constexpr int lowestSpeedLpm = 50;
constexpr int defaultSpeedLpm = 1000;
constexpr double highestSpeedLpm = 32767;

// Received text: rows 12..17 from column 42 are the received block.
constexpr int receivedBlockFirstRow = 12, receivedBlockLastRow = 17;
constexpr int receivedBlockCol = 42, receivedBlockBlanks = 38;
constexpr size_t receivedLineLength = 32;
constexpr int receivedLineCount = 5;
constexpr const char* receivedJoin = "+";

const FieldSpec* specOf(int inputType) {
  for (const FieldSpec& f : fieldTable)
    if (f.inputType == inputType) return &f;
  return nullptr;
}

void blanks(int row, int col, int count) { pc::printAt(row, col, std::string(count, ' ')); }

void switchOffKeysOf(const FieldSpec& f) {
  if (f.disables == Disables::none) return;
  for (int id = pc::firstFunctionKeyTrap; id <= pc::lastFunctionKeyTrap; ++id)
    if (id != 8 || f.disables == Disables::allFunctionKeys) pc::setKeyTrap(id, pc::TrapState::off);
}

std::string lowerCased(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The value of a text as the old VAL read it: blanks skipped, a sign, digits with one
// decimal point, an exponent after E or D; 0 when no number leads. The C library's reader
// would also take "inf", "nan" and hexadecimal, which VAL reads as 0.
double leadingValue(const std::string& text) {
  size_t p = 0;
  auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  while (p < text.size() && text[p] == ' ') ++p;
  std::string number;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) number += text[p++];
  bool digits = false;
  while (isDigit(p)) number += text[p++], digits = true;
  if (p < text.size() && text[p] == '.') {
    number += text[p++];
    while (isDigit(p)) number += text[p++], digits = true;
  }
  if (!digits) return 0.0;
  if (p < text.size() && std::string("EeDd").find(text[p]) != std::string::npos) {
    size_t q = p + 1;
    std::string exponent = "e";
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) exponent += text[q++];
    if (isDigit(q)) {
      while (isDigit(q)) exponent += text[q++];
      number += exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

// The completions by type. Each leaves the field open (false) or settled (true).
void completeCall() {
  g.hisCall = upperCased(g.inputText);
  rebuildCallsPart();
  buildMessage(1);
  showPathAndShower();
  drawTransmitScreen();
}

void completeReport(int inputType) {
  g.report = upperCased(g.inputText);
  g.rogerReport = g.rogerPrefix + g.report;
  buildMessage(inputType);
  showPathAndShower();
  drawTransmitScreen();
}

void completeText() {
  g.currentMessage = g.inputText.empty() ? std::string("?") : upperCased(g.inputText);
  showPathAndShower();
  drawTransmitScreen();
}

void completeSpeed() {
  // The speed is a 16-bit number: a value past it (an exponent lets four characters reach
  // far) is no speed either, and is never turned into an integer it does not fit.
  const double value = std::nearbyint(leadingValue(g.inputText));
  const bool usable = value >= lowestSpeedLpm && value <= highestSpeedLpm;
  g.msgSpeedLpm = usable ? int(value) : defaultSpeedLpm;
  showSpeed();
  computeTiming();
}

// A refused locator keeps the field open; the previous locator stays the path's target, so
// no refresh of the path ever computes with the refused text.
bool completeLocator() {
  const std::string previous = g.hisLocator;
  std::string entry = g.inputText;
  if (!validateLocator(entry)) {
    g.hisLocator = previous;
    pc::beep();
    blanks(settingPromptRow, locatorRetryCol, locatorRetryBlanks);
    g.inputText.clear();
    g.inputCursorCol = locatorRetryCol;
    return false;
  }
  pc::color(settledColour);
  g.hisLocatorKnown = 1;
  showPathAndShower();
  drawTransmitScreen();
  return true;
}

void completeReceivedText() {
  const std::string typed = lowerCased(g.inputText);
  g.receivedText = g.receivedText.empty() ? typed : g.receivedText + receivedJoin + typed;
  for (int row = receivedBlockFirstRow; row <= receivedBlockLastRow; ++row)
    blanks(row, receivedBlockCol, receivedBlockBlanks);
  // The lines move up by one and the newest, the last 32 characters of all received so far,
  // comes in at the bottom, so what is kept is what the screen shows.
  for (int i = 1; i < receivedLineCount; ++i) g.receivedLines[size_t(i)] = g.receivedLines[size_t(i + 1)];
  const std::string& all = g.receivedText;
  g.receivedLines[receivedLineCount] =
      all.size() > receivedLineLength ? all.substr(all.size() - receivedLineLength) : all;
  showReceivedLines();
  blanks(receivedBlockLastRow, receivedBlockCol, receivedBlockBlanks);
  g.inputState = 0;
}

bool complete() {
  switch (g.inputType) {
    case 1: completeCall(); break;
    case 2:
    case 3: completeReport(g.inputType); break;
    case 7: completeText(); break;
    case 9: completeSpeed(); break;
    case 10:
      if (!completeLocator()) return false;
      break;
    case 11: completeReceivedText(); break;
    default: break;
  }
  return true;
}

void completeEntry() {
  if (!complete()) return;
  blanks(settingPromptRow, settingPromptCol, settingPromptBlanks);
  finishInput();
}

void showMark() {
  pc::printAt(g.inputRow, g.inputCursorCol, "_");
  pc::locate(g.inputRow, g.inputCursorCol);
}

int codeOf(const std::string& key) { return static_cast<unsigned char>(key[0]); }

}  // namespace

void openInputField(int inputType) {
  const FieldSpec* f = specOf(inputType);
  if (f == nullptr) return;
  g.inputType = int16_t(inputType);
  switchOffKeysOf(*f);
  pc::color(promptColour);
  if (f->blanksBefore > 0) blanks(f->promptRow, blanksFromCol, f->blanksBefore);
  pc::printAt(f->promptRow, f->promptCol, f->prompt);
  g.inputRow = f->row;
  g.inputStartCol = f->firstCol;
  g.inputMaxCol = f->lastCol;
  g.inputCursorCol = f->firstCol;
  g.inputText.clear();
  g.inputState = 1;
}

void closeInputField() {
  if (g.inputState != 1) return;
  g.inputState = 0;
  g.inputText.clear();
  pc::color(settledColour);
  // A setting's field stands at row 8 beside the speed and report; a message field's prompt
  // takes row 5, which the message echo clears the same way.
  if (g.inputRow == settingPromptRow) {
    blanks(settingPromptRow, settingPromptCol, settingPromptBlanks);
  } else {
    blanks(g.inputRow, messageFieldBlanksCol, messageFieldBlanks);
  }
  pc::setFunctionKeyTraps(pc::TrapState::on);
}

void serveInputField() {
  if (g.inputState == 2) {
    finishInput();
    return;
  }
  if (g.inputState != 1) return;
  pc::color(promptColour);
  const std::string key = pc::inkey();
  // The key read is a poll point: a trap that fired there (F8) may have closed the field.
  if (g.inputState != 1) return;
  showMark();
  if (key.empty()) {
    pc::color(settledColour);
    return;
  }
  const int code = codeOf(key);
  if (code == backspaceKey && g.inputCursorCol > g.inputStartCol) {
    blanks(g.inputRow, g.inputCursorCol, 2);
    --g.inputCursorCol;
    g.inputText.pop_back();
    pc::locate(g.inputRow, g.inputCursorCol);
    return;
  }
  if (code == enterKey) {
    completeEntry();
    return;
  }
  // Enter and the keys outside 32..122 (Backspace at the first column, the extended keys)
  // never go into the text, also not in the place after the last column.
  if (code < firstTypedCode || code > lastTypedCode) {
    blanks(g.inputRow, g.inputCursorCol, 2);
    pc::locate(g.inputRow, g.inputCursorCol);
    return;
  }
  pc::printAt(g.inputRow, g.inputCursorCol, key.substr(0, 1));
  g.inputText += key[0];
  if (g.inputCursorCol > g.inputMaxCol) {
    completeEntry();
    return;
  }
  ++g.inputCursorCol;
}

void finishInput() {
  resetKeyLabels();
  if (g.inputType != 11) g.inputState = 0;
  if (g.inputType <= 8) recordMessageChange();
  pc::setFunctionKeyTraps(pc::TrapState::on);
}

bool serveAtServicePoint() {
  showClock();
  if (g.inputState == 1 || g.inputState == 2) {
    serveInputField();
    highlightKey();
    return true;
  }
  if (g.clockSetActive == 1) {
    timeEntry();
    return true;
  }
  return false;
}

bool inputOpen() { return g.inputState == 1 || g.clockSetActive == 1; }
