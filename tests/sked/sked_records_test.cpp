// Editing skeds in the list and handing one over: add (Esc, a clash, the checks, a full
// table), change (a failed date check, kept fields), delete (N and Y), select and the
// values it hands to the contact mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sked/sked_editor.h"
#include "sked/sked_file.h"
#include "sked/sked_records.h"
#include "sked_editor_fixture.h"

namespace {

using namespace skedfixture;

// The three are in time order A, B, C. Many tests store B before A, so that the file's order and
// the sorted table can be told apart.
const std::string skedA = line("12-08.2300", "XX1ABC", "144", 1000, 1200, "PER", "KP20LE good signals");
const std::string skedB = line("13-08.0100", "YY2DEF", "432", 800, 900, "GEM", "JO22AB");
const std::string skedC = line("14-08.0300", "XX1ABD", "144", 1500, 1500, "PER", "");

// Reads slots 1 to skedCount and skips slot 0. The result is in table order, which after an edit
// is the sorted one.
std::vector<std::string> callsInTable() {
  std::vector<std::string> calls;
  for (int i = 1; i <= g.skedCount; ++i) calls.push_back(g.skedTable[size_t(i)].call);
  return calls;
}

TEST(SkedDateTimeCheck, TenCharactersAndEachPartInItsRange) {
  // The rows stand on both sides of the limits: day 31 and 32, month 12 and 13, hour 23 and 24,
  // minute 59 and 60, length 9, 10 and 11. 1-8.0915 fails on its 8 characters, although its parts
  // are in range.
  const struct {
    const char* text;
    bool valid;
  } rows[] = {{"12-08.2300", true},  {"01-01.0000", true},  {"31-12.2359", true},
              {"00-08.2300", false}, {"32-08.2300", false}, {"12-00.2300", false},
              {"12-13.2300", false}, {"12-08.2400", false}, {"12-08.2360", false},
              {"12-08.230", false},  {"12-08.23000", false}, {"", false},
              {"1-8.0915", false},   {"31-02.1200", true}};  // no calendar: 31 February passes
  for (const auto& row : rows) EXPECT_EQ(dateTimeValid(row.text), row.valid) << row.text;
}

TEST(SkedAdd, AllFieldsGoInTheFileAsItsLastLineThenTheTableIsSorted) {
  Scenario s;
  station(s, skedB + skedA);
  // Gives the empty speed entry its value. The empty rxsp then takes that speed, so both are 1500
  // in the file.
  g.startSpeedLpm = 1500;
  press(s, {fkey(5)});
  // Digits are enough: the entry puts in the separators, 11082330 becoming 11-08.2330. An Enter
  // after the eighth digit would already go to the call.
  type(s, "11082330");  // ends by itself
  type(s, "zz9zz/p\r");
  type(s, "145");        // three digits end the entry
  type(s, "\r");         // no speed: the start speed
  type(s, "\r");         // no rxsp: the sked's speed
  type(s, "gem");        // three letters end the entry
  type(s, "JO22AB \"fine\"\r");  // the quotes are refused
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(g.skedCount, 3);
  // The write comes before the sort, so the new sked is last in the file but first in the table,
  // 11-08 being earlier than 12-08 and 13-08. The call and str were typed in small letters and are
  // stored in capitals.
  EXPECT_EQ(s.readFile("MS_SKED"),
            skedB + skedA + line("11-08.2330", "ZZ9ZZ/P", "145", 1500, 1500, "GEM", "JO22AB fine"));
  EXPECT_EQ(callsInTable(), (std::vector<std::string>{"ZZ9ZZ/P", "XX1ABC", "YY2DEF"}));
  EXPECT_EQ(sortSignals(s), 1);
  EXPECT_EQ(g.skedCursor, 1);  // the new sked's row
  EXPECT_EQ(Scenario::text(4, 3, 20), "11-08.2330  ZZ9ZZ/P ");
  EXPECT_EQ(Scenario::text(1, 1, 16), " 3 skeds in file");
  EXPECT_EQ(s.machine.bells, 2);  // the two quotes
}

TEST(SkedAdd, RejectedValuesBeepAndTheSameFieldIsEnteredAgain) {
  Scenario s;
  station(s, skedA);
  g.startSpeedLpm = 50;  // the start speed is below the range: it needs typing
  press(s, {fkey(5)});
  type(s, "32082300");    // day 32
  type(s, "13082300");
  type(s, "ab\r");        // two characters
  type(s, "ab1234567");   // nine, the field is full
  type(s, "12\r");        // two digits
  type(s, "433");
  type(s, "\r");          // 50 from setup
  type(s, "99\r");
  type(s, "1000");
  type(s, "0\r");         // rxsp 0 takes the sked's speed
  type(s, "\r");          // no str
  type(s, "s\r");
  type(s, "\r");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  // One beep for each refusal: day 32, the call ab, freq 12, the start speed 50, speed 99 and the
  // empty str. The nine-character call fills its field and ends without a beep.
  EXPECT_EQ(s.machine.bells, 6);
  EXPECT_EQ(s.readFile("MS_SKED"), skedA + line("13-08.2300", "AB1234567", "433", 1000, 1000, "S", ""));
}

TEST(SkedAdd, EscDuringTheDateLeavesNoNewRowAndWritesNothing) {
  Scenario s;
  station(s, skedB + skedA);
  press(s, {fkey(5)});
  type(s, "12");
  // Esc is held back until the hint is on the screen, so it arrives while the date is half typed.
  s.machine.keyWhenText("Esc=cansel", pc::keyEsc());
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(g.skedCount, 2);
  EXPECT_EQ(g.skedCursor, 1);
  EXPECT_EQ(g.escPressed, 0);
  // Slot 3 is where the new sked would have gone, after the 2 stored ones.
  EXPECT_TRUE(g.skedTable[3].dateTime.empty());
  // Rows 4 and 5 hold the two skeds, so the list's bottom line is back on row 6 and nothing of a
  // third row remains below it.
  EXPECT_EQ(Scenario::text(6, 3, 76), std::string(76, '\xC4'));
  EXPECT_EQ(pc::rowText(7), std::string(80, ' '));
  EXPECT_EQ(sortSignals(s), 0);
  EXPECT_FALSE(pc::screenContains("Esc=cansel"));
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA);  // still in the file's own order
}

TEST(SkedAdd, TheSameDateTimeAsAStoredSkedIsAClashAndNothingIsAdded) {
  Scenario s;
  station(s, skedB + skedA);
  press(s, {fkey(5)});
  // Becomes 13-08.0100, the text stored in skedB. The clash is found right after the date, before
  // a call or any other field is asked for.
  type(s, "13080100");  // the first stored sked's
  s.machine.keyWhenText("*YOU HAVE A SKED AT THAT TIME!*", pc::keyChar(' '));
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(s.machine.bells, 3);
  EXPECT_EQ(g.skedCount, 2);
  EXPECT_TRUE(g.skedTable[3].dateTime.empty());
  EXPECT_EQ(sortSignals(s), 1);  // the write and the sort still run
  EXPECT_EQ(callsInTable(), (std::vector<std::string>{"XX1ABC", "YY2DEF"}));
  EXPECT_EQ(g.skedCursor, 1);
  // The rewrite uses the table as it was before the sort, so the file keeps its bytes while the
  // table changes order.
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA);
}

TEST(SkedAdd, TheClashMessageStandsOnRowFourUntilAKey) {
  Scenario s;
  station(s, skedA);
  press(s, {fkey(5)});
  // No key follows the date, so the run stops with the message still up.
  type(s, "12082300");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(Scenario::text(4, 48, 32), " *YOU HAVE A SKED AT THAT TIME!*");
  // Black on red marks the label of the command in progress, as it does for f4=delete while a
  // delete is asked about.
  EXPECT_SCREEN_TEXT(23, 42, "f5=add  ", 0, 4);
}

// typed is fed after f5, and text must then stand at row and col. Each answer starts one column
// after its question mark: the date at 3, the call at 15, freq at 27. Speed and rxsp answered with
// Enter stay blank instead of showing the value they take, and letters are still small while the
// entry runs.
TEST(SkedAdd, EachEntryStandsAfterItsQuestionMarkOnRowFour) {
  const struct {
    const char* what;
    std::string typed;
    int row, col;
    std::string text;
    std::vector<int> blueCols;  // of the question marks, blue on white
  } rows[] = {
      {"the date's question mark", "", 4, 1, " ?_" + std::string(77, ' '), {2}},
      {"every field up to the info", "11082330zz9\r145\r\rgem", 4, 1,
       " ?11-08.2330 ?zz9        ?145  ?     ?     ?gem ?_", {2, 14, 26, 32, 38, 44, 49}},
      {"the hint to cancel the date", "1108", 23, 66, "Esc=cansel", {}},
      {"the hint blanked after the date", "11082330", 23, 66, std::string(10, ' '), {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, skedA);
    // Must be a speed the entry accepts, because the second row answers the speed with Enter. A
    // start speed of 50 would be refused and gem would be typed into the wrong field.
    g.startSpeedLpm = 1000;
    press(s, {fkey(5)});
    type(s, row.typed);
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    EXPECT_TRUE(s.machine.scriptDone());
    EXPECT_EQ(Scenario::text(row.row, row.col, int(row.text.size())), row.text);
    for (int col : row.blueCols) EXPECT_SCREEN_TEXT(4, col, "?", 1, 7);
  }
  Scenario s;
  station(s, skedA);
  press(s, {fkey(5)});
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_SCREEN_TEXT(23, 66, "Esc=cansel", 4, 7);
}

TEST(SkedAdd, AFullTableBeepsAndAddsNothing) {
  std::string file;
  // The padding makes four digits: 7 gives 0007, 75 gives 0075, 120 gives 0120. The texts differ
  // and rise, so there is no clash and the order is already sorted. Minute 75 would fail the date
  // check, but the load takes it as it is.
  for (int i = 0; i < skedCapacity; ++i)
    file += line("01-01." + std::string(i < 10 ? "000" : i < 100 ? "00" : "0") + std::to_string(i), "C" + std::to_string(i),
                 "144", 1000, 1000, "T", "");
  Scenario s;
  station(s, file);
  press(s, {fkey(5)});
  type(s, "02020200");  // not taken as a date: the list's keys
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(s.machine.bells, 1);
  EXPECT_EQ(g.skedCount, skedCapacity);
  // The table has a slot after its last sked, so the array needs at least skedCapacity + 2
  // entries, slot 0 included. This one has to stay empty.
  EXPECT_TRUE(g.skedTable[skedCapacity + 1].dateTime.empty());
  EXPECT_EQ(s.readFile("MS_SKED"), file);
  EXPECT_FALSE(pc::screenContains("Esc=cansel"));
}

TEST(SkedChange, AFailedDateCheckRepeatsTheDateEntryAndTheCountStays) {
  Scenario s;
  station(s, skedA + skedB);
  // The cursor starts on 1, so one step down picks skedB for the change.
  press(s, {downKey, fkey(3)});
  type(s, "32082300");  // day 32: a beep, the date again
  type(s, "11080900");
  type(s, "\r");        // call kept
  // A single digit passes here, whereas a new sked's freq of 12 is refused.
  type(s, "7\r");
  type(s, "2000");      // four digits end the entry
  // rxsp keeps its 900 although the speed is now 2000: in a change Enter keeps the old value,
  // while in an add it copies the speed.
  type(s, "\r");        // rxsp kept
  type(s, "\r");        // str kept
  type(s, "new\r");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(s.machine.bells, 1);
  EXPECT_EQ(g.skedCount, 2);
  const std::string changed = line("11-08.0900", "YY2DEF", "7", 2000, 900, "GEM", "new");
  EXPECT_EQ(s.readFile("MS_SKED"), skedA + changed);  // written before the sort
  EXPECT_EQ(callsInTable(), (std::vector<std::string>{"YY2DEF", "XX1ABC"}));
  EXPECT_EQ(g.skedCursor, 1);  // the sked the new date finds
  EXPECT_EQ(sortSignals(s), 1);
}

TEST(SkedChange, EmptyEntriesKeepEveryFieldAndTooLongOnesAreRefused) {
  Scenario s;
  station(s, skedB + skedA);
  press(s, {fkey(3)});
  type(s, "\r");
  type(s, "\r");
  type(s, "\r");
  // The refused 50 costs one entry more: the next Enter answers the speed again, so the seven
  // fields take eight entries.
  type(s, "50\r");  // below 100: refused
  type(s, "\r");
  type(s, "\r");
  type(s, "\r");
  type(s, "\r");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(s.machine.bells, 1);
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA);
  // The sort runs although no field changed, and moves skedB from 1 to 2; the cursor goes with it.
  EXPECT_EQ(callsInTable(), (std::vector<std::string>{"XX1ABC", "YY2DEF"}));
  EXPECT_EQ(g.skedCursor, 2);  // still on the changed sked, now second
}

TEST(SkedChange, FieldsKeptAreNotCheckedSoAFileOfOtherFormsCanBeChanged) {
  Scenario s;
  // An add would refuse or cut these forms: a date of 8 characters, a call of 14, a freq of five
  // digits, speed 50 and a str of four letters. They pass here because Enter keeps a field without
  // checking it.
  const std::string odd = line("1-8.0915", "VERYLONGCALL12", "14400", 50, 20000, "LONG", "x");
  station(s, odd);
  press(s, {fkey(3)});
  // Six Enters pass the date, call, freq, speed, rxsp and str, which leaves the info for the y.
  for (int i = 0; i < 6; ++i) type(s, "\r");
  type(s, "y\r");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(s.machine.bells, 0);
  EXPECT_EQ(s.readFile("MS_SKED"), line("1-8.0915", "VERYLONGCALL12", "14400", 50, 20000, "LONG", "y"));
}

TEST(SkedDelete, AnswerNStillWritesSortsAndMovesTheCursorUp) {
  Scenario s;
  station(s, skedB + skedA + skedC);
  // Two steps down reach skedC in slot 3. After the N the cursor goes to 2, and because the table
  // has been sorted that is skedB, not skedA, which stood there before.
  press(s, {downKey, downKey, fkey(4)});
  type(s, "n");  // one column: ends by itself
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone());
  EXPECT_EQ(g.skedCount, 3);
  EXPECT_EQ(callsInTable(), (std::vector<std::string>{"XX1ABC", "YY2DEF", "XX1ABD"}));
  EXPECT_EQ(g.skedCursor, 2);
  // Row 4 shows the sked under the cursor, here entry 2, and not the first of the table.
  EXPECT_EQ(Scenario::text(4, 15, 6), "YY2DEF");
  EXPECT_EQ(sortSignals(s), 1);
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA + skedC);
}

// A file of another form shows that N rewrites it: it comes back quoted with CR LF, in the
// order the table had before the sort.
TEST(SkedDelete, AnswerNRewritesAFileOfAnotherForm) {
  Scenario s;
  station(s,
          "13-08.0100,YY2DEF,432,800,900,GEM,JO22AB\n"
          "12-08.2300,XX1ABC,144,1000,1200,PER,KP20LE good signals\n");
  press(s, {fkey(4)});
  type(s, "n");
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_EQ(g.skedCount, 2);
  EXPECT_EQ(s.readFile("MS_SKED"), skedB + skedA);
}

TEST(SkedDelete, AnswerYRemovesTheSkedAndEmptiesTheLastSlot) {
  // The table starts as B, A, C. One step down removes slot 2 and leaves the cursor on 1; no step
  // removes slot 1 and the cursor stays on 1, its lowest value; two steps remove slot 3 and leave
  // 2. The last row's file still has B before A, since the write precedes the sort.
  const struct {
    const char* answer;
    std::vector<pc::KeyEvent> moves;
    std::string file;
    int count;
    int cursor;
  } rows[] = {
      {"y", {downKey}, skedB + skedC, 2, 1},
      {"Y", {}, skedA + skedC, 2, 1},
      {"Y", {downKey, downKey}, skedB + skedA, 2, 2},
  };
  for (const auto& row : rows) {
    Scenario s;
    station(s, skedB + skedA + skedC);
    press(s, row.moves);
    press(s, {fkey(4)});
    type(s, row.answer);
    EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
    EXPECT_EQ(g.skedCount, row.count);
    EXPECT_EQ(s.readFile("MS_SKED"), row.file);
    // The skeds behind the removed one move up, and slot 3, now beyond skedCount, is cleared so
    // that no old values stay in it.
    EXPECT_TRUE(g.skedTable[3].dateTime.empty());
    EXPECT_EQ(g.skedTable[3].speed, 0);
    EXPECT_EQ(g.skedCursor, row.cursor);
  }
}

TEST(SkedDelete, TheQuestionStandsInRed) {
  Scenario s;
  station(s, skedA);
  press(s, {fkey(4)});
  // The question is left unanswered, so the run ends with it on the screen.
  EXPECT_EQ(s.run([] { runSkedEditor(); }), Ending::scriptEnded);
  EXPECT_SCREEN_TEXT(4, 50, "**Delete this sked? (Y/N)", 4, 7);
  EXPECT_SCREEN_TEXT(23, 32, "f4=delete", 0, 4);
}

TEST(SkedSelect, HandsTheSkedToTheContactMode) {
  // Slashes are taken out of the call, /A/B/ giving AB. Speed 0 becomes 1000, while the sked line
  // keeps its 0. That line cuts the info at 38 characters, but the locator is looked for in the
  // whole info: jo22ab starts at character 42 and is still found, and handed over in capitals.
  const struct {
    const char* what;
    std::string file;
    // today and skedDate are month first, the sked is day first: 05-11 becomes 11-05-2026. The
    // year is decided by the day alone: on 08-10-2026 a sked of 10-08.0100 stays in 2026 although
    // the clock says 23:30, and one of 09-08 goes to 2027.
    const char* today;
    SkedHandOver expected;
    const char* locator;
    int known;
    bool noSkedAhead;  // the list opens with "sked find failed"
  } rows[] = {
      {"the example sked",
       line("12-08.2300", "XX1ABC/P", "100", 1000, 1200, "PER", "KP20LE good signals"), "08-10-2026",
       {"12-08.2300 XX1ABC/P 100 1000 1200 PER KP20LE good signals", "XX1ABCP", 1000, "23:00:00",
        "08-12-2026"},
       "KP20LE", 1, false},
      {"no speed: 1000; the info cut at 38; a locator at its end",
       line("05-11.0730", "/A/B/", "7", 0, 0, "S", "0123456789012345678901234567890123456789 jo22ab"),
       "08-10-2026",
       {"05-11.0730 /A/B/ 7 0 0 S 01234567890123456789012345678901234567", "AB", 1000, "07:30:00",
        "11-05-2026"},
       "JO22AB", 1, false},
      {"a locator between two blanks in the middle of the info",
       line("20-08.1200", "XX1ABC", "144", 1200, 1200, "T", "call XX1ABC kp20le at 1200z"), "08-10-2026",
       {"20-08.1200 XX1ABC 144 1200 1200 T call XX1ABC kp20le at 1200z", "XX1ABC", 1200, "12:00:00",
        "08-20-2026"},
       "KP20LE", 1, false},
      {"a sked on 1 January chosen on 31 December is next year's",
       line("01-01.0900", "XX1ABC", "144", 800, 800, "T", "no locator"), "12-31-2026",
       {"01-01.0900 XX1ABC 144 800 800 T no locator", "XX1ABC", 800, "09:00:00", "01-01-2027"}, "", 0, true},
      {"a sked earlier today is still this year's", line("10-08.0100", "A", "144", 800, 800, "T", ""),
       "08-10-2026", {"10-08.0100 A 144 800 800 T ", "A", 800, "01:00:00", "08-10-2026"}, "", 0, true},
      {"yesterday's sked is next year's", line("09-08.2300", "A", "144", 800, 800, "T", ""), "08-10-2026",
       {"09-08.2300 A 144 800 800 T ", "A", 800, "23:00:00", "08-09-2027"}, "", 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, row.file, row.today, "23:30:00");
    g.runState = -2;
    // Values of an earlier contact, which the select has to replace; without a locator in the
    // info, hisLocator must come out empty and not stay XX00XX.
    g.hisLocator = "XX00XX";
    g.msgSpeedLpm = 3000;
    // Queued before f8, because the message takes a key first and would otherwise swallow the f8.
    if (row.noSkedAhead) s.machine.keyWhenText("sked find failed", pc::keyChar(' '));
    press(s, {fkey(8)});
    ASSERT_EQ(s.run([] { runSkedEditor(); }), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.skedLine, row.expected.skedLine);
    EXPECT_EQ(g.hisCall, row.expected.hisCall);
    EXPECT_EQ(g.msgSpeedLpm, row.expected.msgSpeedLpm);
    EXPECT_EQ(g.skedStartTime, row.expected.skedStartTime);
    EXPECT_EQ(g.skedDate, row.expected.skedDate);
    EXPECT_EQ(g.hisLocator, row.locator);
    EXPECT_EQ(g.hisLocatorKnown, row.known);
    EXPECT_FALSE(s.fileExists("MS_SKED.BAK"));  // a select saves nothing
    EXPECT_EQ(s.readFile("MS_SKED"), row.file);
    EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  }
}

TEST(SkedSelect, TheSelectedSkedIsTheOneUnderTheCursor) {
  Scenario s;
  station(s, skedA + skedB + skedC, "08-10-2026");
  g.runState = -2;  // opens on the next sked: the first
  // From entry 1 down to 3 and back up to 2, which is skedB.
  press(s, {downKey, downKey, pc::keyExtended(pc::scan::up), fkey(8)});
  ASSERT_EQ(s.run([] { runSkedEditor(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.hisCall, "YY2DEF");
  EXPECT_EQ(g.skedDate, "08-13-2026");
  EXPECT_EQ(g.hisLocator, "JO22AB");
}

}  // namespace
