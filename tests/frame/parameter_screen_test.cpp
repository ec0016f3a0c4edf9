// The starting-parameter screen: its texts, the navigation between the eight fields, what
// Enter does on each, and the run's values it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/parameter_screen.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

using pc::KeyEvent;

const KeyEvent up = pc::keyExtended(pc::scan::up);
const KeyEvent down = pc::keyExtended(pc::scan::down);
const KeyEvent left = pc::keyExtended(pc::scan::left);
const KeyEvent right = pc::keyExtended(pc::scan::right);
const KeyEvent enter = pc::keyEnter();
const KeyEvent f1 = pc::keyFunction(1);

// A count of 0 gives an empty list, which the tables use for rows without a press.
std::vector<KeyEvent> repeated(const KeyEvent& k, int times) { return std::vector<KeyEvent>(times, k); }
// A '\r' in the text stands for the Enter key, so one string can hold an entry together with its
// end.
std::vector<KeyEvent> typed(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(c == '\r' ? pc::keyEnter() : pc::keyChar(c));
  return keys;
}
// The left list is taken by value and extended, so key sequences can be chained without changing
// the named ones.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rows and columns count from 1, as in the calls that read the screen.
struct Label {
  int row, col;
  const char* text;
};
// The labels of fields 0..7; field 4 has its unit as a second part.
const Label labels[8] = {
    {20, 5, "Accept parameters <OK>"}, {20, 50, "Auto sequencer"}, {15, 5, "Sked strt time:"},
    {15, 50, "QRT time:"},             {10, 5, "Period:"},         {10, 50, "Ms_log"},
    {5, 5, "My call:"},                {5, 50, "CW ID:"},
};
// The unit is kept apart because the period value stands between it and its label and is not
// highlighted with them.
const Label periodUnit = {10, 17, "min"};

// Exactly the label of `field` blinks light green on blue; the others are white on blue.
void expectCurrentField(int field) {
  for (int f = 0; f < 8; ++f) {
    // Blinking counts as 16 on top of the colour, so 26 is blinking colour 10.
    const int fg = f == field ? 26 : 7;
    EXPECT_SCREEN_TEXT(labels[f].row, labels[f].col, labels[f].text, fg, 1) << "field " << f;
    if (f == 4) {
      EXPECT_SCREEN_TEXT(periodUnit.row, periodUnit.col, periodUnit.text, fg, 1);
    }
  }
}

// One station on the headless machine, and the ways an operator leaves the screen.
struct ScreenRun {
  // The member s is constructed before this body runs and resets g, so the values set here last.
  // For the same reason a test changes g only after it has created its ScreenRun.
  ScreenRun() {
    g.storedCall = "PA0XYZ";
    g.storedCwId = "PA0XYZ/P";
    g.periodMinutes = 2.5f;
    g.logSwitch = "ON";
    g.screenType = "TEXT";
    s.machine.setIdleLimitSeconds(1);
  }

  // The operator types the keys and then leaves the screen standing: it is read as drawn.
  void look(const std::vector<KeyEvent>& keys) {
    // All keys are queued before the screen starts. Running out of them ends the run with the
    // screen still drawn, which is why scriptEnded is the expected ending. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    for (const KeyEvent& k : keys) s.machine.key(k);
    ASSERT_EQ(s.run(startingParameterScreen), Ending::scriptEnded) << "the screen closed";
  }
  // The operator types the keys, the last of which accepts.
  void accept(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys) s.machine.key(k);
    ASSERT_EQ(s.run(startingParameterScreen), Ending::returned) << s.scriptEndReason;
    // A key left over means that the screen accepted earlier than the test intended.
    EXPECT_TRUE(s.machine.scriptDone()) << "keys left after accepting";
  }

  // Several runs may share this scenario: g is reset only when a new one is built, so values carry
  // over from run to run.
  Scenario s;
};

TEST(ParameterScreen, DrawsEveryTextAtItsPlaceAndColour) {
  ScreenRun run;
  pc::screenMode(pc::ScreenMode::ega640x350);  // left so by an earlier VGA run
  run.look({});
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);

  // Title and help line must fill all 80 columns. Their lengths are checked first, so a miscounted
  // blank shows up as a wrong size and not as a puzzling screen mismatch.
  const std::string title =
      "                         MS CW STARTING PARAMETER SET-UP                        ";
  // The control bytes are the up, down, left and right arrows of the PC character set.
  const std::string help = std::string("  use <\x18\x19 \x1b\x1a> to move, <Enter> to change, ") +
                           "<F1>=Help                             ";
  ASSERT_EQ(title.size(), 80u);
  ASSERT_EQ(help.size(), 80u);
  EXPECT_SCREEN_TEXT(1, 1, title, 14, 0);
  EXPECT_SCREEN_TEXT(25, 1, help, 1, 3);
  EXPECT_SCREEN_TEXT(5, 5, "My call: PA0XYZ", 7, 1);
  EXPECT_SCREEN_TEXT(5, 50, "CW ID: PA0XYZ/P", 7, 1);
  EXPECT_SCREEN_TEXT(10, 5, "Period: 2.5 min", 7, 1);
  EXPECT_SCREEN_TEXT(10, 50, "Ms_log ON", 7, 1);
  EXPECT_SCREEN_TEXT(15, 5, "Sked strt time:", 7, 1);
  EXPECT_SCREEN_TEXT(15, 50, "QRT time:", 7, 1);
  EXPECT_SCREEN_TEXT(20, 5, "Accept parameters <OK>", 26, 1);  // field 0 is current
  EXPECT_SCREEN_TEXT(20, 50, "Auto sequencer ON", 7, 1);
  // The rest is blue: the empty time fields, the places of the hints, whole empty rows.
  EXPECT_SCREEN_TEXT(15, 20, std::string(30, ' '), 5, 1);
  // The blanks begin right after the label: "QRT time:" takes columns 50 to 58, and 22 cells from
  // 59 reach column 80.
  EXPECT_SCREEN_TEXT(15, 59, std::string(22, ' '), 5, 1);
  for (int row : {2, 3, 4, 6, 11, 16, 17, 21, 24}) EXPECT_SCREEN_TEXT(row, 1, std::string(80, ' '), 5, 1);
}

// Up and Down change the field by 2, Right goes to the odd field of the row and Left to the even
// one. A move off the edge leaves the field as it is, so Up on 6 gives 6 while Down on 6 gives 4.
TEST(ParameterFieldAfterKey, FullTransitionMatrix) {
  struct Row {
    int field, up, down, right, left;
  };
  // Fields are numbered bottom-up: 6 7 / 4 5 / 2 3 / 0 1.
  const Row rows[] = {
      {0, 2, 0, 1, 0}, {1, 3, 1, 1, 0}, {2, 4, 0, 3, 2}, {3, 5, 1, 3, 2},
      {4, 6, 2, 5, 4}, {5, 7, 3, 5, 4}, {6, 6, 4, 7, 6}, {7, 7, 5, 7, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("field " + std::to_string(r.field));
    EXPECT_EQ(parameterFieldAfterKey(r.field, up.code), r.up);
    EXPECT_EQ(parameterFieldAfterKey(r.field, down.code), r.down);
    EXPECT_EQ(parameterFieldAfterKey(r.field, right.code), r.right);
    EXPECT_EQ(parameterFieldAfterKey(r.field, left.code), r.left);
    // Keys other than the arrows must not move the highlight. The letter H is among them because
    // its character code, 72, equals the scan code of the Up key.
    for (const KeyEvent& other : {f1, enter, pc::keyChar('H'), pc::keyExtended(pc::scan::pgUp)})
      EXPECT_EQ(parameterFieldAfterKey(r.field, other.code), r.field);
  }
}

TEST(ParameterScreen, HighlightFollowsTheCursorKeysWithinTheLimits) {
  struct Row {
    const char* what;
    std::vector<KeyEvent> keys;
    int field;
  };
  // Every run starts on field 0, so the keys spell out the whole path: Up, Up, Right reaches 5 by
  // way of 2 and 4, and Down then gives 3.
  const Row rows[] = {
      {"at the start", {}, 0},
      {"Down on 0", {down}, 0},
      {"Left on 0", {left}, 0},
      {"Right on 1", {right, right}, 1},
      {"Down on 1", {right, down}, 1},
      {"Up past 6", repeated(up, 4), 6},
      {"Up on 7", repeated(up, 3) + std::vector{right, up}, 7},
      {"Left on an even field", {up, left}, 2},
      {"Right then Left", {up, right, left}, 2},
      {"Down from 5", {up, up, right, down}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScreenRun run;
    run.look(row.keys);
    expectCurrentField(row.field);
    EXPECT_SCREEN_TEXT(10, 57, "ON", 7, 1);  // the log value is never highlighted
  }
}

TEST(ParameterScreen, F1ShowsTheHintsUntilTheScreenCloses) {
  ScreenRun run;
  // F1 is pressed once, before the moves, so the hints have to survive three changes of field.
  run.look({f1, up, up, right});
  EXPECT_SCREEN_TEXT(6, 5, "[max. 10 characters]", 7, 1);
  EXPECT_SCREEN_TEXT(11, 5, "[1 2 2.5 or 5]", 7, 1);
  EXPECT_SCREEN_TEXT(16, 5, "[HH:MM:SS]", 7, 1);
  EXPECT_SCREEN_TEXT(6, 50, "[max. 12 characters]", 7, 1);
  EXPECT_SCREEN_TEXT(11, 50, "[on or off]", 7, 1);
  EXPECT_SCREEN_TEXT(16, 50, "[stops @ first possible", 7, 1);
  EXPECT_SCREEN_TEXT(17, 50, " rcv period HH:MM:SS]", 7, 1);
  EXPECT_SCREEN_TEXT(21, 50, "[off=operate T-R-T manually]", 7, 1);
  expectCurrentField(5);
  EXPECT_SCREEN_TEXT(10, 50, "Ms_log", 26, 1);
  EXPECT_SCREEN_TEXT(10, 57, "ON", 7, 1);
}

TEST(ParameterScreen, PeriodCyclesThroughTheFourLengths) {
  struct Row {
    float stored;
    int presses;
    float run;
    std::string value;  // as printed at (10, 12), blanks up to "min"
  };
  const Row rows[] = {
      {1, 1, 2, " 2 "}, {2, 1, 2.5f, " 2.5 "}, {2.5f, 1, 5, " 5 "}, {5, 1, 1, " 1 "},
      {1, 4, 1, " 1 "},
      // a stored 3 is shown and left as it is
      {3, 0, 3, " 3 "}, {3, 2, 3, " 3 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("stored " + std::to_string(row.stored) + ", " + std::to_string(row.presses) +
                 " presses");
    ScreenRun run;
    g.periodMinutes = row.stored;
    // Two steps up lead from field 0 to the period, where each Enter advances the value by one
    // place in the cycle.
    run.look(std::vector{up, up} + repeated(enter, row.presses));
    EXPECT_EQ(g.runPeriodMinutes, row.run);
    EXPECT_EQ(g.periodMinutes, row.stored) << "the stored period is not changed";
    EXPECT_SCREEN_TEXT(10, 5, "Period:", 26, 1);
    EXPECT_SCREEN_TEXT(10, 12, row.value, 7, 1);
    // The cells between the value and "min" must be blank, or remains of a longer value would
    // show. After 2.5 changes to 5, the text " 5 " ends at column 14 and columns 15 and 16 are
    // checked. For " 2.5 " no cells are left to check.
    const int after = 12 + int(row.value.size());
    EXPECT_EQ(Scenario::text(10, after, 17 - after), std::string(17 - after, ' '));
    EXPECT_SCREEN_TEXT(10, 17, "min", 26, 1);
  }
}

TEST(ParameterScreen, PeriodCodeRoundsWithTwoAndAHalfAsThree) {
  struct Row {
    float stored;
    int presses;
    float run;
    int code;
  };
  // Rounding halves to the even number would turn 2.5 into 2, so the code 3 has to be pinned down.
  // The last row reaches 2.5 by a press from 2, which shows that the code follows the run's value
  // and not the stored one.
  const Row rows[] = {
      {1, 0, 1, 1}, {2, 0, 2, 2}, {2.5f, 0, 2.5f, 3}, {5, 0, 5, 5},
      {3, 0, 3, 3},  // the same code as 2.5
      {3, 1, 3, 3}, {2, 1, 2.5f, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("stored " + std::to_string(row.stored) + ", " + std::to_string(row.presses) +
                 " presses");
    ScreenRun run;
    g.periodMinutes = row.stored;
    // The two steps down return to field 0, since Enter accepts only there.
    run.accept(std::vector{up, up} + repeated(enter, row.presses) + std::vector{down, down, enter});
    EXPECT_EQ(g.runPeriodMinutes, row.run);
    EXPECT_EQ(g.periodCode, row.code);
  }
}

TEST(ParameterScreen, APeriodBeyondSixteenBitsIsAnOverflow) {
  struct Row {
    float stored;
    int error;  // 0: accepted with this code
    int code;
  };
  // Both ends of the signed 16-bit range are still accepted. Beyond them the run must end with
  // error 6 instead of a wrapped code.
  const Row rows[] = {{32767, 0, 32767}, {-32768, 0, -32768}, {40000, 6, 0}, {1e30f, 6, 0},
                      {-1e30f, 6, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE("stored " + std::to_string(row.stored));
    ScreenRun run;
    g.periodMinutes = row.stored;
    run.s.machine.key(enter);
    // The scenario is run directly because look and accept each insist on an ending of their own,
    // and neither allows a device error.
    const Ending ending = run.s.run(startingParameterScreen);
    if (row.error == 0) {
      EXPECT_EQ(ending, Ending::returned);
      EXPECT_EQ(g.periodCode, row.code);
    } else {
      EXPECT_EQ(ending, Ending::deviceError);
      EXPECT_EQ(run.s.deviceError, row.error);
    }
  }
}

TEST(ParameterScreen, LogSwitchTogglesOnlyUpperCaseOnAndOff) {
  struct Row {
    std::string stored;
    int presses;
    std::string value;
  };
  const Row rows[] = {
      {"ON", 1, "OFF"}, {"OFF", 1, "ON"}, {"ON", 2, "ON"},
      {"on", 1, "on"},  // not "ON": no log is written, and Enter leaves it
      {"", 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("stored \"" + row.stored + "\", " + std::to_string(row.presses) + " presses");
    ScreenRun run;
    g.logSwitch = row.stored;
    run.look(std::vector{up, up, right} + repeated(enter, row.presses));
    EXPECT_EQ(g.logSwitch, row.value);
    EXPECT_SCREEN_TEXT(10, 50, "Ms_log", 26, 1);
    // The value is compared with its leading blank and padded to ten columns, so the last F of an
    // earlier OFF would be noticed when the switch returns to ON.
    EXPECT_SCREEN_TEXT(10, 56, (" " + row.value + "          ").substr(0, 10), 7, 1);
  }
}

TEST(ParameterScreen, AcceptAtOnceTakesTheStoredValues) {
  ScreenRun run;
  // What an earlier run may have left behind.
  g.runPeriodMinutes = 5;
  // These differ from what the screen sets on opening, so the checks below can tell a fresh value
  // from a leftover one.
  g.autoSequencer = "OFF";
  g.manualMode = 1;
  g.skedStartTime = "10:00:00";
  g.qrtTime = "11:30:00";
  run.accept({enter});

  EXPECT_EQ(g.myCall, "PA0XYZ");
  EXPECT_EQ(g.cwId, "PA0XYZ/P");
  EXPECT_EQ(g.runPeriodMinutes, 2.5f);
  EXPECT_EQ(g.periodCode, 3);
  EXPECT_EQ(g.autoSequencer, "ON");
  EXPECT_EQ(g.manualMode, 0);
  EXPECT_EQ(g.logSwitch, "ON");
  // The times are neither cleared nor shown by opening the screen.
  EXPECT_EQ(g.skedStartTime, "10:00:00");
  EXPECT_EQ(g.qrtTime, "11:30:00");
  EXPECT_FALSE(run.s.fileExists("setup.par")) << "nothing is written back";
  // Left cleared in colour 7 on 1 for the transmit screen.
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  EXPECT_EQ(pc::screenModel().fg, 7);
  EXPECT_EQ(pc::screenModel().bg, 1);
  // Blank cells are compared by colour too, so blanks left in the screen's own colour 5 would
  // fail.
  for (int row = 1; row <= 25; ++row) EXPECT_SCREEN_TEXT(row, 1, std::string(80, ' '), 7, 1);
}

TEST(ParameterScreen, ClosingPreparesTheScreenOfTheDisplayKind) {
  for (const std::string kind : {"VGA", "CGA", "TEXT"}) {
    SCOPED_TRACE("screenType " + kind);
    ScreenRun run;
    g.screenType = kind;
    run.accept({enter});
    // Only "VGA" leads to the graphics mode; the other two kinds stay in text mode.
    EXPECT_EQ(pc::screenModel().mode,
              kind == "VGA" ? pc::ScreenMode::ega640x350 : pc::ScreenMode::text80);
    EXPECT_EQ(pc::screenModel().fg, 7);
    EXPECT_EQ(pc::screenModel().bg, 1);
    // The accept label filled exactly these 22 columns, so blanks here show that the screen was
    // cleared in either mode.
    EXPECT_EQ(Scenario::text(20, 5, 22), std::string(22, ' '));
  }
}

TEST(ParameterScreen, TypedCallAndIdentificationAreUpperCasedAndLimited) {
  ScreenRun run;
  // No Enter follows the call: the tenth character completes the entry, "hij" has no effect, and
  // the Right key already moves on to field 7.
  run.look(repeated(up, 3) + std::vector{enter} + typed("dl1abcdefghij") +  // ten taken, then ignored
       std::vector{right, enter} + typed("dl1abc/p\r"));
  EXPECT_EQ(g.myCall, "DL1ABCDEFG");
  EXPECT_EQ(g.cwId, "DL1ABC/P");
  EXPECT_SCREEN_TEXT(5, 14, "DL1ABCDEFG", 7, 1);
  EXPECT_SCREEN_TEXT(5, 57, "DL1ABC/P      ", 7, 1);
  expectCurrentField(7);
}

TEST(ParameterScreen, TypedCallIsKeptForTheNextRunUntilEmptied) {
  ScreenRun run;
  // Three steps up reach field 6, and the Enter opens the entry, so the typed text must follow
  // directly.
  const auto toCallField = repeated(up, 3) + std::vector{enter};
  const auto toAccept = repeated(down, 3) + std::vector{enter};

  run.accept(toCallField + typed("dl1abc\r") + toAccept);
  EXPECT_EQ(g.myCall, "DL1ABC");

  run.look({});  // the next run shows the stored call ...
  EXPECT_SCREEN_TEXT(5, 5, "My call: PA0XYZ", 7, 1);
  EXPECT_EQ(g.myCall, "DL1ABC");

  run.accept({enter});  // ... but keeps the typed one in force
  EXPECT_EQ(g.myCall, "DL1ABC");

  // The entry consists of Enter alone. It clears the typed call, and the accept that follows then
  // fills in the stored one.
  run.accept(toCallField + typed("\r") + toAccept);  // an empty entry falls back to the stored call
  EXPECT_EQ(g.myCall, "PA0XYZ");
}

TEST(ParameterScreen, AutoSequencerToggleShowsItsValue) {
  ScreenRun run;
  run.look({right, enter});
  EXPECT_EQ(g.autoSequencer, "OFF");
  EXPECT_SCREEN_TEXT(20, 50, "Auto sequencer", 26, 1);
  EXPECT_SCREEN_TEXT(20, 65, "OFF", 7, 1);

  // The first run left the sequencer OFF, but opening the screen sets it ON again. Two presses
  // therefore go through OFF back to ON; without that reset they would end at OFF.
  run.look({right, enter, enter});
  EXPECT_EQ(g.autoSequencer, "ON");
  // The blanks after ON cover the place of the last F of OFF.
  EXPECT_SCREEN_TEXT(20, 65, "ON  ", 7, 1);
}

// Manual mode is the inverse of the sequencer, and an even number of presses brings back ON and 0.
TEST(ParameterScreen, AutoSequencerOffGivesManualMode) {
  for (int presses : {0, 1, 2}) {
    SCOPED_TRACE(std::to_string(presses) + " presses");
    ScreenRun run;
    run.accept(std::vector{right} + repeated(enter, presses) + std::vector{left, enter});
    EXPECT_EQ(g.autoSequencer, presses == 1 ? "OFF" : "ON");
    EXPECT_EQ(g.manualMode, presses == 1 ? 1 : 0);
  }
}

TEST(ParameterScreen, TimeFieldsSetAndClearTheRunTimes) {
  ScreenRun run;
  g.skedStartTime = "";
  g.qrtTime = "23:00:00";
  // The sixth digit completes the time without an Enter, and the colons are put in for the
  // operator. Right then moves from field 2 to 3, and Down and Left lead by way of 1 to 0 for the
  // final Enter.
  run.accept(std::vector{up, enter} + typed("123000") +  // sked start: a valid time
         std::vector{right, enter, enter} +          // QRT: Enter at once abandons and clears
         std::vector{down, left, enter});
  EXPECT_EQ(g.skedStartTime, "12:30:00");
  EXPECT_EQ(g.qrtTime, "");
  // The valid time and the abandoned one together ring the bell once.
  EXPECT_EQ(run.s.machine.bells, 1);
}

}  // namespace
