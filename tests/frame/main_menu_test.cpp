// The welcome screen and main menu, run as the whole program on the headless machine.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/main_menu.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "scenario.h"

namespace {

// What follows the time on the farewell line. It is matched by itself where a run sets no clock
// and its time is therefore not known beforehand.
const char* const farewellTail = ", bye...";

// A screen row without its trailing blanks.
std::string shownLine(int row) {
  // A blank row gives an empty string: find_last_not_of then returns npos, and npos + 1 wraps to
  // 0, so substr takes nothing. Leading blanks stay and count in comparisons.
  std::string text = Scenario::text(row, 1, 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Fixes the clock because the farewell line prints the time, and sets a short idle limit for the
// tests that leave the program waiting at the menu. Tests that build a Scenario of their own get
// none of this and must repeat what they need.
class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    s.machine.setClock("08-12-1996", "21:30:00");
    s.machine.setIdleLimitSeconds(2);
    s.writeStation();
  }
  Scenario s;
};

TEST(MenuDispatch, EveryKeyAndNoOther) {
  struct Case {
    // One byte for a character key, a zero byte and a second byte for an extended key. The latter
    // need the explicit length 2, since a plain literal would end at the zero byte and give the
    // empty key. So "\0R" opens the sked editor while "R" does nothing.
    std::string key;
    MenuAction action;
  } cases[] = {
      {"P", MenuAction::meteorPeaks},  {std::string("\0R", 2), MenuAction::editSkeds},
      {"G", MenuAction::gradients},    {"C", MenuAction::transmit},
      {"Q", MenuAction::quit},         {"L", MenuAction::editLog},
      {"R", MenuAction::none},         {"p", MenuAction::none},  // the loop upper-cases first
      {"", MenuAction::none},          {std::string("\0;", 2), MenuAction::none},
      {"\r", MenuAction::none},
  };
  // The message shows a key by its size and last byte, because a zero byte would not be readable.
  // The empty key is tested first, as back() on an empty string is undefined.
  for (const Case& c : cases)
    EXPECT_EQ(menuActionFor(c.key), c.action) << "key of " << c.key.size() << " bytes: "
                                              << (c.key.empty() ? 0 : int(c.key.back()));
}

TEST_F(MainMenu, ShowsTheMenuLinesAtTheirPlacesAndColours) {
  EXPECT_EQ(s.runVelkora(), -1);  // the script ran out on the menu
  EXPECT_SCREEN_TEXT(13, 22, "edit log <L>", 7, 0);
  EXPECT_SCREEN_TEXT(15, 18, "edit  skeds <Insert>", 7, 0);
  EXPECT_SCREEN_TEXT(17, 15, "m e t e o r  p e a k s <P>", 7, 0);
  EXPECT_SCREEN_TEXT(19, 10, "g  r  a  d  i  e  n  t  s .  .  .<G>", 7, 0);
  EXPECT_SCREEN_TEXT(21, 5, "C  W     M   S    t   r  a  n  s  m  i  t  <C>", 7, 0);
  EXPECT_SCREEN_TEXT(23, 2, "welcome to   VELKORA  V4.11", 14, 0);
  // The welcome screen carries no other text.
  for (int row = 1; row <= 25; ++row) {
    std::string text = Scenario::text(row, 1, 80);
    // Leaves out the odd rows 13 to 23, which hold the six lines checked above; row 14 or row 25
    // must be blank over all 80 columns.
    if (row % 2 == 0 || row < 13 || row > 23) {
      EXPECT_EQ(text, std::string(80, ' ')) << "row " << row;
    }
  }
}

TEST_F(MainMenu, LowerCaseQEndsWithTheFarewellLine) {
  s.machine.keyWhenText("welcome to", pc::keyChar('q'));
  EXPECT_EQ(s.runVelkora(), 0);
  EXPECT_EQ(shownLine(1), "Q    ms soft terminated @ 21:30:00, bye...");
  EXPECT_FALSE(s.fileExists("ms_log"));  // no run: no log line
}

TEST_F(MainMenu, EscapeInEveryLockStateEndsTheProgram) {
  // Neither lock bit, each one alone, and both together (0x20 + 0x40 = 0x60).
  for (uint8_t locks : {0x00, 0x20, 0x40, 0x60}) {
    Scenario run;
    run.machine.setClock("08-12-1996", "21:30:00");
    run.writeStation();
    run.machine.keyWhenText("welcome to", pc::keyEsc(locks));
    EXPECT_EQ(run.runVelkora(), 0) << "locks " << int(locks) << ": " << run.scriptEndReason;
    // Escape puts no letter in front, so the line starts with the four blanks that follow the Q in
    // the test above.
    EXPECT_EQ(shownLine(1), "    ms soft terminated @ 21:30:00, bye...")
        << "locks " << int(locks);
  }
}

TEST_F(MainMenu, OtherKeysAreIgnored) {
  s.machine.keyWhenText("welcome to", pc::keyChar('x'));
  s.machine.key(pc::keyFunction(1));
  s.machine.key(pc::keyEnter());
  // The run can return 0 only if the three keys before this one left the menu waiting for input.
  s.machine.key(pc::keyChar('Q'));
  EXPECT_EQ(s.runVelkora(), 0);
  EXPECT_EQ(Scenario::text(1, 1, 1), "Q");
}

TEST_F(MainMenu, ModesComeBackToTheMenu) {
  const pc::KeyEvent end = pc::keyExtended(pc::scan::end);
  struct Way {
    pc::KeyEvent key;
    // Worked off in order, and the same text may be awaited twice: the 9 and then Enter both
    // answer YEAR:?.
    std::vector<std::pair<std::string, pc::KeyEvent>> out;  // (text awaited, key)
  } ways[] = {
      {pc::keyChar('p'), {{"YEAR:?", pc::keyChar('9')}, {"YEAR:?", pc::keyEnter()}}},  // refused
      {pc::keyExtended(pc::scan::insert), {{"SKED EDITOR", end}, {"exit editor", end}}},
      {pc::keyChar('g'), {{"DATE OK?", pc::keyChar('y')}, {"LOCATOR?", pc::keyChar('J')}}},
  };
  for (const Way& way : ways) {
    Scenario run;
    run.writeStation();
    run.writeFile("MS_SKED", "");  // the sked editor reads it
    run.machine.keyWhenText("welcome to", way.key);
    for (const auto& [text, key] : way.out) run.machine.keyWhenText(text, key);
    if (way.key.code == "g") {  // the locator, a key past the table, then R on the summary
      // Completes the J sent from the table, so the locator entered is JO40MM.
      run.machine.keys("O40MM");
      run.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));
      run.machine.keyWhenText("what next?", pc::keyChar('r'));
    }
    // This second wait for the welcome text comes after the mode's own keys, so the q is meant for
    // the menu the mode returns to.
    run.machine.keyWhenText("welcome to", pc::keyChar('q'));
    EXPECT_EQ(run.runVelkora(), 0) << way.key.code << ": " << run.scriptEndReason;
    EXPECT_NE(Scenario::text(1, 1, 80).find(farewellTail), std::string::npos);
  }
}

TEST_F(MainMenu, COpensTheTransmitModeAfterTheParameterScreenAndCtrlRReturnsToTheMenu) {
  s.machine.keyWhenText("welcome to", pc::keyChar('c'));
  s.machine.keyWhenText("MS CW STARTING PARAMETER SET-UP", pc::keyEnter());
  s.machine.keyWhenText("DO I START? (Y/*)", pc::keyCtrl('r'));
  s.machine.keyWhenText("welcome to", pc::keyChar('q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  EXPECT_EQ(g.myCall, "PA0XYZ");
  EXPECT_EQ(g.manualMode, 0);
}

TEST_F(MainMenu, EditLogRunsTheEditorAndRereadsSetupPar) {
  // The editor changes the station record meanwhile: the display kind becomes CGA.
  s.machine.onRunProgram = [&](const std::vector<std::string>&) {
    StationRecord changed;
    // The new value reaches g.screenType only if the station record is read again after the editor
    // returns.
    changed.screenType = "CGA";
    s.writeStation(changed);
    return 0;
  };
  s.machine.keyWhenText("welcome to", pc::keyChar('l'));
  // No key follows the l, so the run ends by running out of script on the redrawn menu, which the
  // checks below then inspect.
  EXPECT_EQ(s.runVelkora(), -1);
  ASSERT_EQ(s.machine.programsRun.size(), 1u);
  EXPECT_EQ(s.machine.programsRun[0], (std::vector<std::string>{"ted", "ms_log"}));
  EXPECT_EQ(g.screenType, "CGA");
  // The welcome screen is drawn anew over the text star field (colour 9 on 0).
  EXPECT_SCREEN_TEXT(23, 2, "welcome to   VELKORA  V4.11", 14, 0);
  bool stars = false;
  // Row 2 carries no menu text, so a character found there belongs to the star field; one in
  // colour 9 is enough.
  for (int col = 1; col <= 80; ++col)
    if (Scenario::cell(2, col).ch != ' ') stars = stars || Scenario::cell(2, col).fg == 9;
  EXPECT_TRUE(stars) << Scenario::screenDump();
}

TEST_F(MainMenu, AMissingEditorIsReportedAndTheMenuReturns) {
  // 127 is the status a shell gives for a command it cannot find. It gets a message of its own,
  // unlike the status 1 of the next test.
  s.machine.onRunProgram = [](const std::vector<std::string>&) { return 127; };
  s.machine.keyWhenText("welcome to", pc::keyChar('L'));
  s.machine.keyWhenText("ted: command not found", pc::keyChar('x'));
  s.machine.keyWhenText("welcome to", pc::keyChar('Q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
}

TEST_F(MainMenu, AnEditorThatFailsIsReportedForTwoSecondsAndTheMenuReturns) {
  s.machine.onRunProgram = [](const std::vector<std::string>&) { return 1; };
  // -1 means not seen yet. The menu is timed only once the report has been seen, otherwise the
  // menu shown before the editor ran would count.
  double reportedAt = -1, menuAgainAt = -1;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (reportedAt < 0 && pc::screenContains("ted: exited with status 1"))
      reportedAt = s.machine.secondsSinceStart();
    if (reportedAt >= 0 && menuAgainAt < 0 && pc::screenContains("welcome to"))
      menuAgainAt = s.machine.secondsSinceStart();
  };
  s.machine.keyWhenText("welcome to", pc::keyChar('l'));
  // A key pressed during the report does not shorten it: the two seconds are still expected below.
  s.machine.keyWhenText("ted: exited with status 1", pc::keyChar('x'));
  s.machine.keyWhenText("welcome to", pc::keyChar('q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  ASSERT_GE(reportedAt, 0);
  EXPECT_NEAR(menuAgainAt - reportedAt, 2.0, 0.1);
}

TEST_F(MainMenu, TheEditorSettingIsSplitAsAShellSplitsWords) {
  pc::platformSettings().editor = "\"my editor\" -v 'a b' c\\ d";
  s.machine.keyWhenText("welcome to", pc::keyChar('l'));
  s.machine.keyWhenText("welcome to", pc::keyChar('q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  ASSERT_EQ(s.machine.programsRun.size(), 1u);
  EXPECT_EQ(s.machine.programsRun[0],
            (std::vector<std::string>{"my editor", "-v", "a b", "c d", "ms_log"}));
}

TEST_F(MainMenu, AnEditorSettingWithAnOpenQuoteIsReportedAndNothingRuns) {
  // The single quote before ms is never closed, so the setting cannot be split and not even nano
  // is started.
  pc::platformSettings().editor = "nano 'ms";
  s.machine.keyWhenText("welcome to", pc::keyChar('l'));
  s.machine.keyWhenText("leaves a quote open", pc::keyChar('x'));
  s.machine.keyWhenText("welcome to", pc::keyChar('q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  EXPECT_TRUE(s.machine.programsRun.empty());
}

}  // namespace
