// The run log: the period record, the restart and abort lines, and when nothing is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/globals.h"
#include "frame/escape_traps.h"
#include "frame/run_log.h"
#include "platform/keying_trace.h"
#include "scenario.h"

namespace {

const std::string header =
    std::string(17, '\xC4') + "12-08-1996" + std::string(4, '\xC4') + "vkra v4.11" +
    std::string(26, '\xC4');

class RunLog : public ::testing::Test {
 protected:
  void SetUp() override {
    s.machine.setClock("08-12-1996", "21:30:07");
    g.logSwitch = "ON";
    g.runState = 0;
    g.periodNumber = 1;
    g.txStartTime = "21:30:00";
    g.messageHistory = "PA0XYZ DL1ABC";
    g.keyingPort = 0x3FC;
  }
  Scenario s;
};

TEST_F(RunLog, FirstPeriodWhenThisStationStartsHasNoReceivedLine) {
  g.startAnswer = "Y";
  writePeriodRecord();
  EXPECT_EQ(s.readFile("ms_log"), header + "\r\n\r\n21:30:00 p1 T PA0XYZ DL1ABC\r\n");
}

TEST_F(RunLog, FirstPeriodWhenTheOtherStartsHasTheReceivedLine) {
  writePeriodRecord();
  EXPECT_EQ(s.readFile("ms_log"),
            header + "\r\n            R  nil\r\n21:30:00 p1 T PA0XYZ DL1ABC\r\n\r\n");
}

TEST_F(RunLog, LaterPeriodsHaveNoHeader) {
  g.periodNumber = 12;
  g.startAnswer = "Y";
  g.receivedText = "DL1ABC 26";
  writePeriodRecord();
  EXPECT_EQ(s.readFile("ms_log"), "            R DL1ABC 26\r\n\r\n21:30:00 p12 T PA0XYZ DL1ABC\r\n");
}

TEST_F(RunLog, NothingIsWrittenWithTheLogOffOrOutsideARun) {
  g.logSwitch = "OFF";
  writePeriodRecord();
  g.logSwitch = "on";  // only "ON" in capitals switches the log on
  writePeriodRecord();
  g.logSwitch = "ON";
  g.runState = -1;
  writePeriodRecord();
  EXPECT_FALSE(s.fileExists("ms_log"));
}

// The restart and the abort write only with the log switched on by "ON"; with it off they
// must not open ms_log at all, whatever the stage of the run.
TEST(RunLogSwitch, RestartAndAbortWithTheLogOffLeaveNoLog) {
  for (const char* logSwitch : {"OFF", "on", ""}) {
    for (int runState : {0, 1}) {
      for (bool restart : {true, false}) {
        SCOPED_TRACE(std::string("log \"") + logSwitch + "\", run state " +
                     std::to_string(runState) + (restart ? ", restart" : ", abort"));
        Scenario s;
        s.machine.setClock("08-12-1996", "21:30:07");
        g.logSwitch = logSwitch;
        g.runState = runState;
        g.periodNumber = 3;
        g.txStartTime = "21:30:00";
        g.messageHistory = "PA0XYZ DL1ABC";
        g.receivedText = "DL1ABC 26";
        EXPECT_EQ(s.run(restart ? restartRun : abortProgram),
                  restart ? Ending::restarted : Ending::ended);
        EXPECT_FALSE(s.fileExists("ms_log"));
      }
    }
  }
}

// A DOS station folder's log is MS_LOG: the record goes to the end of that file.
TEST_F(RunLog, AnMsLogInCapitalsIsAppendedToUnderItsName) {
  s.writeFile("MS_LOG", "old record\r\n");
  g.periodNumber = 2;
  g.startAnswer = "Y";
  writePeriodRecord();
  EXPECT_EQ(s.readFile("MS_LOG"), "old record\r\n            R  nil\r\n\r\n21:30:00 p2 T PA0XYZ DL1ABC\r\n");
  EXPECT_FALSE(std::filesystem::exists("ms_log"));
}

TEST_F(RunLog, RestartAfterAKeyedPeriod) {
  g.runState = 1;
  g.hisCall = "DL1ABC";
  EXPECT_EQ(s.run(restartRun), Ending::restarted);
  EXPECT_EQ(s.restartStep, 5);
  EXPECT_EQ(s.readFile("ms_log"),
            "\r\n            R  nil\r\n21:30:00 p1 T PA0XYZ DL1ABC\r\n"
            "              PROGRAM RESTARTED @21:30:07\r\n");
  EXPECT_EQ(g.hisCall, "");
}

TEST_F(RunLog, AbortBeforeAnyPeriodWritesReceivedAndEndLines) {
  g.startAnswer = "Y";
  g.lastKey = "Q";
  EXPECT_EQ(s.run(abortProgram), Ending::ended);
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(s.readFile("ms_log"),
            "            R  nil\r\n\r\n              PROGRAM ABORTED @21:30:07\r\n");
  EXPECT_EQ(Scenario::text(1, 1, 43), "Q    ms soft terminated @ 21:30:07, bye... ");
}

TEST_F(RunLog, AbortOutsideARunWritesNothing) {
  g.runState = -3;
  EXPECT_EQ(s.run(abortProgram), Ending::ended);
  EXPECT_FALSE(s.fileExists("ms_log"));
}

TEST_F(RunLog, AbortKeysTheTransmitterUp) {
  g.runState = -3;
  s.run(abortProgram);
  ASSERT_FALSE(pc::keyingTrace().empty());
  EXPECT_EQ(pc::keyingTrace().back().lines, 0);
  EXPECT_EQ(pc::keyingTrace().back().comNumber, 1);
}

TEST_F(RunLog, VgaFarewellDriftsTwoLayersOfStarsUntilAKey) {
  g.runState = -3;
  g.screenType = "VGA";
  s.machine.keyAt(1.0, pc::keyChar(' '));
  std::vector<std::vector<uint8_t>> frames;
  s.machine.onPresent = [&](const pc::ScreenModel& m) {
    if (m.mode == pc::ScreenMode::ega640x350) frames.push_back(m.pixels);
  };
  EXPECT_EQ(s.run(abortProgram), Ending::ended);
  ASSERT_GE(frames.size(), 10u);
  // 80 stars of two pixels in colour 7 on a background of 0 (a few may overlap or sit
  // half off the left edge).
  const std::vector<uint8_t>& frame = frames[frames.size() / 2];
  int lit = 0, other = 0;
  for (uint8_t p : frame) lit += p == 7, other += p != 7 && p != 0;
  EXPECT_GE(lit, 140);
  EXPECT_LE(lit, 160);
  EXPECT_EQ(other, 0);
  EXPECT_NE(frames[frames.size() / 2], frames[frames.size() / 2 + 1]) << "the stars drift";
  // After the key the program is back on the cleared text screen.
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  EXPECT_GE(s.machine.secondsSinceStart(), 1.0);
}

// The program is ending: Esc or a function key at the farewell is a key like any other.
// With the traps still on, Esc started the abort again (a second end line, a new field) and
// a function key ran its handler over the stars.
TEST(RunLogFarewell, TrappedKeysEndTheVgaFarewellAndTheEndLineIsWrittenOnce) {
  static int functionKeyHandlerRuns;
  const pc::KeyEvent keys[] = {pc::keyEsc(0x20), pc::keyFunction(2)};
  for (const pc::KeyEvent& key : keys) {
    SCOPED_TRACE("key of scan code " + std::to_string(key.scan));
    Scenario s;
    s.machine.setClock("08-12-1996", "21:30:07");
    g.logSwitch = "ON";
    g.runState = 1;
    g.periodNumber = 1;
    g.txStartTime = "21:30:00";
    g.messageHistory = "PA0XYZ DL1ABC";
    g.startAnswer = "Y";
    g.screenType = "VGA";
    defineEscapeTraps();
    functionKeyHandlerRuns = 0;
    pc::onKeyTrap(2, [] { ++functionKeyHandlerRuns; });
    pc::setKeyTrap(2, pc::TrapState::on);
    s.machine.keyAt(1.0, key);
    EXPECT_EQ(s.run(abortProgram), Ending::ended) << s.scriptEndReason;
    EXPECT_EQ(s.readFile("ms_log"),
              "            R  nil\r\n\r\n21:30:00 p1 T PA0XYZ DL1ABC\r\n"
              "              PROGRAM ABORTED @21:30:07\r\n");
    EXPECT_EQ(functionKeyHandlerRuns, 0);
    EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  }
}

}  // namespace
