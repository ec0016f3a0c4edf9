#include "sked/line_input.h"

#include <string>

#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace {

constexpr int escKey = 27;
constexpr int backspaceKey = 8;
constexpr int enterKey = 13;
constexpr char doubleQuote = '"';
constexpr int lastAcceptedCode = 175;

constexpr int dateTimeMode = 1;
constexpr int digitsMode = 2;

// The info field of the sked row and what goes with it.
constexpr int infoFirstCol = 50;
constexpr int infoRow = 4;
constexpr int infoWindowWidth = 30;
constexpr int infoPageStart = 30;
constexpr int infoPageLimit = 75;
constexpr int infoMaxLength = 90;
constexpr int infoCounterRow = 3;
constexpr int infoCounterCol = 66;
constexpr int infoCounterColour = 8;  // dark grey
constexpr int fieldColour = 1;        // blue
constexpr int appendPromptCol = 66;
constexpr const char* appendPrompt = "Add more info!:              ";
constexpr const char* lineFullText = "-----line full!!!!----        ";

int cursorColumn() { return pc::screenModel().cursorCol; }
bool isInfoField() { return g.lineFirstCol == infoFirstCol; }
bool isDigit(int code) { return code >= '0' && code <= '9'; }

// The "-" and the "." of DD-MM.HHMM go in by themselves when the cursor reaches them.
void placeMaskCharacter() {
  if (g.lineMode != dateTimeMode) return;
  const int col = cursorColumn();
  if (col == g.lineFirstCol + 2) {
    pc::print("-");
    g.lineText += '-';
  } else if (col == g.lineFirstCol + 5) {
    pc::print(".");
    g.lineText += '.';
  }
}

// A full info window: blank it and go on typing from its start, or after the third window
// end the entry with a beep. True when the entry is to end.
bool turnInfoPage() {
  if (!isInfoField() || cursorColumn() != g.lineLastCol) return false;
  if (g.infoPage > infoPageLimit) {
    pc::beep();
    g.infoPage = infoPageStart;
    return true;
  }
  pc::locate(infoRow, infoFirstCol);
  pc::print(std::string(infoWindowWidth, ' '));
  pc::locate(infoRow, infoFirstCol);
  g.infoPage += infoWindowWidth;
  return false;
}

void printAtCursor(const std::string& text) {
  const int col = cursorColumn();
  pc::print(text);
  pc::locate(g.lineRow, col);
}

void showInfoCounter() {
  const int col = cursorColumn();
  pc::color(infoCounterColour);
  pc::locate(infoCounterRow, infoCounterCol);
  pc::print(numberPrintText(double(g.lineText.size() + 1)) + "/90");
  pc::color(fieldColour);
  pc::locate(g.lineRow, col);
}

void startAppendingToInfo() {
  const int cursor = g.skedCursor >= 0 && g.skedCursor < int(g.skedTable.size()) ? g.skedCursor : 0;
  g.lineText = g.skedTable[cursor].info + ".";
  pc::locate(infoRow, infoFirstCol);
  pc::print(appendPrompt);
  pc::locate(g.lineRow, appendPromptCol);
}

enum class KeyOutcome { next, startOver, end };

bool refused(int code) {
  if (code < 32 || code > lastAcceptedCode) return true;
  return (g.lineMode == dateTimeMode || g.lineMode == digitsMode) && !isDigit(code);
}

KeyOutcome takeKey(const std::string& key) {
  const int code = static_cast<unsigned char>(key[0]);
  if (code == escKey && g.escAllowed == 1) {
    g.escPressed = 1;
    return KeyOutcome::end;
  }
  if (code == backspaceKey && cursorColumn() != g.lineFirstCol) {
    printAtCursor(" ");
    pc::locate(g.lineRow, cursorColumn() - 1);
    if (!g.lineText.empty()) g.lineText.pop_back();
    return KeyOutcome::next;
  }
  if (code == enterKey) {
    printAtCursor(" ");
    return KeyOutcome::end;
  }
  if (isInfoField() && key == pc::extendedCode(pc::scan::right)) {
    startAppendingToInfo();
    return KeyOutcome::next;
  }
  if (int(g.lineText.size()) > infoMaxLength) {
    pc::locate(infoRow, infoFirstCol);
    pc::print(lineFullText);
    pc::beep();
    return KeyOutcome::end;
  }
  if (refused(code)) return KeyOutcome::startOver;
  // A quote would end the text early when the sked file is read back.
  if (code == doubleQuote) {
    pc::beep();
    return KeyOutcome::next;
  }
  if (isInfoField()) showInfoCounter();
  pc::print(key.substr(0, 1));
  g.lineText += key[0];
  return KeyOutcome::next;
}

// One entry from an empty text; false when it is to start over.
bool typeEntry() {
  g.lineText.clear();
  pc::locate(g.lineRow, g.lineFirstCol);
  for (;;) {
    placeMaskCharacter();
    if (turnInfoPage()) return true;
    if (cursorColumn() == g.lineLastCol) return true;
    printAtCursor("_");
    std::string key;
    do key = pc::inkey();
    while (key.empty());
    switch (takeKey(key)) {
      case KeyOutcome::next:
        break;
      case KeyOutcome::startOver:
        return false;
      case KeyOutcome::end:
        return true;
    }
  }
}

}  // namespace

void lineInput() {
  while (!typeEntry()) {
  }
}
