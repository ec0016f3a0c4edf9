// The sked editor's list: its screen, the key decisions, the entry rules (P, the next sked
// from the contact mode), find, count and sort, and what leaving it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/mode_entries.h"
#include "sked/sked_editor.h"
#include "sked/sked_file.h"
#include "sked_editor_fixture.h"

namespace {

using namespace skedfixture;

// The tests rely on where these three differ. A and C share the start XX1AB, the frequency 144 and
// the str PER, B has none of them, and C has no info. The speeds 1000, 800 and 1500 put the order
// A, B, C out of speed order.
const std::string skedA = line("12-08.2300", "XX1ABC", "144", 1000, 1200, "PER", "KP20LE good signals");
const std::string skedB = line("13-08.0100", "YY2DEF", "432", 800, 900, "GEM", "JO22AB");
const std::string skedC = line("14-08.0300", "XX1ABD", "144", 1500, 1500, "PER", "");

std::string dk(uint8_t scan) { return pc::extendedCode(scan); }
// The scan codes of the function keys follow one another from F1, so fk(5) is the code of F1 plus
// 4.
std::string fk(int n) { return pc::extendedCode(uint8_t(pc::scan::f1 + n - 1)); }

// listActionFor is asked directly, without a screen. A key that may not act in a situation gives
// redraw rather than an error, and so does a key the list does not know.
TEST(SkedListKeys, EveryKeyWithAndWithoutSkeds) {
  using A = ListAction;
  namespace scan = pc::scan;
  const struct {
    std::string key;
    A withSkeds, withNone, offered;  // offered: with skeds and F8=select offered
  } rows[] = {
      {dk(scan::end), A::leave, A::leave, A::leave},
      {fk(5), A::add, A::add, A::add},
      {fk(2), A::find, A::redraw, A::find},
      {fk(3), A::change, A::redraw, A::change},
      {fk(4), A::remove, A::redraw, A::remove},
      {fk(6), A::sort, A::redraw, A::sort},
      {fk(7), A::count, A::redraw, A::count},
      {fk(8), A::redraw, A::redraw, A::select},
      {fk(1), A::redraw, A::redraw, A::redraw},
      {fk(9), A::redraw, A::redraw, A::redraw},
      {dk(scan::up), A::up, A::redraw, A::up},
      {dk(scan::down), A::down, A::redraw, A::down},
      {dk(scan::pgUp), A::pageUp, A::redraw, A::pageUp},
      {dk(scan::pgDn), A::pageDown, A::redraw, A::pageDown},
      {dk(scan::right), A::infoRight, A::redraw, A::infoRight},
      {dk(scan::left), A::infoLeft, A::redraw, A::infoLeft},
      {dk(scan::insert), A::redraw, A::redraw, A::redraw},
      {dk(scan::home), A::redraw, A::redraw, A::redraw},
      {"O", A::redraw, A::redraw, A::redraw},  // the letter of End's scan code
      {"<", A::redraw, A::redraw, A::redraw},  // the character of F2's
      {"\r", A::redraw, A::redraw, A::redraw},
      {"\x1b", A::redraw, A::redraw, A::redraw},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.key));
    EXPECT_EQ(listActionFor(row.key, 3, false), row.withSkeds);
    EXPECT_EQ(listActionFor(row.key, 0, false), row.withNone);
    // On an empty table the offer of F8 must change nothing: the expected action is withNone
    // again, so F8 stays redraw while End and F5 still leave and add.
    EXPECT_EQ(listActionFor(row.key, 0, true), row.withNone == A::redraw ? A::redraw : row.withNone);
    EXPECT_EQ(listActionFor(row.key, 3, true), row.offered);
  }
}

// The cursor stays between 1 and count, and a page is 18 lines: PgDn from 13 would give 31 and
// stops at 30, PgUp from 18 would give 0 and stops at 1. The info column runs from 1 to 63 and its
// ends differ: Right at 63 goes round to 1, Left at 1 stays.
TEST(SkedListKeys, CursorAndInfoColumnStayInTheirRanges) {
  using A = ListAction;
  const struct {
    A action;
    ListPosition at;
    int count;
    ListPosition after;
  } rows[] = {
      {A::up, {5, 1}, 30, {4, 1}},          {A::up, {1, 1}, 30, {1, 1}},
      {A::down, {5, 1}, 30, {6, 1}},        {A::down, {30, 1}, 30, {30, 1}},
      {A::pageDown, {5, 1}, 30, {23, 1}},   {A::pageDown, {13, 1}, 30, {30, 1}},
      {A::pageDown, {12, 1}, 30, {30, 1}},  {A::pageUp, {30, 1}, 30, {12, 1}},
      {A::pageUp, {18, 1}, 30, {1, 1}},     {A::pageUp, {19, 1}, 30, {1, 1}},
      {A::infoRight, {5, 1}, 30, {5, 2}},   {A::infoRight, {5, 62}, 30, {5, 63}},
      {A::infoRight, {5, 63}, 30, {5, 1}},  {A::infoLeft, {5, 2}, 30, {5, 1}},
      {A::infoLeft, {5, 1}, 30, {5, 1}},    {A::redraw, {7, 9}, 30, {7, 9}},
      {A::find, {7, 9}, 30, {7, 9}},
  };
  // Both parts are compared in every row, so an action that moves the cursor must leave the info
  // column alone, and the other way round.
  for (const auto& row : rows) {
    const ListPosition p = positionAfter(row.action, row.at, row.count);
    EXPECT_EQ(p.cursor, row.after.cursor) << int(row.action) << " from " << row.at.cursor;
    EXPECT_EQ(p.infoOffset, row.after.infoOffset) << int(row.action) << " from " << row.at.infoOffset;
  }
}

// No key is scripted, so the run ends as scriptEnded at the first wait for a key, with the list
// still standing for the checks. Rows and columns count from 1; the last two arguments of a screen
// check are the foreground and background colours.
TEST(SkedEditorScreen, TextsRowsAndColours) {
  Scenario s;
  station(s, skedA + skedB);
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_SCREEN_TEXT(1, 1, " 2 skeds in file", 0, 3);
  EXPECT_SCREEN_TEXT(1, 17, "      METEOR-SCATTER SKED EDITOR            ", 0, 3);
  // Light cyan (11) as a background is cyan on the text screen.
  EXPECT_SCREEN_TEXT(1, 61, "10-08-2026 ", 0, 3);
  // 26 rule characters and 16 blanks fill columns 23 to 64, so the key hints start right behind
  // them in column 65.
  EXPECT_SCREEN_TEXT(2, 23, std::string(26, '\xCD') + std::string(16, ' '), 0, 3);
  EXPECT_SCREEN_TEXT(2, 65, "\x18\x19 \x1b\x1a PgUp PgDw", 0, 3);
  // The figure depends on the lengths of the texts just loaded, so it is taken from freeTextSpace
  // itself. Seventeen columns hold the blank, five digits and the words.
  EXPECT_EQ(Scenario::text(2, 1, 17), " " + std::to_string(freeTextSpace()) + " bytes free");
  EXPECT_SCREEN_TEXT(3, 1, "  DD-MM.TIME  call        freq   spd  rxsp  str  info", 0, 7);
  EXPECT_SCREEN_TEXT(23, 5, "End=exit F2=find F3=change F4=delete F5=add F6=sort F7=count", 0, 3);
  EXPECT_EQ(Scenario::text(23, 65, 10), std::string(10, ' '));  // no F8 outside the contact mode
  // The literal is split after \x10 because a hex escape takes every hex digit behind it: in one
  // piece, the 1 and 2 of the date would become part of the escape. The row fixes the columns that
  // other tests read: date 3, call 15, freq 27, speed 33, rxsp 39, str 45, info 50.
  EXPECT_SCREEN_TEXT(4, 1,
                     " \x10" "12-08.2300  XX1ABC      144   1000  1200  PER  KP20LE good signals          ",
                     1, 7);
  // Only the cursor's row has the mark in column 2; this one starts with two blanks and is filled
  // up to column 80.
  EXPECT_EQ(Scenario::text(5, 1, 80),
            "  13-08.0100  YY2DEF      432   800   900   GEM  JO22AB" + std::string(25, ' '));
  EXPECT_SCREEN_TEXT(6, 1, "  " + std::string(76, '\xC4') + "  ", 1, 7);  // the slot after the last
  EXPECT_EQ(pc::rowText(7), std::string(80, ' '));
  EXPECT_EQ(s.machine.bells, 0);
}

// Below 2000 bytes of text space the alarm comes with every full screen (the opening one and
// the one after a sort), not with a redraw of the list rows alone (Down).
TEST(SkedEditorScreen, LowTextSpaceSoundsTheAlarmOnEveryFullScreen) {
  Scenario s;
  // The info alone leaves 1500 of the 65535, and the sked's other texts take a little more, so the
  // figure lies below the limit of 2000.
  const std::string info(65535 - 1500, 'i');
  station(s, line("12-08.2300", "", "", 1000, 1000, "", info));
  press(s, {downKey, fkey(6)});
  enter(s);
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  ASSERT_LT(freeTextSpace(), 2000);
  EXPECT_SCREEN_TEXT(2, 1, " " + std::to_string(freeTextSpace()) + " bytes free", 16, 3);
  int alarmMarks = 0;  // M E M L O: twelve marks at 800 Hz
  for (const Mark& m : marks(s))
    if (m.hz == 800) ++alarmMarks;
  // Twelve marks for the opening screen and twelve for the one after the sort. If Down drew a full
  // screen too, 36 would be counted.
  EXPECT_EQ(alarmMarks, 2 * 12);
  // The sort's own signal sounds at 900 Hz, so it is not among the marks counted at 800 Hz.
  EXPECT_EQ(sortSignals(s), 1);
}

// The full screen is the same screen whatever came before it: the rows below the list stand
// on white, not on the red of a chooser or a message.
TEST(SkedEditorScreen, EveryFullScreenIsClearedOnWhite) {
  // Each row but the first leaves the list in a different way and comes back to it; typed goes in
  // after keys. The space behind \r answers the wait for a key in which a failed find and a count
  // end.
  const struct {
    const char* what;
    std::vector<pc::KeyEvent> keys;
    std::string typed;
  } rows[] = {
      {"on entry", {}, ""},
      {"after a find", {fkey(2), pc::keyEnter()}, "\r"},
      {"after a find that found nothing", {fkey(2), pc::keyEnter()}, "ZZ\r "},
      {"after a sort", {fkey(6), pc::keyEnter()}, ""},
      {"after a count", {fkey(7), pc::keyEnter()}, "\r "},
      {"after a delete", {fkey(4)}, "n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, skedA + skedB);
    press(s, row.keys);
    type(s, row.typed);
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    // Every key must have been used, or the checks below would look at a chooser or a message that
    // is still open.
    EXPECT_TRUE(s.machine.scriptDone());
    EXPECT_SCREEN_TEXT(4, 2, "\x10", 1, 7);
    // Rows 21 and 22 are where the choosers and their questions stand, so a colour they left
    // behind would show here. Row 23 is left out because the key line has its own colours.
    for (int r : {7, 21, 22, 24, 25}) EXPECT_SCREEN_TEXT(r, 1, std::string(4, ' '), 1, 7) << "row " << r;
  }
}

TEST(SkedEditorScreen, ZeroSpeedsAreNotShownAndInfoShowsTwentyNineCharacters) {
  Scenario s;
  const std::string info = "0123456789abcdefghijklmnopqrstuvwxyz";
  station(s, line("01-01.0000", "X", "1", 0, 0, "S", info));
  press(s, {rightKey, rightKey, rightKey});
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  // Columns 27 to 49: the freq, blanks where both speeds would stand, and the str in column 45.
  EXPECT_EQ(Scenario::text(4, 27, 23), "1" + std::string(17, ' ') + "S    ");
  // Three Rights take the info column from 1 to 4, so the window starts at index 3. It shows "3"
  // to "v", 29 characters in columns 50 to 78, and the last two columns stay blank.
  EXPECT_EQ(Scenario::text(4, 50, 31), info.substr(3, 29) + "  ");
  EXPECT_EQ(g.infoOffset, 4);
}

// The offer needs three things together: runState -2, no hisCall and no startAnswer. The first row
// has them all, and each other row breaks one.
TEST(SkedEditorScreen, SelectIsOfferedOnlyToTheContactModeBeforeItsStart) {
  const struct {
    int runState;
    const char* hisCall;
    const char* startAnswer;
    bool offered;
  } rows[] = {{-2, "", "", true},      {-3, "", "", false}, {-1, "", "", false},
              {-2, "XX1ABC", "", false}, {-2, "", "Y", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.runState) + " " + row.hisCall + " " + row.startAnswer);
    Scenario s;
    // On 1 August the sked of 12 August is still ahead. The contact mode's search therefore
    // succeeds, and F8 is not used up by the wait that follows a failed search.
    station(s, skedA, "08-01-2026");
    g.runState = row.runState;
    g.hisCall = row.hisCall;
    g.startAnswer = row.startAnswer;
    press(s, {fkey(8)});
    const Ending e = s.run([] { runSkedEditor(); });
    if (row.offered) {
      // F8 ends the editor and leaves the sked in g.skedLine: date and time, one blank and the
      // call fill its first 17 characters.
      EXPECT_EQ(e, Ending::returned);
      EXPECT_EQ(g.skedLine.substr(0, 17), "12-08.2300 XX1ABC");
    } else {
      EXPECT_EQ(e, Ending::scriptEnded);  // F8 only redrew the rows
      EXPECT_EQ(Scenario::text(23, 65, 10), std::string(10, ' '));
      EXPECT_EQ(g.skedLine, "");
    }
    // After a selection the editor has returned, so the list row is checked only where the list
    // still waits for a key.
    if (row.offered) continue;
    EXPECT_SCREEN_TEXT(4, 3, "12-08.2300", 1, 7);
  }
}

TEST(SkedEditorScreen, SelectLabelStandsOnTheKeyLine) {
  Scenario s;
  station(s, skedA);
  g.runState = -2;
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_SCREEN_TEXT(23, 65, " F8=select", 0, 3);
}

TEST(SkedEditorEntry, PRunsThePeakPredictionAndNothingElse) {
  // Static, so that a lambda without captures can count in it. The reset below keeps the count
  // right when the test runs more than once in one process.
  static int predictions;
  predictions = 0;
  Scenario s;  // no station files: the editor must not load
  modeEntries.peakPrediction = [] { ++predictions; };
  g.lastKey = "P";
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::returned);
  EXPECT_EQ(predictions, 1);
  EXPECT_FALSE(pc::screenContains("LOADING"));
  EXPECT_FALSE(s.fileExists("MS_SKED"));
}

TEST(SkedEditorEntry, MenuInsertOpensTheEditorAndEndEndReturnsToTheMenu) {
  Scenario s;
  // B before A is out of date order, so a load or a save that sorted the table would show in the
  // bytes compared below.
  station(s, skedB + skedA);
  s.machine.key(pc::keyExtended(pc::scan::insert));
  // Each key waits for the text of its own screen, so the first End closes the editor and the
  // second the screen behind it. Without the waits a key could go to the wrong screen.
  s.machine.keyWhenText("skeds in file", endKey);
  s.machine.keyWhenText(" MS SKEDS  ", endKey);
  s.machine.keyWhenText("welcome to", pc::keyChar('Q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  EXPECT_EQ(s.readFile("MS_SKED.BAK"), skedB + skedA);
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA);  // leaving writes the table as it stands
}

TEST(SkedEditorEntry, FromTheContactModeTheCursorStartsOnTheNextSked) {
  Scenario s;
  // The machine's date has the month first, a sked's the day first. 08-12 at 23:05 is five minutes
  // past sked A, so the next one is B, at 01:00 on the following day.
  station(s, skedA + skedB, "08-12-2026", "23:05:00");
  g.runState = -2;
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(g.skedCursor, 2);
  // The sked under the cursor stands in the first list row, so the list opens with B on top.
  // Seventeen columns cut its call after five characters.
  EXPECT_EQ(Scenario::text(4, 3, 17), "13-08.0100  YY2DE");
  EXPECT_EQ(s.machine.bells, 0);
}

TEST(SkedEditorEntry, NoSkedAheadShowsSkedFindFailedThenTheLastSked) {
  Scenario s;
  // A sked carries no year. Seen from 31 December, these January dates lie behind and not ahead,
  // so the search finds nothing.
  station(s, line("02-01.1200", "AA1A", "144", 1000, 1000, "T", "") +
                 line("05-01.1200", "BB2B", "144", 1000, 1000, "T", ""),
          "12-31-2026", "10:00:00");
  g.runState = -2;
  // The message waits for a key; without this space the run would end there and the list would not
  // be drawn.
  s.machine.keyWhenText("sked find failed", pc::keyChar(' '));
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(s.machine.bells, 1);
  EXPECT_EQ(g.skedCursor, 2);
  EXPECT_EQ(Scenario::text(4, 3, 15), "05-01.1200  BB2");
  EXPECT_FALSE(pc::screenContains("sked find failed"));  // the list was drawn again
}

TEST(SkedEditorEntry, EmptyFileFromTheContactModeFailsTheSearchToo) {
  Scenario s;
  station(s, "");
  // The search runs even on an empty table. Its failure sounds the same bell and waits for a key
  // in the same way, and then the list opens with 0 skeds.
  g.runState = -2;
  s.machine.keyWhenText("sked find failed", pc::keyChar(' '));
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(s.machine.bells, 1);
  EXPECT_EQ(Scenario::text(1, 1, 16), " 0 skeds in file");
  EXPECT_EQ(Scenario::text(4, 3, 76), std::string(76, '\xC4'));
}

TEST(SkedEditorList, EmptyTableActsOnlyOnEndAndF5) {
  Scenario s;
  station(s, "");
  // If one of these keys opened a chooser or a question, the keys behind it would go there, and
  // the screen checked below would look different.
  press(s, {fkey(2), fkey(3), fkey(4), fkey(6), fkey(7), fkey(8), downKey, pc::keyExtended(pc::scan::pgDn)});
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(Scenario::text(1, 1, 16), " 0 skeds in file");
  EXPECT_EQ(Scenario::text(4, 1, 80), " \x10" + std::string(76, '\xC4') + "  ");
  EXPECT_EQ(pc::rowText(5), std::string(80, ' '));
  EXPECT_SCREEN_TEXT(23, 5, "End=exit F2=find F3=change F4=delete F5=add F6=sort F7=count", 0, 3);
  EXPECT_EQ(sortSignals(s), 0);
  EXPECT_EQ(s.machine.bells, 0);
  // Nothing was changed and the editor was not left, so the file is as it was and no backup was
  // made.
  EXPECT_EQ(s.readFile("MS_SKED"), "");
  EXPECT_FALSE(s.fileExists("MS_SKED.BAK"));
}

TEST(SkedEditorList, NavigationMovesTheFirstRow) {
  std::string file;
  // Days 01 to 25 with their leading zeros give every sked its own date of ten characters, so the
  // text in column 3 tells which one stands in a row.
  for (int i = 1; i <= 25; ++i)
    file += line((i < 10 ? "0" : "") + std::to_string(i) + "-09.1200", "CALL" + std::to_string(i), "144",
                 1000, 1000, "T", "");
  const pc::KeyEvent pgDn = pc::keyExtended(pc::scan::pgDn), pgUp = pc::keyExtended(pc::scan::pgUp);
  // PgDn moves 18, one less than the 19 rows of the list: from 1 it goes to 19, and skeds 19 to 25
  // fill seven rows. A second PgDn would reach 37 and stops at 25, which leaves one row.
  const struct {
    const char* what;
    std::vector<pc::KeyEvent> keys;
    const char* firstRow;
    int skedRows;  // the rest of rows 4..22 show the rule of an empty slot
  } rows[] = {
      {"opens on the first sked", {}, "01-09.1200", 19},
      {"Down", {downKey}, "02-09.1200", 19},
      {"PgDn", {pgDn}, "19-09.1200", 7},
      {"PgDn twice stops at the last", {pgDn, pgDn}, "25-09.1200", 1},
      {"PgDn then PgUp", {pgDn, pgUp}, "01-09.1200", 19},
      {"Up at the top stays", {pc::keyExtended(pc::scan::up)}, "01-09.1200", 19},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, file);
    press(s, row.keys);
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    EXPECT_EQ(Scenario::text(4, 3, 10), row.firstRow);
    for (int r = 4; r <= 22; ++r) {
      const char first = Scenario::text(r, 3, 1)[0];
      // Row 4 has index 0. The two checks below work together: a row that shows neither a digit
      // nor the rule, such as a blank one, fails as well.
      const bool sked = r - 4 < row.skedRows;
      EXPECT_EQ(first >= '0' && first <= '9', sked) << "row " << r;
      EXPECT_EQ(first == '\xC4', !sked) << "row " << r;
    }
  }
}

TEST(SkedEditorList, AtTheEndOfAFullTableTheRowsPastTheTableShowTheRule) {
  std::string file;
  for (int i = 1; i <= skedCapacity; ++i)
    file += line("01-01.0000", "C" + std::to_string(i), "144", 1000, 1000, "T", "");
  Scenario s;
  station(s, file);
  // From 1, 22 pages of 18 lead to 397; the 23rd would give 415 and stops at the capacity of 400.
  for (int i = 0; i < 23; ++i) s.machine.key(pc::keyExtended(pc::scan::pgDn));
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(g.skedCursor, skedCapacity);
  EXPECT_EQ(Scenario::text(4, 15, 4), "C400");
  // These rows stand for numbers 401 to 418, beyond what the table can hold, and still have to
  // show the rule.
  for (int r = 5; r <= 22; ++r) EXPECT_EQ(Scenario::text(r, 3, 76), std::string(76, '\xC4')) << "row " << r;
}

TEST(SkedEditorList, FindMarksItsLabelAndGoesToTheMatch) {
  // The chooser starts at call, with date on its left and freq on its right, and stops at both
  // ends: Left, Left, Right is back on call. Small letters find a call in capitals. The
  // frequencies have no \r, which would be left over for the list.
  const struct {
    const char* what;
    std::vector<pc::KeyEvent> chooser;
    std::string typed;
    int cursor;
    int bells;
  } rows[] = {
      {"call by its start", {}, "xx1abd\r", 3, 0},
      {"freq whole, three digits end the entry", {rightKey}, "432", 2, 0},
      {"freq is as far right as the chooser goes", {rightKey, rightKey, rightKey}, "144", 1, 0},
      {"date by its start", {leftKey}, "13\r", 2, 0},
      {"date is as far left as it goes", {leftKey, leftKey, rightKey}, "yy2\r", 2, 0},
      {"an empty text finds the first", {}, "\r", 1, 0},
      {"nothing found: the last sked", {}, "ZZ\r", 3, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, skedA + skedB + skedC);
    press(s, {fkey(2)});
    s.machine.keyWhenText("call   ", pc::keyChar('x'));  // ignored by the chooser
    press(s, row.chooser);
    enter(s);
    type(s, row.typed);
    // A failed find holds its message until a key comes, so only that row needs one more key.
    if (row.bells) s.machine.keyWhenText("not found", pc::keyChar(' '));
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    EXPECT_TRUE(s.machine.scriptDone());
    EXPECT_EQ(g.skedCursor, row.cursor);
    EXPECT_EQ(s.machine.bells, row.bells);
    EXPECT_EQ(Scenario::text(23, 5, 16), "End=exit F2=find");  // the full screen again
  }
}

// The choosers and the questions stand white (7, not bright white) on red.
TEST(SkedEditorList, ChoosersAndQuestionsShowWhiteOnRed) {
  // The last key decides what is tested: the arrows leave the chooser in row 22, Enter brings the
  // question in row 21. Each chooser starts in the column of its own label on the key line. The
  // sort begins at the date, so four Rights lead to its fifth field, rxsp.
  const struct {
    const char* what;
    std::vector<pc::KeyEvent> keys;
    int row, col;
    const char* text;
    int labelCol;
    const char* label;
  } rows[] = {
      {"find starts at call", {fkey(2)}, 22, 14, "call   ", 14, "f2=find"},
      {"find's Right", {fkey(2), rightKey}, 22, 14, "freq  ", 14, "f2=find"},
      {"find's question", {fkey(2), pc::keyEnter()}, 21, 14, "what?", 14, "f2=find"},
      {"sort starts at the date", {fkey(6)}, 22, 49, "date&ti", 49, "f6=sort"},
      {"sort's Right", {fkey(6), rightKey, rightKey, rightKey, rightKey}, 22, 49, "rxsp ", 49, "f6=sort"},
      {"count starts at call", {fkey(7)}, 22, 57, "call   ", 57, "f7=count "},
      {"count's Left", {fkey(7), leftKey}, 22, 57, "date&ti", 57, "f7=count "},
      {"count's question", {fkey(7), pc::keyEnter()}, 21, 57, "what? ", 57, "f7=count "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, skedA + skedB);
    press(s, row.keys);
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    EXPECT_SCREEN_TEXT(row.row, row.col, row.text, 7, 4);
    EXPECT_SCREEN_TEXT(23, row.labelCol, row.label, 0, 4);
  }
}

TEST(SkedEditorList, CountShowsHowManyAndWhatShare) {
  // The share is cut to a whole number: 2 of 3 gives 66, 1 of 3 gives 33. From call, two Rights
  // reach speed, four str and five info, where a sixth stays. 0800 matches the number 800, and per
  // is raised to PER, but info keeps its case, so kp20le does not match KP20LE.
  const struct {
    const char* what;
    std::vector<pc::KeyEvent> chooser;
    std::string typed;
    std::string found;
    std::string pcs;
    std::string percent;
  } rows[] = {
      {"calls by their start", {}, "xx1\r", "found:XX1", " 2 pcs", " 66 %"},
      {"date: the entry ends after the day, the dash and a digit", {leftKey}, "130", "found:13-0",
       " 1 pcs", " 33 %"},
      {"speed by its value", {rightKey, rightKey}, "0800\r", "found:0800", " 1 pcs", " 33 %"},
      {"str equal", {rightKey, rightKey, rightKey, rightKey}, "per\r", "found:PER", " 2 pcs", " 66 %"},
      {"info as typed", {rightKey, rightKey, rightKey, rightKey, rightKey, rightKey}, "kp20le\r",
       "found:kp20le", " 0 pcs", " 0 %"},
      {"info with its case", {rightKey, rightKey, rightKey, rightKey, rightKey}, "KP20\r", "found:KP20",
       " 1 pcs", " 33 %"},
      {"all of them", {}, "\r", "found:", " 3 pcs", " 100 %"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, skedA + skedB + skedC);
    press(s, {fkey(7)});
    press(s, row.chooser);
    enter(s);
    type(s, row.typed);
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    // The line is filled with blanks to 24 columns, 57 to 80, so nothing of the screen below shows
    // through.
    EXPECT_SCREEN_TEXT(21, 57, row.found + std::string(24 - row.found.size(), ' '), 4, 7);
    EXPECT_SCREEN_TEXT(22, 66, row.pcs, 4, 7);
    EXPECT_SCREEN_TEXT(23, 66, row.percent, 4, 7);
    EXPECT_SCREEN_TEXT(23, 57, "f7=count", 0, 4);
  }
}

// The answer blanks the end of row 23, F8=select included, before the share goes there.
TEST(SkedEditorList, CountBlanksTheSelectLabelForItsShare) {
  Scenario s;
  station(s, skedA + skedB + skedC);
  // This makes the editor offer F8, whose label starts in column 65, where the share has to go.
  g.runState = -2;
  press(s, {fkey(7)});
  enter(s);
  type(s, "xx1\r");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(Scenario::text(23, 65, 16), "  66 %" + std::string(10, ' '));
  EXPECT_EQ(Scenario::text(22, 63, 18), "    2 pcs" + std::string(9, ' '));
}

// An info entry ended early leaves its page counter high; the next opening of the editor
// starts it again, so a new info gets its three windows.
TEST(SkedEditorEntry, EveryOpeningGivesTheInfoItsThreeWindows) {
  Scenario s;
  station(s, skedA);
  g.infoPage = 90;
  g.startSpeedLpm = 1000;
  std::string info;
  for (int i = 0; i < 7; ++i) info += "info " + std::to_string(i) + "...";  // 70 characters
  press(s, {fkey(5)});
  // A field that is full ends by itself: eight digits become 11-08.2330, and 145 and gem need no
  // \r. The call needs one, the two behind 145 accept 1000 for speed and rxsp, and the last one
  // ends the info.
  type(s, "11082330zz9\r145\r\rgem" + info + "\r");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(s.machine.bells, 0);
  // The run ended with the list still open, so the add itself wrote the file, with the new sked
  // behind the old one.
  EXPECT_EQ(s.readFile("MS_SKED"), skedA + line("11-08.2330", "ZZ9", "145", 1000, 1000, "GEM", info));
}

TEST(SkedEditorList, CountEndsInTheFullScreenAfterAKey) {
  Scenario s;
  station(s, skedA + skedB + skedC);
  press(s, {fkey(7)});
  enter(s);
  type(s, "\r");
  // The space is sent only once the answer is on the screen, so it closes the answer and cannot
  // end up in the entry before it.
  s.machine.keyWhenText(" 3 pcs", pc::keyChar(' '));
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_FALSE(pc::screenContains("pcs"));
  EXPECT_SCREEN_TEXT(23, 5, "End=exit F2=find F3=change F4=delete F5=add F6=sort F7=count", 0, 3);
}

TEST(SkedEditorList, SortByTheChosenFieldSoundsRAndLeavingWritesTheOrder) {
  Scenario s;
  station(s, skedA + skedB + skedC);  // speeds 1000, 800, 1500
  // The sort starts at the date; three Rights pass call and freq and reach speed, which is field
  // 4.
  press(s, {fkey(6), rightKey, rightKey, rightKey});
  enter(s);
  leaveEditor(s);
  ASSERT_EQ(s.run([] { runSkedEditor(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(sortSignals(s), 1);
  EXPECT_EQ(g.sortField, 4);
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA + skedC);
  // The backup is copied from the file on leaving. It has the old order, so the sort had changed
  // only the table until then.
  EXPECT_EQ(s.readFile("MS_SKED.BAK"), skedA + skedB + skedC);
}

TEST(SkedEditorList, SortOfOneSkedStillSoundsRWithItsPauses) {
  Scenario s;
  station(s, skedA);
  press(s, {fkey(6)});
  enter(s);
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  const std::vector<Mark> heard = marks(s);
  ASSERT_EQ(heard, (std::vector<Mark>{{900, 1}, {900, 3}, {900, 1}}));
  // The last entry of tones marks the end of the final dot, so front to back spans the whole
  // signal: 1+1+3+1+1 ticks, about 0.385 seconds at 18.2 ticks a second.
  const auto& t = s.machine.tones;
  // dot, pause, dash, pause, dot: seven ticks from the first tone to the end of the last
  EXPECT_NEAR((t.back().atMicros - t.front().atMicros) * 18.2 / 1e6, 7.0, 0.01);
  EXPECT_EQ(g.skedCursor, 1);
}

}  // namespace
