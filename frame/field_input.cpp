#include "frame/field_input.h"

#include <string>

#include "frame/globals.h"
#include "frame/text_case.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace {

constexpr char enterKey = 13;
constexpr char backspaceKey = 8;

// The prompt of the transmit screen's clock entry, blanked when the entry ends.
constexpr int clockPromptRow = 7;
constexpr int clockPromptCol = 42;
constexpr int clockPromptBlanksAccepted = 20;
constexpr int clockPromptBlanksAbandoned = 17;

constexpr int timeLength = 8;  // "HH:MM:SS"

int cursorColumn() { return pc::screenModel().cursorCol; }

void blanksAt(int row, int col, int count) {
  pc::locate(row, col);
  pc::print(std::string(count, ' '));
}

// The "_" marks where the next character goes; the cursor stays on it.
void showEntryMark() {
  pc::print("_");
  pc::locate(g.fieldRow, g.cursorCol);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first byte of a key as the old character code 0..255.
int firstCode(const std::string& key) { return static_cast<unsigned char>(key[0]); }

// Positions 1, 2, 4, 5, 7, 8 of "HH:MM:SS" are digits, the tens of minutes and seconds are
// at most 5, and the hours at most 23.
bool timeTextIsValid(const std::string& t) {
  if (t.size() != timeLength) return false;
  for (int pos : {0, 1, 3, 4, 6, 7})
    if (!isDigit(t[pos])) return false;
  if (t[3] > '5' || t[6] > '5') return false;
  if (t[0] > '2') return false;
  if (t[0] == '2' && t[1] > '3') return false;
  return true;
}

void acceptTime() {
  switch (g.timeEntryTarget) {
    case TimeEntryTarget::clock:
      pc::setTimeOfDay(g.timeText);
      blanksAt(clockPromptRow, clockPromptCol, clockPromptBlanksAccepted);
      break;
    case TimeEntryTarget::skedStart:
      g.skedStartTime = g.timeText;
      break;
    case TimeEntryTarget::qrt:
      g.qrtTime = g.timeText;
      break;
  }
  pc::color(7);
  g.clockSetActive = 0;
  g.timeText.clear();
}

// Enter or a non-digit ends the entry without a time; on the parameter screen that also
// clears the time the field stood for.
void abandonTimeEntry() {
  switch (g.timeEntryTarget) {
    case TimeEntryTarget::clock:
      blanksAt(clockPromptRow, clockPromptCol, clockPromptBlanksAbandoned);
      break;
    case TimeEntryTarget::skedStart:
      blanksAt(g.fieldRow, g.fieldStartCol, timeLength);
      g.skedStartTime.clear();
      break;
    case TimeEntryTarget::qrt:
      blanksAt(g.fieldRow, g.fieldStartCol, timeLength);
      g.qrtTime.clear();
      break;
  }
  pc::beep();
}

enum class TimeStep { complete, abandoned, paused };

// Steps 2 to 5 of one time entry: places the colons and the mark and takes keys until the
// eight characters are there (complete), the entry is left (abandoned), or, when polling,
// one key has been handled or none was waiting (paused).
TimeStep typeTimeCharacters() {
  const bool polling = g.clockSetActive == 1;
  for (;;) {
    pc::locate(g.fieldRow, g.cursorCol);
    const int col = cursorColumn();
    if (col == g.fieldStartCol + timeLength) return TimeStep::complete;
    if (col == g.fieldStartCol + 2 || col == g.fieldStartCol + 5) {
      g.timeText += ':';
      pc::print(":");
    }
    g.cursorCol = cursorColumn();
    showEntryMark();

    const std::string key = pc::inkey();
    if (key.empty()) {
      if (polling) return TimeStep::paused;
      continue;
    }
    if (key[0] == enterKey || !isDigit(key[0])) {
      g.clockSetActive = 0;
      g.timeText.clear();
      return TimeStep::abandoned;
    }
    pc::print(key.substr(0, 1));
    g.timeText += key[0];
    ++g.cursorCol;
    if (polling) return TimeStep::paused;
  }
}

// Clears the text entry from the cursor (its mark included) back to the field's start.
void blankFieldToCursor() { blanksAt(g.fieldRow, g.fieldStartCol, g.cursorCol - g.fieldStartCol + 1); }

// Where the text entry is full: kind 1 has one more column for its dash.
bool textFieldIsFull(int col) {
  return g.fieldKind == 1 ? col == g.fieldEndCol + 1 : col == g.fieldEndCol;
}

// A numeric field takes "-", ".", "/" and the digits.
bool numericCharacter(int code) { return code >= 45 && code <= 57; }

}  // namespace

void timeEntry() {
  for (;;) {
    pc::color(g.clockSetActive == 1 ? 11 : 7);
    switch (typeTimeCharacters()) {
      case TimeStep::paused:
        return;
      case TimeStep::abandoned:
        abandonTimeEntry();
        return;
      case TimeStep::complete:
        break;
    }
    if (timeTextIsValid(g.timeText)) {
      acceptTime();
      return;
    }
    pc::beep();
    g.timeText.clear();
    if (g.clockSetActive == 0) {
      blanksAt(g.fieldRow, g.fieldStartCol, timeLength);
      return;
    }
    // The polling clock entry starts over in its own field; the digits already shown stay
    // until they are overwritten.
    g.cursorCol = g.fieldStartCol;
  }
}

void fieldEntry() {
  for (;;) {  // a fresh, empty entry
    g.fieldText.clear();
    pc::locate(g.fieldRow, g.fieldStartCol);
    bool startOver = false;
    while (!startOver) {
      int col = cursorColumn();
      if (g.fieldKind == 1 && col == g.fieldStartCol + 2) pc::print("-");  // shown, not stored
      col = cursorColumn();
      if (g.fieldKind == 3 && (col == g.fieldStartCol + 2 || col == g.fieldStartCol + 5)) {
        g.fieldText += ':';
        pc::print(":");
      }
      col = cursorColumn();
      if (textFieldIsFull(col)) return;
      g.cursorCol = col;
      showEntryMark();

      const std::string key = pc::inkey();
      if (key.empty()) continue;
      const int code = firstCode(key);
      if (code == backspaceKey && g.cursorCol > g.fieldStartCol) {
        blanksAt(g.fieldRow, g.cursorCol, 2);
        --g.cursorCol;
        pc::locate(g.fieldRow, g.cursorCol);
        if (!g.fieldText.empty()) g.fieldText.pop_back();
        continue;
      }
      if (code == enterKey) {
        pc::print(" ");
        return;
      }
      // Control characters (Backspace at the first column, an untrapped Escape), every
      // extended key and the characters above "z" clear the field; so does anything but a
      // number character in a numeric field.
      if (code < 32 || code > 122 || (g.fieldKind != 0 && !numericCharacter(code))) {
        blankFieldToCursor();
        startOver = true;
        continue;
      }
      pc::print(key.substr(0, 1));
      g.fieldText += key[0];
    }
  }
}

void waitForKey() {
  // An extended key keeps its scan code: Ctrl+Left (scan 115, "s") must not become
  // Delete (scan 83, "S").
  do g.lastKey = upperCasedKey(pc::inkey());
  while (g.lastKey.empty());
}
