/*
 * Enters, changes and deletes skeds in g.skedTable and turns one of them into the values a contact
 * starts from. Each field is typed on row 4: the request goes to lineInput through the shared line
 * fields of g, the text comes back in g.lineText, and the checking wrappers repeat this until the
 * value passes. Skeds fill slots 1 to g.skedCount, and an add works in the slot after them until
 * it is complete. The file is written before the sort by date, and since the sort moves records, a
 * reference or slot number taken earlier may stand for another sked afterwards.
 */
#include "sked/sked_records.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "frame/field_input.h"
#include "frame/number_text.h"
#include "frame/sked_locator.h"
#include "frame/text_case.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "sked/line_input.h"
#include "sked/sked_editor.h"
#include "sked/sked_file.h"
#include "sked/sked_search.h"
#include "sked/sked_sort.h"

namespace {

// ---------------------------------------------------------------------------------------
// Row 4 while a sked is entered: where each field's "?" and entry stand, and the messages.

constexpr int blue = 1, red = 4, white = 7;
constexpr int entryRow = 4;

// The "?" stands in the column just before the entry. Apart from the info, each entry is one
// column wider than the longest value its field takes: the call has columns 15 to 24, ten of them,
// for at most nine characters.
struct EntryField {
  int questionCol;
  int firstCol;
  int lastCol;
  int mode;  // of lineInput: 0 free text, 1 date-time, 2 digits
};
constexpr EntryField dateTimeField{2, 3, 13, 1};
constexpr EntryField callField{14, 15, 24, 0};
constexpr EntryField freqField{26, 27, 30, 2};
constexpr EntryField speedField{32, 33, 37, 2};
constexpr EntryField rxspField{38, 39, 43, 2};
constexpr EntryField strField{44, 45, 48, 0};
constexpr EntryField infoField{49, 50, 80, 0};

// The hint is ten characters long, and addSked clears it with ten blanks, so a longer text needs a
// longer clearing there.
constexpr int escHintRow = 23, escHintCol = 66;
constexpr const char* escHint = "Esc=cansel";
constexpr int clashCol = 48;
constexpr const char* clashText = " *YOU HAVE A SKED AT THAT TIME!*";
constexpr int deleteQuestionCol = 50;
// The question covers columns 50 to 74 and the answer stands at 76 and 77. deleteSked first blanks
// columns 50 to 78, which takes in both.
constexpr const char* deleteQuestion = "**Delete this sked? (Y/N)";
constexpr int answerFirstCol = 76, answerLastCol = 77;

// The limits of the fields.
constexpr int lowestSpeed = 100, highestSpeed = 9999;
constexpr int defaultSelectSpeed = 1000;
// Both limits are exclusive: an add takes up to 92 characters and a change up to 115.
constexpr size_t addInfoLimit = 93, changeInfoLimit = 116;  // an info is shorter than these
constexpr size_t skedLineInfoChars = 38;

// The line fields of g are shared with the other entries, so all of them are set again for each
// field. escPressed is cleared before the call, so that a 1 found afterwards belongs to this
// entry.
std::string enterField(const EntryField& f, bool escAllowed = false) {
  pc::color(blue);
  pc::printAt(entryRow, f.questionCol, "?");
  g.lineRow = entryRow;
  g.lineFirstCol = f.firstCol;
  g.lineLastCol = f.lastCol;
  g.lineMode = f.mode;
  g.escAllowed = escAllowed ? 1 : 0;
  g.escPressed = 0;
  lineInput();
  return g.lineText;
}

bool lengthWithin(const std::string& text, size_t lowest, size_t highest) {
  return text.size() >= lowest && text.size() <= highest;
}

bool speedWithin(int speed) { return speed >= lowestSpeed && speed <= highestSpeed; }

// An entered speed's value; an empty entry is 0. The entry holds at most four digits.
int speedValue(const std::string& text) { return int(std::nearbyint(numberValue(text))); }

// A text field entered until its value passes the check; a failed one beeps.
template <class Check>
std::string enterChecked(const EntryField& f, Check passes) {
  for (;;) {
    const std::string text = enterField(f);
    if (passes(text)) return text;
    pc::beep();
  }
}

// A typed 0 and an empty entry are the same here: both become whenNone before the check. whenNone
// must therefore pass the check itself, or an empty entry beeps and is asked for again.
template <class Check>
int enterSpeed(const EntryField& f, int whenNone, Check passes) {
  for (;;) {
    int speed = speedValue(enterField(f));
    if (speed == 0) speed = whenNone;
    if (passes(speed)) return speed;
    pc::beep();
  }
}

// Compares the whole text, so only the same day, month, hour and minute clash. The slot being
// filled by an add lies beyond g.skedCount and is not compared with itself.
bool clashesWithStored(const std::string& dateTime) {
  for (int i = 1; i <= g.skedCount; ++i)
    if (g.skedTable[size_t(i)].dateTime == dateTime) return true;
  return false;
}

void announceClash() {
  for (int i = 0; i < 3; ++i) pc::beep();
  pc::printAt(entryRow, clashCol, clashText);
}

// After every change of the table: the file, the sort by date, the list on the sked the
// date-time text finds (an empty text finds the first). The text is a copy: the sort moves
// the sked it came from.
void writeSortAndShow(const std::string dateTime) {
  writeSkedTable();
  g.sortField = fieldDateTime;
  sortTableWithSignal(fieldDateTime);
  const int found = findSked(findDateTime, dateTime);
  g.skedCursor = found > 0 ? found : 1;
  drawFullScreen();
}

// The date-time of an add; false when Esc cancelled it.
bool enterNewDateTime(std::string& dateTime) {
  for (;;) {
    // The hint is drawn again in each round, with red set anew because enterField leaves the
    // colour blue.
    pc::color(red);
    pc::printAt(escHintRow, escHintCol, escHint);
    dateTime = enterField(dateTimeField, true);
    if (g.escPressed == 1) {
      g.escPressed = 0;
      return false;
    }
    if (dateTimeValid(dateTime)) return true;
    pc::beep();
  }
}

bool cursorOnSked() { return g.skedCursor >= 1 && g.skedCursor <= g.skedCount; }

// Positions count from 1, as in the date layouts below. The check is needed because substr throws
// when it starts beyond the end; a text that is merely too short gives what it has.
std::string part(const std::string& text, size_t first, size_t length) {
  if (first - 1 >= text.size()) return "";
  return text.substr(first - 1, length);
}

// The pieces around a slash are joined, not dropped: "A/B1C" becomes "AB1C".
std::string withoutSlashes(std::string call) {
  std::string out;
  for (char c : call)
    if (c != '/') out += c;
  return out;
}

}  // namespace

// The length is checked first, so that every substr below starts inside the text. "12-08.0130" is
// read as day 12, month 8, hour 1 and minute 30, from offsets 0, 3, 6 and 8.
bool dateTimeValid(const std::string& t) {
  if (t.size() != 10) return false;
  const double day = numberValue(t.substr(0, 2));
  const double month = numberValue(t.substr(3, 2));
  const double hour = numberValue(t.substr(6, 2));
  const double minute = numberValue(t.substr(8, 2));
  return day >= 1 && day <= 31 && month >= 1 && month <= 12 && hour <= 23 && minute <= 59;
}

// Fills the slot after the last sked and raises the count only when all fields are in. Until then
// the loops over 1 to g.skedCount pass the slot by, so an add given up by Esc or by a clash adds
// no sked to the table.
void addSked() {
  // The table is full: nothing is entered, so nothing typed is lost in a slot that is not there.
  if (g.skedCount >= skedCapacity) {
    pc::beep();
    drawFullScreen();
    return;
  }
  const int slot = g.skedCount + 1;
  SkedRecord& s = g.skedTable[size_t(slot)];
  g.skedCursor = slot;
  pc::color(blue, white);
  pc::printAt(entryRow, 1, std::string(pc::maxTextCols, ' '));
  std::string dateTime;
  if (!enterNewDateTime(dateTime)) {
    s = SkedRecord{};
    g.skedCursor = 1;
    drawFullScreen();
    return;
  }
  if (clashesWithStored(dateTime)) {
    announceClash();
    s.dateTime.clear();
    // The wait comes before the redraw, which would otherwise wipe the clash message at once.
    waitForKey();
    writeSortAndShow("");
    return;
  }
  s.dateTime = dateTime;
  pc::printAt(escHintRow, escHintCol, std::string(10, ' '));
  s.call = upperCased(enterChecked(callField, [](const std::string& t) { return lengthWithin(t, 3, 9); }));
  s.freq = enterChecked(freqField, [](const std::string& t) { return t.size() == 3; });
  s.speed = int16_t(enterSpeed(speedField, g.startSpeedLpm, speedWithin));
  // The speed has to be entered first, because an empty rxsp takes the speed just stored. With 800
  // typed for the speed and nothing here, both become 800.
  s.rxsp = int16_t(enterSpeed(rxspField, s.speed, speedWithin));
  s.str = upperCased(enterChecked(strField, [](const std::string& t) { return lengthWithin(t, 1, 3); }));
  s.info = enterChecked(infoField, [](const std::string& t) { return t.size() < addInfoLimit; });
  // Must come before writeSortAndShow: the sort and the find go by g.skedCount and would leave the
  // new sked out.
  ++g.skedCount;
  pc::printAt(entryRow, 1, std::string(59, ' '));
  writeSortAndShow(s.dateTime);
}

// Every field is entered again; an empty entry (a speed of 0) keeps what the sked holds, so
// only what is typed is checked.
void changeSked() {
  if (!cursorOnSked()) {
    drawListRows();
    return;
  }
  SkedRecord& s = g.skedTable[size_t(g.skedCursor)];
  pc::color(blue, white);
  // Wraps a check so that an empty entry passes too. The check is captured by copy because the
  // wrapped one is used after this call has returned.
  const auto emptyOr = [](auto check) {
    return [check](const std::string& t) { return t.empty() || check(t); };
  };
  const std::string dateTime = enterChecked(dateTimeField, emptyOr(dateTimeValid));
  if (!dateTime.empty()) s.dateTime = dateTime;
  const std::string call = enterChecked(callField, emptyOr([](const std::string& t) { return t.size() <= 9; }));
  if (!call.empty()) s.call = upperCased(call);
  const std::string freq = enterChecked(freqField, emptyOr([](const std::string& t) { return lengthWithin(t, 1, 3); }));
  if (!freq.empty()) s.freq = freq;
  const auto speedOrNone = [](int speed) { return speed == 0 || speedWithin(speed); };
  // Here 0 stands for "keep": it is both the value of an empty entry and one that speedOrNone lets
  // through, and it is not stored.
  if (const int speed = enterSpeed(speedField, 0, speedOrNone); speed != 0) s.speed = int16_t(speed);
  if (const int rxsp = enterSpeed(rxspField, 0, speedOrNone); rxsp != 0) s.rxsp = int16_t(rxsp);
  const std::string str = enterChecked(strField, emptyOr([](const std::string& t) { return lengthWithin(t, 1, 3); }));
  if (!str.empty()) s.str = upperCased(str);
  const std::string info = enterChecked(infoField, emptyOr([](const std::string& t) { return t.size() < changeInfoLimit; }));
  if (!info.empty()) s.info = info;
  writeSortAndShow(s.dateTime);
}

void deleteSked() {
  pc::color(blue, white);
  const int remembered = g.skedCursor;
  pc::printAt(entryRow, deleteQuestionCol, std::string(29, ' '));
  pc::color(red);
  pc::printAt(entryRow, deleteQuestionCol, deleteQuestion);
  g.lineRow = entryRow;
  g.lineFirstCol = answerFirstCol;
  g.lineLastCol = answerLastCol;
  g.lineMode = 0;
  g.escAllowed = 0;
  lineInput();
  if (upperCased(g.lineText) == "Y" && cursorOnSked()) {
    // Closes the gap by moving the later skeds down one slot. With five skeds and the cursor on 3,
    // slot 4 goes to 3 and 5 to 4; slot 5 is then blanked and the count becomes 4.
    for (int i = remembered; i < g.skedCount; ++i) g.skedTable[size_t(i)] = g.skedTable[size_t(i + 1)];
    g.skedTable[size_t(g.skedCount)] = SkedRecord{};
    --g.skedCount;
    pc::printAt(entryRow, 5, std::string(55, ' '));
  } else {
    pc::printAt(entryRow, 5, std::string(19, ' '));
  }
  writeSkedTable();
  g.sortField = fieldDateTime;
  sortTableWithSignal(fieldDateTime);
  g.skedCursor = remembered - 1 < 1 ? 1 : remembered - 1;
  drawFullScreen();
}

// Works on the date-time by position: "12-08.0130" chosen on "08-01-1993" gives the start time
// "01:30:00" and the date "08-12-1993", with month and day exchanged.
SkedHandOver handOverOf(const SkedRecord& s, const std::string& today) {
  SkedHandOver h;
  h.skedLine = s.dateTime + " " + s.call + " " + s.freq + numberText(s.speed) + numberText(s.rxsp) +
               " " + s.str + " " + s.info.substr(0, std::min(s.info.size(), skedLineInfoChars));
  h.hisCall = withoutSlashes(s.call);
  h.msgSpeedLpm = s.speed == 0 ? defaultSelectSpeed : s.speed;
  h.skedStartTime = part(s.dateTime, 7, 2) + ":" + part(s.dateTime, 9, 2) + ":00";
  // A sked on a day already past this year (1 January, chosen on 31 December) is next year's.
  const std::string todayKey = part(today, 1, 2) + part(today, 4, 2);
  const std::string skedKey = dateKeyOf(s.dateTime).substr(0, 4);
  const int year = int(numberValue(part(today, 7, 4)));
  // Both keys are four characters, month before day, so comparing them as text compares the dates.
  // On 31 December "0101" is below "1231" and the year goes up by one; a sked of today is equal
  // and stays in this year, whatever its hour.
  const int skedYear = skedKey < todayKey ? year + 1 : year;
  h.skedDate = part(s.dateTime, 4, 2) + "-" + part(s.dateTime, 1, 2) + "-" + std::to_string(skedYear);
  return h;
}

void selectSked() {
  const SkedRecord& s = g.skedTable[size_t(g.skedCursor)];
  SkedHandOver h = handOverOf(s, pc::dateText());
  // The strings are moved out of the local hand-over, not out of the table, so the sked stays
  // whole and its info can still be read for the locator.
  g.skedLine = std::move(h.skedLine);
  g.hisCall = std::move(h.hisCall);
  g.msgSpeedLpm = h.msgSpeedLpm;
  g.skedStartTime = std::move(h.skedStartTime);
  g.skedDate = std::move(h.skedDate);
  locatorFromSkedLine(s.info);
  pc::screenMode(pc::ScreenMode::text80);
}
