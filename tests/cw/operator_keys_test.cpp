// The operator's keys in the transmit mode: the function-key traps, F8, L, the background
// colour, Ctrl+T's carrier, Ctrl+R and Esc, and the sked editor from the mode.
#include <gtest/gtest.h>

#include <cmath>

#include "cw/input_field.h"
#include "cw/operator_keys.h"
#include "cw/transmit_screen.h"
#include "frame/escape_traps.h"
#include "platform/delay.h"
#include "platform/keying_trace.h"
#include "platform/keys.h"
#include "platform/keytraps.h"
#include "contact_fixture.h"
#include "transmit_screen_fixture.h"

namespace {

// Key reads as a loop of the mode makes them, until the script has been delivered; what
// reached the reads is returned.
std::string readKeys(Scenario& s) {
  std::string got;
  for (int i = 0; i < 50 && !(s.machine.scriptDone() && pc::pendingKeyCount() == 0); ++i)
    got += pc::inkey();
  got += pc::inkey();
  return got;
}

void press(Scenario& s, const pc::KeyEvent& key) {
  s.machine.key(key);
  readKeys(s);
}

struct ModeKeys : ::testing::Test {
  Scenario s;
  void SetUp() override {
    enterTransmitRun(s);
    g.screenDrawnOnce = true;
    installTransmitTraps();
    drawTransmitScreen();
  }
  void withOther() {
    g.hisCall = "OTHER";
    g.lastPathCall = "OTHER";
    rebuildCallsPart();
  }
};

TEST_F(ModeKeys, F2AndF3WithoutACallOnlyBeep) {
  g.currentMessage = "CQ OWN1AB";
  g.inputType = 6;
  for (int n : {2, 3}) {
    SCOPED_TRACE(n);
    const int bells = s.machine.bells;
    press(s, pc::keyFunction(n));
    EXPECT_EQ(s.machine.bells, bells + 1);
    EXPECT_EQ(g.inputType, 6);
    EXPECT_EQ(g.inputState, 0);
    EXPECT_EQ(g.currentMessage, "CQ OWN1AB");
    EXPECT_EQ(Scenario::text(5, 2, 8), "        ");
  }
}

TEST_F(ModeKeys, F3WithAKnownReportBuildsAtOnce) {
  withOther();
  g.report = "26";
  press(s, pc::keyFunction(3));
  EXPECT_EQ(g.currentMessage, "OTHER OWN1AB R26R26R26");
  EXPECT_EQ(g.inputState, 0);
  EXPECT_SCREEN_TEXT(3, 11, "OTHER OWN1AB R26R26R26", 14, 1);
  EXPECT_SCREEN_TEXT(20, 15, "F3", 10, 1);
}

TEST_F(ModeKeys, F3WithoutAReportAsksForItAndSendsTheRogersMeanwhile) {
  withOther();
  press(s, pc::keyFunction(3));
  EXPECT_EQ(g.currentMessage, "OTHER OWN1AB RRR");
  EXPECT_EQ(g.inputState, 1);
  EXPECT_SCREEN_TEXT(5, 2, "REPORT:?", 11, 1);
  EXPECT_SCREEN_TEXT(3, 11, "OTHER OWN1AB RRR", 14, 1);
  for (int id = 1; id <= 10; ++id) EXPECT_EQ(pc::keyTrapState(id), pc::TrapState::on) << id;
  s.machine.keys("57");
  serveUntilSettled();
  EXPECT_EQ(g.currentMessage, "OTHER OWN1AB R57R57R57");
}

TEST_F(ModeKeys, F1OpensTheCallFieldAndForgetsThePreviousStation) {
  withOther();
  g.report = "26";
  g.hisLocator = "JO40MM";
  g.showerName = "Perseids";
  g.pathDistanceKm = 561;
  press(s, pc::keyFunction(1));
  EXPECT_EQ(g.inputType, 1);
  EXPECT_EQ(g.inputState, 1);
  EXPECT_SCREEN_TEXT(5, 2, "CALL:?", 11, 1);
  EXPECT_SCREEN_TEXT(20, 3, "F1", 11, 1);
  EXPECT_TRUE(g.lastPathCall.empty() && g.report.empty() && g.hisLocator.empty() &&
              g.showerName.empty());
  EXPECT_EQ(g.pathDistanceKm, 0);
  for (int id = 1; id <= 10; ++id) EXPECT_EQ(pc::keyTrapState(id), pc::TrapState::off) << id;
  EXPECT_EQ(pc::keyTrapState(firstEscapeTrap), pc::TrapState::on);
  // F2 pressed now reaches the field as an extended key, which it ignores.
  s.machine.key(pc::keyFunction(2));
  s.machine.keys("dl1abc");
  s.machine.key(pc::keyEnter());
  serveUntilSettled();
  EXPECT_EQ(g.hisCall, "DL1ABC");
  EXPECT_EQ(g.currentMessage, "DL1ABC OWN1AB");
  EXPECT_EQ(pc::keyTrapState(8), pc::TrapState::on);
}

TEST_F(ModeKeys, F4ToF6SetTheirMessagesAtOnce) {
  withOther();
  const struct {
    int key;
    const char* message;
  } rows[] = {{4, "RRRRRRRRAB"}, {5, "OWN1AB RRRR73RRRR"}, {6, "CQ OWN1AB"}};
  for (const auto& r : rows) {
    press(s, pc::keyFunction(r.key));
    EXPECT_EQ(g.currentMessage, r.message);
    EXPECT_EQ(g.inputType, r.key);
    EXPECT_EQ(g.inputState, 0);
    EXPECT_SCREEN_TEXT(3, 11, r.message, 14, 1);
  }
  // The earlier highlights went back to white.
  EXPECT_EQ(Scenario::cell(20, 21).fg, 7);
  EXPECT_EQ(Scenario::cell(20, 36).fg, 10);
}

TEST_F(ModeKeys, F7F9F10OpenTheirFields) {
  const struct {
    int key;
    int row, col;
    const char* prompt;
  } rows[] = {{7, 5, 2, "INPUT TEXT:"}, {9, 8, 42, "set speed:"}, {10, 8, 42, "set locator:"}};
  for (const auto& r : rows) {
    press(s, pc::keyFunction(r.key));
    EXPECT_EQ(g.inputType, r.key);
    EXPECT_SCREEN_TEXT(r.row, r.col, r.prompt, 11, 1);
    EXPECT_EQ(pc::keyTrapState(8), pc::TrapState::off);
    g.inputState = 0;
    pc::setFunctionKeyTraps(pc::TrapState::on);
  }
}

TEST_F(ModeKeys, F8AsksToSwitchAndClosesTheReportFieldButNotTheReceivedText) {
  withOther();
  press(s, pc::keyFunction(3));  // the report field, which leaves F8 on
  press(s, pc::keyFunction(8));
  EXPECT_EQ(g.f8Request, 8);
  EXPECT_EQ(g.inputState, 0);
  EXPECT_EQ(Scenario::text(5, 2, 8), "        ");
  g.f8Request = 0;
  openReceivedTextField();
  press(s, pc::keyFunction(8));
  EXPECT_EQ(g.f8Request, 8);
  EXPECT_EQ(g.inputState, 1);
  EXPECT_EQ(g.inputType, 11);
}

// The speed field switches F8 off, but the waiting and receive loops arm it on every pass:
// F8 then closes the field and blanks only its prompt, beside the speed and the report.
TEST_F(ModeKeys, F8ClosingTheSpeedFieldLeavesTheSpeedAndReportStanding) {
  const std::string speedRow = Scenario::text(8, 2, 40);
  press(s, pc::keyFunction(9));
  ASSERT_EQ(g.inputState, 1);
  EXPECT_SCREEN_TEXT(8, 42, "set speed:", 11, 1);
  armF8();
  press(s, pc::keyFunction(8));
  EXPECT_EQ(g.f8Request, 8);
  EXPECT_EQ(g.inputState, 0);
  EXPECT_EQ(Scenario::text(8, 2, 40), speedRow);
  EXPECT_EQ(Scenario::text(8, 42, 23), std::string(23, ' '));
  EXPECT_EQ(pc::keyTrapState(1), pc::TrapState::on);
}

// F8 that fires inside the field's own key read closes it there: the field draws no mark
// after it is closed.
TEST_F(ModeKeys, F8FiringInsideTheFieldsKeyReadLeavesNoMark) {
  press(s, pc::keyFunction(9));
  serveInputField();
  ASSERT_EQ(Scenario::text(8, 53, 1), "_");
  armF8();
  s.machine.key(pc::keyFunction(8));
  for (int i = 0; i < 20 && g.f8Request == 0; ++i) serveInputField();
  ASSERT_EQ(g.f8Request, 8);
  EXPECT_EQ(g.inputState, 0);
  EXPECT_EQ(Scenario::text(8, 42, 23), std::string(23, ' '));
}

TEST_F(ModeKeys, LOpensTheReceivedTextFieldOnlyWithTheLogOn) {
  g.logSwitch = "OFF";
  const uint64_t version = pc::screenModel().version;
  openReceivedTextField();
  EXPECT_EQ(g.inputState, 0);
  EXPECT_EQ(g.inputType, 0);
  EXPECT_EQ(pc::screenModel().version, version);
  g.logSwitch = "ON";
  openReceivedTextField();
  EXPECT_EQ(g.inputState, 1);
  EXPECT_SCREEN_TEXT(17, 42, "rcvd?:", 11, 1);
  EXPECT_EQ(pc::keyTrapState(1), pc::TrapState::off);
  EXPECT_EQ(pc::keyTrapState(8), pc::TrapState::on);
}

TEST_F(ModeKeys, BackgroundColourStaysWithinItsLimits) {
  const struct {
    int from, step, to, bells;
  } rows[] = {{1, 1, 2, 0}, {1, -1, 0, 0}, {0, -1, 0, 1}, {16, 1, 16, 1}, {15, 1, 16, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + " by " + std::to_string(r.step));
    g.backgroundColour = int16_t(r.from);
    const int bells = s.machine.bells;
    changeBackgroundColour(r.step);
    EXPECT_EQ(g.backgroundColour, r.to);
    EXPECT_EQ(s.machine.bells - bells, r.bells);
    EXPECT_EQ(Scenario::cell(7, 2).bg, r.to & 7);  // the labels drawn on it
  }
}

TEST_F(ModeKeys, CtrlTKeysTheTuningCarrierWhateverTheLocks) {
  // 18 identification dashes; the delay chain may place the key-down edge up to one count
  // after the deadline the carrier's delay counts from.
  const double carrierMicros = pc::countsToMicros(18 * g.idDash);
  const double oneCountMicros = pc::countsToMicros(1);
  for (uint8_t locks : {uint8_t(0), pc::shiftState::numLock, pc::shiftState::capsLock}) {
    SCOPED_TRACE(int(locks));
    pc::keyingTrace().clear();
    press(s, pc::keyCtrl('T', locks));
    ASSERT_EQ(pc::keyingTrace().size(), 2u);
    EXPECT_EQ(pc::keyingTrace()[0].lines, 3);
    EXPECT_EQ(pc::keyingTrace()[1].lines, 0);
    const double keyedMicros =
        double(pc::keyingTrace()[1].monotonicMicros - pc::keyingTrace()[0].monotonicMicros);
    EXPECT_NEAR(keyedMicros, carrierMicros, oneCountMicros + 2.0);
  }
}

TEST(ModeLeaving, CtrlRWritesItsLineAndNoTrapOfTheModeFiresAfterwards) {
  Scenario s;
  enterTransmitRun(s, {"TEXT", "ON", 0});
  g.screenDrawnOnce = true;
  installTransmitTraps();
  g.hisCall = "OTHER";
  g.skedLine = "10-05.1230 OTHER";
  s.machine.key(pc::keyCtrl('R'));
  EXPECT_EQ(s.run([&] { readKeys(s); }), Ending::restarted);
  EXPECT_EQ(s.restartStep, 5);
  EXPECT_NE(s.readFile("ms_log").find("PROGRAM RESTARTED"), std::string::npos);
  EXPECT_TRUE(g.hisCall.empty() && g.skedLine.empty());
  // Back on the menu, even with the function-key traps on again, the mode's keys are keys.
  pc::setFunctionKeyTraps(pc::TrapState::on);
  const int bells = s.machine.bells;
  s.machine.key(pc::keyFunction(2));
  s.machine.key(pc::keyCtrl('R'));
  s.machine.key(pc::keyCtrl('T'));
  pc::keyingTrace().clear();
  EXPECT_EQ(s.run([&] { EXPECT_EQ(readKeys(s), "\x12\x14"); }), Ending::returned);
  EXPECT_EQ(s.machine.bells, bells);
  EXPECT_TRUE(pc::keyingTrace().empty());
  EXPECT_EQ(g.inputState, 0);
}

// A field or the clock entry open at Ctrl+R does not live on into the next run, where the
// loops would read none of their keys and the letters typed would go on into it.
TEST(ModeLeaving, CtrlRClosesAnOpenFieldOrClockEntry) {
  const struct {
    const char* what;
    void (*open)();
  } rows[] = {
      {"the text field with letters typed", [] { openInputField(7); }},
      {"the received-text field", [] { openInputField(11); }},
      {"the clock entry", [] { openClockEntry(); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Scenario s;
    enterTransmitRun(s, {"TEXT", "ON", 0});
    g.screenDrawnOnce = true;
    installTransmitTraps();
    r.open();
    s.machine.key(pc::keyChar('1'));
    for (int i = 0; i < 20 && !s.machine.scriptDone(); ++i) serveAtServicePoint();
    serveAtServicePoint();
    ASSERT_TRUE(inputOpen());
    s.machine.key(pc::keyCtrl('R'));
    EXPECT_EQ(s.run([&] { readKeys(s); }), Ending::restarted);
    EXPECT_FALSE(inputOpen());
    EXPECT_EQ(g.inputState, 0);
    EXPECT_EQ(g.inputText, "");
    // The next run's loops get their keys again: none is served into a field.
    s.machine.key(pc::keyChar('x'));
    EXPECT_EQ(s.run([&] {
      EXPECT_FALSE(serveAtServicePoint());
      EXPECT_EQ(readKeys(s), "x");
    }), Ending::returned);
  }
}

TEST(ModeLeaving, EscWritesProgramAborted) {
  Scenario s;
  enterTransmitRun(s, {"TEXT", "ON", 0});
  g.screenDrawnOnce = true;
  defineEscapeTraps();
  installTransmitTraps();
  s.machine.key(pc::keyEsc(pc::shiftState::numLock));
  EXPECT_EQ(s.run([&] { readKeys(s); }), Ending::ended);
  EXPECT_NE(s.readFile("ms_log").find("PROGRAM ABORTED"), std::string::npos);
}

// During a transmit period Insert is not read: the keying goes on and the sked editor does
// not open.
TEST(ModeSkedEditor, InsertIsNotReadDuringATransmitPeriod) {
  using namespace contact;
  ContactScenario c;
  c.openTransmitMode();
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:00:10", pc::keyFunction(8));  // transmit from 12:00:10
  c.keyAtClock("12:00:40", pc::keyExtended(pc::scan::insert));
  c.escAtClock("12:02:00");
  // An editor opened by Insert would have taken the key up and then ignored Esc (its traps
  // are off there), and the script would have run out.
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 1u) << describe(stretches);
  EXPECT_NEAR(stretches[0].upAt, secondsOfDay("12:02:00"), 0.5);  // keyed on until Esc
}

std::string skedLine(const std::string& dateTime, const std::string& call, int speed,
                     const std::string& info) {
  return "\"" + dateTime + "\",\"" + call + "\",\"144\"," + std::to_string(speed) + ",1000,\"PER\",\"" +
         info + "\"\r\n";
}

TEST(ModeSkedEditor, ASelectedSkedComesBackOnTheTransmitScreen) {
  Scenario s;
  s.writeFile("MS_SKED", skedLine("10-05.1000", "EARLY1", 1000, "") +
                             skedLine("10-05.1230", "XX1ABC", 1500, "KP20LE good signals"));
  enterTransmitRun(s, {"TEXT", "ON", -2});
  g.screenDrawnOnce = true;
  installTransmitTraps();
  pc::keyingTrace().clear();
  s.machine.keyWhenText("skeds in file", pc::keyFunction(8));  // the list opens on the next
  ASSERT_EQ(s.run([] { runSkedEditorFromTransmitMode(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.hisCall, "XX1ABC");
  EXPECT_EQ(g.msgSpeedLpm, 1500);
  EXPECT_FLOAT_EQ(g.msgUnit, float(97500 / 1500));
  EXPECT_SCREEN_TEXT(24, 2, g.skedLine, 7, 1);
  EXPECT_EQ(g.skedLine.rfind("10-05.1230 XX1ABC", 0), 0u);
  EXPECT_SCREEN_TEXT(1, 40, "XX1ABC", 14, 1);
  EXPECT_SCREEN_TEXT(11, 27, "KP20LE", 14, 1);
  EXPECT_EQ(Scenario::text(3, 11, 29), "SELECT FIRST MESSAGE!!! <F1> ");
  EXPECT_FALSE(pc::screenContains("skeds in file"));  // the list does not show through
  EXPECT_EQ(pc::keyTrapState(1), pc::TrapState::on);
  EXPECT_EQ(pc::keyTrapState(firstEscapeTrap), pc::TrapState::on);
  ASSERT_FALSE(pc::keyingTrace().empty());
  EXPECT_EQ(pc::keyingTrace().back().lines, 0);  // the key went up first
}

}  // namespace
