// The shared input routines: the time entry (blocking and polling), the text entry of the
// four kinds, and the wait for a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/field_input.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

using pc::KeyEvent;

void fillRow(int row, char ch) {
  pc::locate(row, 1);
  pc::print(std::string(80, ch));
}

// Where the time entries of the screens stand: the transmit screen's clock entry at row 7
// column 51, the starting-parameter screen's sked start and stop times at row 15.
TimeEntryTarget targetAt(int col) {
  return col == 21 ? TimeEntryTarget::skedStart : col == 60 ? TimeEntryTarget::qrt : TimeEntryTarget::clock;
}

void prepareTimeEntry(int row, int col, int polling, TimeEntryTarget target) {
  g.fieldRow = row;
  g.fieldStartCol = col;
  g.timeEntryTarget = target;
  g.cursorCol = col;
  g.clockSetActive = polling;
  g.timeText.clear();
}

void prepareTimeEntry(int row, int col, int polling) {
  prepareTimeEntry(row, col, polling, targetAt(col));
}

// The polling entry is called again and again by its caller, as between Morse elements.
void pollTimeEntry(int maxCalls) {
  for (int i = 0; i < maxCalls && g.clockSetActive == 1; ++i) timeEntry();
}

void prepareFieldEntry(int row, int startCol, int endCol, int kind) {
  g.fieldRow = row;
  g.fieldStartCol = startCol;
  g.fieldEndCol = endCol;
  g.fieldKind = kind;
}

void script(Scenario& s, const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& k : keys) s.machine.key(k);
}

std::string digitsOf(const std::string& time) {
  std::string d;
  for (char c : time)
    if (c != ':') d += c;
  return d;
}

// ---------------------------------------------------------------------------------------
// Time entry

TEST(TimeEntry, ValidatesHoursMinutesAndSeconds) {
  struct Row {
    std::string typed;  // as it appears, the colons placed by the entry
    int col;            // 21 sked start, 60 QRT
    bool accepted;
  };
  const Row rows[] = {
      {"24:00:00", 21, false},  // hours above 23
      {"23:59:59", 21, true},   {"19:60:00", 21, false},  // tens of minutes above 5
      {"29:00:00", 21, false},  {"12:59:60", 21, false},  // tens of seconds above 5
      {"19:59:59", 21, true},   {"03:00:00", 21, true},   {"20:00:00", 21, true},
      {"00:00:00", 60, true},   {"24:00:00", 60, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("typed " + row.typed + " at column " + std::to_string(row.col));
    Scenario s;
    fillRow(15, '#');
    g.skedStartTime = "01:02:03";
    g.qrtTime = "04:05:06";
    s.machine.keys(digitsOf(row.typed));
    prepareTimeEntry(15, row.col, 0);
    ASSERT_EQ(s.run(timeEntry), Ending::returned) << s.scriptEndReason;

    std::string& target = row.col == 21 ? g.skedStartTime : g.qrtTime;
    const std::string& other = row.col == 21 ? g.qrtTime : g.skedStartTime;
    if (row.accepted) {
      EXPECT_EQ(target, row.typed);
      EXPECT_EQ(s.machine.bells, 0);
      EXPECT_EQ(Scenario::text(15, row.col, 8), row.typed);
    } else {
      EXPECT_EQ(target, row.col == 21 ? "01:02:03" : "04:05:06");  // refusing keeps the old time
      EXPECT_EQ(s.machine.bells, 1);
      EXPECT_EQ(Scenario::text(15, row.col, 8), std::string(8, ' '));
    }
    EXPECT_EQ(other, row.col == 21 ? "04:05:06" : "01:02:03");
    EXPECT_EQ(Scenario::text(15, row.col + 8, 1), "#");
    EXPECT_EQ(g.timeText, "");
  }
}

TEST(TimeEntry, AbandonBlanksItsPlaceAndClearsItsTime) {
  struct Row {
    const char* what;
    int row, col, polling;
    std::vector<KeyEvent> keys;
    int blankCol, blankCount;
    bool skedCleared, qrtCleared;
  };
  const Row rows[] = {
      {"Enter on an empty sked-start field", 15, 21, 0, {pc::keyEnter()}, 21, 8, true, false},
      {"a letter in the QRT field", 15, 60, 0,
       {pc::keyChar('1'), pc::keyChar('2'), pc::keyChar('x')}, 60, 8, false, true},
      {"an arrow key in the sked-start field", 15, 21, 0,
       {pc::keyChar('0'), pc::keyExtended(pc::scan::up)}, 21, 8, true, false},
      {"Enter in the clock entry", 7, 51, 1, {pc::keyChar('1'), pc::keyEnter()}, 42, 17, false,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    fillRow(row.row, '#');
    g.skedStartTime = "01:02:03";
    g.qrtTime = "04:05:06";
    script(s, row.keys);
    prepareTimeEntry(row.row, row.col, row.polling);
    ASSERT_EQ(s.run([&] {
      timeEntry();
      pollTimeEntry(10);
    }),
              Ending::returned)
        << s.scriptEndReason;

    EXPECT_EQ(s.machine.bells, 1);
    EXPECT_EQ(g.clockSetActive, 0);
    EXPECT_EQ(g.timeText, "");
    EXPECT_EQ(g.skedStartTime, row.skedCleared ? "" : "01:02:03");
    EXPECT_EQ(g.qrtTime, row.qrtCleared ? "" : "04:05:06");
    EXPECT_EQ(Scenario::text(row.row, row.blankCol, row.blankCount),
              std::string(row.blankCount, ' '));
    EXPECT_EQ(Scenario::text(row.row, row.blankCol - 1, 1), "#");
    EXPECT_EQ(Scenario::text(row.row, row.blankCol + row.blankCount, 1), "#");
  }
}

TEST(TimeEntry, PollingModeReturnsAtOnceWithoutAKey) {
  Scenario s;  // no key script at all: a blocking entry would wait here
  prepareTimeEntry(7, 51, 1);
  ASSERT_EQ(s.run(timeEntry), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.clockSetActive, 1);
  EXPECT_EQ(g.cursorCol, 51);
  EXPECT_EQ(g.timeText, "");
  EXPECT_EQ(Scenario::text(7, 51, 1), "_");
  EXPECT_EQ(pc::screenModel().fg, 11);  // the polling entry is drawn in light cyan
}

TEST(TimeEntry, PollingModeTakesOneKeyPerCall) {
  Scenario s;
  s.machine.keys("1234");
  prepareTimeEntry(7, 51, 1);
  // The colon goes in on the call after the second digit, together with the next key.
  const std::vector<std::string> afterEachCall = {"1", "12", "12:3", "12:34", "12:34:"};
  for (const std::string& expected : afterEachCall) {
    ASSERT_EQ(s.run(timeEntry), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.timeText, expected);
  }
  EXPECT_EQ(g.cursorCol, 57);
  EXPECT_EQ(Scenario::text(7, 51, 7), "12:34:_");
}

TEST(TimeEntry, ClockFieldSetsTheProgramClock) {
  Scenario s;
  s.machine.setClock("06-15-2024", "08:00:00");
  fillRow(7, '#');
  s.machine.keys("123456");
  prepareTimeEntry(7, 51, 1);
  ASSERT_EQ(s.run([] { pollTimeEntry(20); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.clockSetActive, 0);
  EXPECT_EQ(pc::timeText(), "12:34:56");
  EXPECT_EQ(Scenario::text(7, 42, 20), std::string(20, ' '));
  EXPECT_EQ(s.machine.bells, 0);
}

// The screens that come with the later modes place their time entries where they like: what
// the entry sets is said by its target, never guessed from where it stands.
TEST(TimeEntry, TargetDecidesWhatAnEntrySetsWhereverItStands) {
  struct Row {
    const char* what;
    TimeEntryTarget target;
    std::string clock, skedStart, qrt;
  };
  const Row rows[] = {
      {"clock", TimeEntryTarget::clock, "12:34:56", "01:02:03", "04:05:06"},
      {"sked start", TimeEntryTarget::skedStart, "08:00:00", "12:34:56", "04:05:06"},
      {"stop time", TimeEntryTarget::qrt, "08:00:00", "01:02:03", "12:34:56"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    s.machine.setClock("06-15-2024", "08:00:00");
    g.skedStartTime = "01:02:03";
    g.qrtTime = "04:05:06";
    s.machine.keys("123456");
    prepareTimeEntry(12, 30, 0, row.target);  // a place none of today's screens uses
    ASSERT_EQ(s.run(timeEntry), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(pc::timeText().substr(0, 5), row.clock.substr(0, 5));
    EXPECT_EQ(g.skedStartTime, row.skedStart);
    EXPECT_EQ(g.qrtTime, row.qrt);
  }
}

TEST(TimeEntry, InvalidClockEntryStartsOverInItsField) {
  Scenario s;
  s.machine.setClock("06-15-2024", "08:00:00");
  s.machine.keys("245959");
  prepareTimeEntry(7, 51, 1);
  ASSERT_EQ(s.run([] { pollTimeEntry(7); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(s.machine.bells, 1);
  EXPECT_EQ(g.clockSetActive, 1);  // still polling, from the first column again
  EXPECT_EQ(g.cursorCol, 51);
  EXPECT_EQ(g.timeText, "");
  EXPECT_EQ(Scenario::text(7, 51, 8), "_4:59:59");  // the old digits stay until overwritten
  EXPECT_EQ(pc::timeText(), "08:00:00");

  s.machine.keys("010203");
  ASSERT_EQ(s.run([] { pollTimeEntry(20); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.clockSetActive, 0);
  EXPECT_EQ(pc::timeText(), "01:02:03");
}

// ---------------------------------------------------------------------------------------
// Text entry

TEST(FieldEntry, EndsByItselfWhenTheFieldIsFull) {
  struct Row {
    const char* what;
    int startCol, endCol, kind;
    std::string typed;  // one key more than fits
    std::string text;
    std::string shown;
    int cursorCol;
  };
  const Row rows[] = {
      {"callsign, ten characters", 14, 24, 0, "pa0xyz1234Q", "pa0xyz1234", "pa0xyz1234", 24},
      {"kind 1: two digits and the dash", 42, 44, 1, "123", "12", "12-", 45},
      {"kind 2: the year", 48, 50, 2, "967", "96", "96", 50},
      {"kind 3: the colons placed and kept", 30, 38, 3, "1234567", "12:34:56", "12:34:56", 38},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    s.machine.keys(row.typed);
    prepareFieldEntry(5, row.startCol, row.endCol, row.kind);
    ASSERT_EQ(s.run(fieldEntry), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.fieldText, row.text);
    EXPECT_EQ(Scenario::text(5, row.startCol, int(row.shown.size()) + 1), row.shown + " ");
    EXPECT_EQ(pc::screenModel().cursorCol, row.cursorCol);
    EXPECT_FALSE(s.machine.scriptDone()) << "the entry read a key after the field was full";
  }
}

TEST(FieldEntry, ControlAndExtendedKeysClearWhatWasTyped) {
  struct Row {
    const char* what;
    KeyEvent key;
    std::string text;  // after "AB", the key, "C" and Enter
  };
  const Row rows[] = {
      {"Left arrow", pc::keyExtended(pc::scan::left), "C"},
      {"Up arrow", pc::keyExtended(pc::scan::up), "C"},
      {"F1", pc::keyFunction(1), "C"},
      {"Escape, not trapped", pc::keyEsc(), "C"},
      {"Ctrl+A", pc::keyChar('\x01'), "C"},
      {"{, the first code above z", pc::keyChar('{'), "C"},
      {"a code page 437 letter", pc::keyChar(char(130)), "C"},
      {"z is still a character", pc::keyChar('z'), "ABzC"},
      {"so is the blank", pc::keyChar(' '), "AB C"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    script(s, {pc::keyChar('A'), pc::keyChar('B'), row.key, pc::keyChar('C'), pc::keyEnter()});
    prepareFieldEntry(5, 14, 24, 0);
    ASSERT_EQ(s.run(fieldEntry), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.fieldText, row.text);
    // Enter removes the mark; a cleared field shows nothing of the old text.
    EXPECT_EQ(Scenario::text(5, 14, 6), (row.text + "      ").substr(0, 6));
  }
}

TEST(FieldEntry, NumericKindsTakeDigitsSignPointAndSlash) {
  struct Row {
    int kind;
    std::string typed;
    std::string text;
  };
  const Row rows[] = {
      {2, "12a3\r", "3"},         // a letter clears the field
      {2, "-16.5\r", "-16.5"},    // a negative declination
      {2, "1/2.\r", "1/2."},      // "/" and "." are number characters too
      {2, "1,5\r", "5"},          // the comma is just below "-"
      {2, "1:5\r", "5"},          // the colon is just above "9"
      {2, "1 5\r", "5"},          // so is the blank
      {1, "1a2\r", "2"},          // the dashed kind is numeric as well
      {0, "a,b: \r", "a,b: "},    // free text takes them all
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + ", typed \"" + row.typed + "\"");
    Scenario s;
    s.machine.keys(row.typed);
    prepareFieldEntry(21, 29, 35, row.kind);
    ASSERT_EQ(s.run(fieldEntry), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.fieldText, row.text);
    EXPECT_EQ(Scenario::text(21, 29 + int(row.text.size()), 3), "   ");
  }
}

TEST(FieldEntry, BackspaceTakesBackTheLastCharacter) {
  struct Row {
    const char* what;
    int kind, startCol, endCol;
    std::string typed;
    std::string text;
    std::string shown;
  };
  const Row rows[] = {
      {"one character", 0, 14, 24, "ABC\bD\r", "ABD", "ABD  "},
      {"two characters", 0, 14, 24, "ABC\b\b\r", "A", "A    "},
      {"at the first column it only clears", 0, 14, 24, "\bX\r", "X", "X    "},
      // Behind a colon of kind 3, Backspace takes the colon and the entry puts it back.
      {"kind 3 behind a colon", 3, 30, 38, "12\b3\r", "12:3", "12:3 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    s.machine.keys(row.typed);
    prepareFieldEntry(5, row.startCol, row.endCol, row.kind);
    ASSERT_EQ(s.run(fieldEntry), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.fieldText, row.text);
    EXPECT_EQ(Scenario::text(5, row.startCol, int(row.shown.size())), row.shown);
  }
}

// ---------------------------------------------------------------------------------------
// Wait for a key

TEST(WaitForKey, WaitsAndUpperCasesOrdinaryKeysOnly) {
  struct Row {
    const char* what;
    KeyEvent key;
    std::string lastKey;
  };
  const Row rows[] = {
      {"a lower-case letter", pc::keyChar('q'), "Q"},
      {"a digit", pc::keyChar('1'), "1"},
      {"a code page 437 letter stays", pc::keyChar(char(135)), std::string(1, char(135))},
      {"F1", pc::keyFunction(1), pc::extendedCode(59)},
      // Ctrl+Left has scan code 115 ("s"); upper-cased it would read as Delete (83, "S").
      {"Ctrl+Left keeps its scan code", pc::keyExtended(115), pc::extendedCode(115)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    s.machine.keyAt(2.0, row.key);
    ASSERT_EQ(s.run(waitForKey), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.lastKey, row.lastKey);
    EXPECT_GE(s.machine.secondsSinceStart(), 2.0);
  }
}

}  // namespace
