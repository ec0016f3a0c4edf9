/*
 * Runs the sked list on the text screen: it loads the table, draws it and turns keys into actions
 * until the user leaves or selects a sked. runSkedEditor holds the outer loop around runList;
 * listActionFor and positionAfter decide from their arguments alone, while the drawing and search
 * screens share their state through the global record g. Slots count from 1, so a search result of
 * 0 means nothing was found. The find, sort and count screens write over the bottom rows of the
 * list and therefore finish with drawFullScreen, whereas a cursor move redraws the rows only.
 */
#include "sked/sked_editor.h"

#include <string>

#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/mode_entries.h"
#include "frame/number_text.h"
#include "frame/text_case.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "sked/line_input.h"
#include "sked/sked_file.h"
#include "sked/sked_menu.h"
#include "sked/sked_records.h"
#include "sked/sked_search.h"
#include "sked/sked_sort.h"

namespace {

// ---------------------------------------------------------------------------------------
// The list screen: its texts, places and colours.

constexpr int black = 0, blue = 1, cyan = 3, red = 4, white = 7, lightCyan = 11;

constexpr const char* titleText = "                      METEOR-SCATTER SKED EDITOR            ";
constexpr const char* headingText = "  DD-MM.TIME  call        freq   spd  rxsp  str  info";
constexpr const char* keyLineText = "End=exit F2=find F3=change F4=delete F5=add F6=sort F7=count";
constexpr const char* selectText = " F8=select";
constexpr int dateRow = 1, dateCol = 61;
constexpr int keyLineRow = 23, keyLineCol = 5, selectCol = 65;
constexpr int arrowsRow = 2, arrowsCol = 65;
const std::string arrowsText = std::string("\x18\x19 \x1b\x1a") + " PgUp PgDw";
// The 22 blanks and 26 bars repeat the title's indent and length, so the rule stands right under
// it; drawFullScreen prints the arrows over the blank tail afterwards.
const std::string ruleUnderTitle = std::string(22, ' ') + std::string(26, '\xCD') + std::string(32, ' ');

// Nineteen rows with the current sked on the first: the list moves under a mark that stays on row
// 4.
constexpr int firstListRow = 4, lastListRow = 22;
constexpr char cursorMark = '\x10';
constexpr int cursorMarkCol = 2;
constexpr int dateTimeCol = 3, callCol = 15, freqCol = 27, speedCol = 32, rxspCol = 38,
              strCol = 45, infoCol = 50;
// Columns 50 to 78, the same right edge as the 76-character rule that starts at column 3.
constexpr int infoShown = 29;
const std::string emptySlotRule(76, '\xC4');

// One less than the 19 rows shown, so paging keeps one sked in view: from slot 1 the next page
// starts at slot 19, which stood on the bottom row.
constexpr int pageRows = 18;
// The last place, counted from 1, where the info window may start: there it covers characters 63
// to 91.
constexpr int lastInfoOffset = 63;

// Each of F2..F7 marks its label on the key line, black on red, when pressed.
struct KeyLabel {
  ListAction action;
  // Must agree with keyLineText, which is printed from column 5: F2 stands nine characters in,
  // hence 14.
  int col;
  const char* text;
};
constexpr KeyLabel keyLabels[] = {
    {ListAction::find, 14, "f2=find"},    {ListAction::change, 22, "f3=change"},
    {ListAction::remove, 32, "f4=delete"}, {ListAction::add, 42, "f5=add  "},
    {ListAction::sort, 49, "f6=sort"},    {ListAction::count, 57, "f7=count "},
};

// The field choosers: names with their blanks, where each stands.
constexpr const char* findFieldNames[] = {"date&ti", "call   ", "freq  "};
// The field constants index this table directly, so its order must follow theirs; the blank name
// holds index 0. The chooser moves one name at a time, so the trailing blanks need only cover the
// neighbours: "call   " wipes out "date&ti", after which the shorter "freq  " leaves nothing
// behind.
constexpr const char* sortFieldNames[] = {"", "date&ti", "call   ", "freq  ", "speed ",
                                          "rxsp ", "str   ", "info  "};
constexpr int chooserRow = 22;
constexpr int findCol = 14, sortCol = 49, countCol = 57;

// Find: the question and its entry.
constexpr int questionRow = 21;
constexpr const char* findQuestion = "what?";
// The entry ends when the cursor reaches its last column, so nothing is typed in that column: 19
// to 29 takes the ten characters of DD-MM.HHMM, 19 to 22 three digits.
constexpr int findEntryFirst = 19, findEntryLast = 28, findDateLast = 29, findFreqLast = 22;
constexpr int failRow = 22, failCol = 21;
constexpr const char* notFoundText = "not found";
constexpr const char* nextSkedFailedText = "sked find failed";

// Count: the question, its entry and the answer.
constexpr const char* countQuestion = "what? ";
// The six characters of the question put the entry at 57 + 6 = 63. An entry must not start at
// column 50 here, because lineInput would treat it as the info field.
constexpr int countEntryFirst = 63, countEntryLast = 79, countDateLast = 67;
constexpr int countAnswerCol = 57, countFigureCol = 66;

// Governs both whether F8 can be offered and whether the editor opens on the next sked instead of
// the first.
constexpr int runStateBeforeFirstMessage = -2;

std::string waitForListKey() {
  std::string key;
  do key = pc::inkey();
  while (key.empty());
  return key;
}

// "dd-mm-yyyy" of the system date "mm-dd-yyyy".
std::string todayDayFirst() {
  const std::string d = pc::dateText();
  return d.substr(3, 2) + "-" + d.substr(0, 2) + "-" + d.substr(6, 4);
}

// A slot past the end of the table is drawn from the empty record, so callers may ask for more
// rows than there are skeds.
void drawListRow(int row, int slot) {
  static const SkedRecord emptySlot;
  const SkedRecord& s = slot < int(g.skedTable.size()) ? g.skedTable[size_t(slot)] : emptySlot;
  // Blanked first, or a shorter text would leave the end of the previous one standing.
  pc::printAt(row, 1, std::string(pc::maxTextCols, ' '));
  if (row == firstListRow) pc::printAt(row, cursorMarkCol, std::string(1, cursorMark));
  if (s.dateTime.empty()) {
    pc::printAt(row, dateTimeCol, emptySlotRule);
    return;
  }
  pc::printAt(row, dateTimeCol, s.dateTime);
  pc::printAt(row, callCol, s.call);
  pc::printAt(row, freqCol, s.freq);
  if (s.speed != 0) pc::printAt(row, speedCol, numberText(s.speed));
  if (s.rxsp != 0) pc::printAt(row, rxspCol, numberText(s.rxsp));
  pc::printAt(row, strCol, s.str);
  // The offset counts from 1. An info shorter than the offset leaves its column blank, and the
  // test keeps substr from starting beyond the text.
  if (size_t(g.infoOffset) <= s.info.size())
    pc::printAt(row, infoCol, s.info.substr(size_t(g.infoOffset - 1), infoShown));
}

// The label of a key pressed, black on red on the key line.
void markKeyLabel(ListAction action) {
  for (const KeyLabel& l : keyLabels) {
    if (l.action != action) continue;
    pc::color(black, red);
    pc::printAt(keyLineRow, l.col, l.text);
  }
}

// Right and Left walk over the names, Enter takes the one shown; other keys change nothing.
int chooseField(const char* const names[], int first, int last, int start, int col) {
  const std::string right = pc::extendedCode(pc::scan::right);
  const std::string left = pc::extendedCode(pc::scan::left);
  int chosen = start;
  for (;;) {
    pc::color(white, red);
    pc::printAt(chooserRow, col, names[chosen]);
    const std::string key = waitForListKey();
    if (key == right && chosen < last) ++chosen;
    if (key == left && chosen > first) --chosen;
    if (key == "\r") return chosen;
  }
}

// Fills in what lineInput reads from the global record. With escAllowed at 0 Esc does not cancel:
// it starts the entry over like other control keys, so the callers need not check escPressed.
void prepareLineInput(int row, int first, int last, int mode) {
  g.lineRow = row;
  g.lineFirstCol = first;
  g.lineLastCol = last;
  g.lineMode = mode;
  g.escAllowed = 0;
  g.escPressed = 0;
}

// A search that found nothing: the message, a beep, a key, the list on the last sked.
void showFailureAndGoToLast(const char* text) {
  pc::printAt(failRow, failCol, text);
  pc::beep();
  waitForKey();
  // With no skeds this gives 0, which drawListRows turns into 1.
  g.skedCursor = g.skedCount;
  drawFullScreen();
}

void findSkedScreen() {
  g.findField = chooseField(findFieldNames, findDateTime, findFreq, findCall, findCol);
  pc::printAt(questionRow, findCol, findQuestion);
  if (g.findField == findDateTime)
    prepareLineInput(questionRow, findEntryFirst, findDateLast, 1);
  else if (g.findField == findFreq)
    prepareLineInput(questionRow, findEntryFirst, findFreqLast, 2);
  else
    prepareLineInput(questionRow, findEntryFirst, findEntryLast, 0);
  lineInput();
  const int found = findSked(g.findField, upperCased(g.lineText));
  if (found == 0) {
    showFailureAndGoToLast(notFoundText);
    return;
  }
  g.skedCursor = found;
  drawFullScreen();
}

void sortScreen() {
  g.sortField = chooseField(sortFieldNames, fieldDateTime, fieldInfo, fieldDateTime, sortCol);
  sortTableWithSignal(g.sortField);
  drawFullScreen();
}

void countScreen() {
  // Borrows g.sortField for the field to count by; no sort follows.
  g.sortField = chooseField(sortFieldNames, fieldDateTime, fieldInfo, fieldCall, countCol);
  pc::color(white, red);
  pc::printAt(questionRow, countAnswerCol, countQuestion);
  if (g.sortField == fieldDateTime)
    prepareLineInput(questionRow, countEntryFirst, countDateLast, 1);
  else
    prepareLineInput(questionRow, countEntryFirst, countEntryLast, 0);
  lineInput();
  const std::string text = g.sortField == fieldInfo ? g.lineText : upperCased(g.lineText);
  const int found = countSkeds(g.sortField, text);
  // F7 does nothing on an empty table (see listActionFor), so the total is at least 1 here.
  const int percent = countShare(found, g.skedCount);
  pc::color(red, white);
  pc::printAt(questionRow, countAnswerCol, std::string(24, ' '));
  // "found:" is as long as "what? ", so the text reappears at column 63, where it was typed.
  pc::printAt(questionRow, countAnswerCol, "found:" + text);
  pc::printAt(chooserRow, countEntryFirst, std::string(18, ' '));
  // Clears the select label to make room for the percentage; drawFullScreen puts it back if it is
  // still offered.
  pc::printAt(keyLineRow, selectCol, std::string(16, ' '));
  pc::printAt(chooserRow, countFigureCol, numberPrintText(found) + "pcs");
  pc::printAt(keyLineRow, countFigureCol, numberPrintText(percent) + "%");
  waitForKey();
  drawFullScreen();
}

// R: dot dash dot at 900 Hz.
void soundSortSignal() {
  constexpr double signalHz = 900;
  // Dots and gaps last 1 and the dash 3, the Morse proportions; the silent calls are the gaps
  // within the letter.
  pc::sound(signalHz, 1);
  pc::sound(pc::silentFrequency, 1);
  pc::sound(signalHz, 3);
  pc::sound(pc::silentFrequency, 1);
  pc::sound(signalHz, 1);
}

// The entry from the contact mode opens on the first sked not behind the clock.
void openOnNextSked() {
  const int next = nextSkedSlot(nextSkedTarget(pc::dateText(), pc::timeText()));
  if (next == 0) {
    showFailureAndGoToLast(nextSkedFailedText);
    return;
  }
  g.skedCursor = next;
  drawFullScreen();
}

enum class ListEnd { leftList, selected };

ListEnd runList() {
  for (;;) {
    const std::string key = waitForListKey();
    const ListAction action = listActionFor(key, g.skedCount, selectOffered());
    markKeyLabel(action);
    switch (action) {
      case ListAction::leave:
        saveOnLeave();
        return ListEnd::leftList;
      case ListAction::select:
        selectSked();
        return ListEnd::selected;
      case ListAction::add:
        // Nothing is drawn here after an add, a change or a delete, so those functions must leave
        // the screen and the cursor ready for the next key.
        addSked();
        break;
      case ListAction::change:
        changeSked();
        break;
      case ListAction::remove:
        deleteSked();
        break;
      case ListAction::find:
        findSkedScreen();
        break;
      case ListAction::sort:
        sortScreen();
        break;
      case ListAction::count:
        countScreen();
        break;
      default: {
        // Also takes redraw, for which the position comes back unchanged and the rows are simply
        // drawn again.
        const ListPosition at = positionAfter(action, {g.skedCursor, g.infoOffset}, g.skedCount);
        g.skedCursor = at.cursor;
        g.infoOffset = at.infoOffset;
        drawListRows();
        break;
      }
    }
  }
}

}  // namespace

// The order of the tests is the rule: End and F5 work on an empty table, everything else needs a
// sked and falls back to redraw. F8 comes after that test, so it is refused on an empty table even
// when offered.
ListAction listActionFor(const std::string& key, int skedCount, bool offered) {
  using pc::extendedCode;
  namespace scan = pc::scan;
  if (key == extendedCode(scan::end)) return ListAction::leave;
  if (key == extendedCode(scan::f1 + 4)) return ListAction::add;
  if (skedCount == 0) return ListAction::redraw;
  const struct {
    uint8_t scan;
    ListAction action;
  } keys[] = {
      {scan::up, ListAction::up},          {scan::down, ListAction::down},
      {scan::pgDn, ListAction::pageDown},  {scan::pgUp, ListAction::pageUp},
      {scan::right, ListAction::infoRight}, {scan::left, ListAction::infoLeft},
      {scan::f1 + 1, ListAction::find},    {scan::f1 + 2, ListAction::change},
      {scan::f1 + 3, ListAction::remove},  {scan::f1 + 5, ListAction::sort},
      {scan::f1 + 6, ListAction::count},
  };
  for (const auto& k : keys)
    if (key == extendedCode(k.scan)) return k.action;
  if (key == extendedCode(scan::f1 + 7) && offered) return ListAction::select;
  return ListAction::redraw;
}

// Keeps the cursor within 1 and skedCount by stopping at the ends. With 25 skeds a page down from
// 19 would reach 37 and stops at 25; a page up from 10 stops at 1.
ListPosition positionAfter(ListAction action, ListPosition at, int skedCount) {
  switch (action) {
    case ListAction::up:
      if (at.cursor > 1) --at.cursor;
      break;
    case ListAction::down:
      if (at.cursor < skedCount) ++at.cursor;
      break;
    case ListAction::pageDown:
      at.cursor = at.cursor + pageRows > skedCount ? skedCount : at.cursor + pageRows;
      break;
    case ListAction::pageUp:
      at.cursor = at.cursor - pageRows < 1 ? 1 : at.cursor - pageRows;
      break;
    case ListAction::infoRight:
      // Right wraps round from 63 to 1, while Left stops at 1.
      at.infoOffset = at.infoOffset + 1 > lastInfoOffset ? 1 : at.infoOffset + 1;
      break;
    case ListAction::infoLeft:
      if (at.infoOffset > 1) --at.infoOffset;
      break;
    default:
      break;
  }
  return at;
}

bool selectOffered() {
  return g.runState == runStateBeforeFirstMessage && g.hisCall.empty() && g.startAnswer.empty();
}

void drawListRows() {
  // One past the last sked is allowed, so an empty table shows its single empty slot at cursor 1.
  if (g.skedCursor < 1 || g.skedCursor > g.skedCount + 1) g.skedCursor = 1;
  pc::color(black, cyan);
  pc::printAt(1, 1, numberPrintText(g.skedCount) + "skeds in file");
  pc::color(blue, white);
  // Depends on the count and not on the cursor, so a move overwrites all the rows drawn before.
  // With 3 skeds and the cursor on 3, the last sked is followed by three empty slots.
  const int rows = g.skedCount + 1;
  for (int i = 0; i < rows && firstListRow + i <= lastListRow; ++i)
    drawListRow(firstListRow + i, g.skedCursor + i);
}

void drawFullScreen() {
  // Cleared in the list's own colours: after a find or a sort the colour in force is the
  // chooser's white on red, which would otherwise stand behind every row below the list.
  pc::color(blue, white);
  pc::cls();
  pc::color(black, cyan);
  pc::printAt(1, 1, titleText);
  pc::printAt(2, 1, ruleUnderTitle);
  pc::color(black, white);
  pc::printAt(3, 1, headingText);
  pc::color(black, lightCyan);
  pc::printAt(dateRow, dateCol, todayDayFirst() + " ");
  pc::printAt(keyLineRow, keyLineCol, keyLineText);
  if (selectOffered()) pc::printAt(keyLineRow, selectCol, selectText);
  showFreeTextSpace();
  pc::printAt(arrowsRow, arrowsCol, arrowsText);
  pc::color(blue, white);
  // Comes after the title because it prints the sked count over the title's leading blanks.
  drawListRows();
}

void sortTableWithSignal(int field) {
  sortSkedTable(field);
  soundSortSignal();
  // Sorting moves skeds to other slots, so the old cursor would point at a different one. The
  // caller redraws.
  g.skedCursor = 1;
}

void runSkedEditor() {
  if (g.lastKey == "P") {
    if (modeEntries.peakPrediction) modeEntries.peakPrediction();
    return;
  }
  pc::screenMode(pc::ScreenMode::text80);
  g.infoPage = 30;
  // Must be at least 1 before the first drawing, since drawListRow subtracts 1 from it.
  g.infoOffset = 1;
  loadSkedTable();
  if (g.runState == runStateBeforeFirstMessage) {
    openOnNextSked();
  } else {
    g.skedCursor = 1;
    drawFullScreen();
  }
  for (;;) {
    if (runList() == ListEnd::selected) {
      pc::screenMode(pc::ScreenMode::text80);
      return;
    }
    // Reached only after End, with the table already handed to saveOnLeave; a select returns above
    // without showing the menu.
    if (skedMenu() == SkedMenuChoice::leaveEditor) return;
    g.skedCursor = 1;
    drawFullScreen();
  }
}
