// The error handler's texts and actions, and errors of the start-up met in a whole run.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/error_handler.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

TEST(ErrorHandler, TextsAndActionsByNumber) {
  struct Case {
    int number;
    std::vector<std::string> lines;
    Ending ending;
    int restartStep;
  } cases[] = {
      {62,
       {" File too short:", " It is likely that the SETUP.PAR file is DAMAGED on the disk.",
        " Re-run CONFIG.EXE and try again!",
        " (CONFIG.EXE is setup-par here: build/bin/setup-par writes a new one.)"},
       Ending::ended, 0},
      {53,
       {" File not found:", " Either the SETUP.PAR or the MS_SKED file is NOT found on the disk.",
        " Correct this situation and try again!"},
       Ending::ended, 0},
      {25, {" Device fault:", " Turn the printer ON and ON LINE, then try again!"},
       Ending::restarted, 1},
      {27, {" Printer out of paper. Correct problem!"}, Ending::returned, 0},
      {71, {" Disk not ready!"}, Ending::returned, 0},
      {72, {" Media error:", " A bad disk!"}, Ending::returned, 0},
      {14, {" Out of string space!"}, Ending::ended, 0},
      {11, {" Division by zero in some formula!"}, Ending::ended, 0},
      {5, {" Illegal function call has occurred"}, Ending::ended, 0},
      {61, {" An error# 61  has occurred :"}, Ending::restarted, 1},
      {6, {" An error# 6  has occurred :"}, Ending::restarted, 1},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.machine.key(pc::keyChar('x'));
    Ending ending = s.run([&] { errorHandler(c.number); });
    EXPECT_EQ(ending, c.ending) << "error " << c.number;
    EXPECT_EQ(s.restartStep, c.restartStep) << "error " << c.number;
    EXPECT_EQ(g.errorCode, c.number);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string expected = c.lines[i] + std::string(80 - c.lines[i].size(), ' ');
      EXPECT_EQ(Scenario::text(int(i) + 1, 1, 80), expected) << "error " << c.number;
    }
    EXPECT_EQ(Scenario::text(int(c.lines.size()) + 1, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(s.machine.scriptDone()) << "error " << c.number << " waited for no key";
    if (c.ending == Ending::ended) {
      EXPECT_EQ(s.exitCode, 1) << "an end after an error is a failure for the caller";
    }
  }
}

TEST(ErrorHandler, RetryRunsTheFailedStatementAgain) {
  Scenario s;
  s.machine.key(pc::keyChar('x'));
  s.machine.key(pc::keyChar('y'));
  int attempts = 0;
  int result = 0;
  Ending ending = s.run([&] {
    result = guarded([&] {
      if (++attempts < 3) throw pc::DeviceError{attempts == 1 ? 71 : 72};
      return 42;
    });
  });
  EXPECT_EQ(ending, Ending::returned);
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(result, 42);
}

TEST(StartupErrors, MissingSetupParEndsAfterAKey) {
  Scenario s;
  s.machine.keyWhenText("File not found", pc::keyChar('x'));
  EXPECT_EQ(s.runVelkora(), 1) << s.scriptEndReason;
  const std::string line = " Either the SETUP.PAR or the MS_SKED file is NOT found on the disk.";
  EXPECT_EQ(Scenario::text(2, 1, int(line.size()) + 1), line + " ");
}

// The log edit leaves colour 0 on 0 for the start-up that follows; the report of a
// setup.par gone meanwhile must not be black on black.
TEST(StartupErrors, TheReportIsReadableAfterTheLogEdit) {
  Scenario s;
  s.writeStation();
  s.machine.onRunProgram = [](const std::vector<std::string>&) {
    std::filesystem::remove("setup.par");
    return 0;
  };
  s.machine.keyWhenText("welcome to", pc::keyChar('L'));
  s.machine.keyWhenText("File not found", pc::keyChar('x'));
  EXPECT_EQ(s.runVelkora(), 1) << s.scriptEndReason;
  EXPECT_SCREEN_TEXT(1, 1, " File not found:", 7, 0);
}

// A retried statement goes on in the colours it had.
TEST(ErrorHandler, ARetryGivesBackTheColoursInForce) {
  Scenario s;
  s.machine.key(pc::keyChar('x'));
  pc::color(14, 1);
  EXPECT_EQ(s.run([] { errorHandler(71); }), Ending::returned);
  EXPECT_SCREEN_TEXT(1, 1, " Disk not ready!", 7, 0);
  EXPECT_EQ(pc::screenModel().fg, 14);
  EXPECT_EQ(pc::screenModel().bg, 1);
}

TEST(StartupErrors, SetupParOfTwelveItemsIsTooShort) {
  Scenario s;
  std::string full = StationRecord{}.text();
  s.writeFile("setup.par", full.substr(0, full.rfind("ON\r\n")));
  s.machine.keyWhenText("File too short", pc::keyChar('x'));
  EXPECT_EQ(s.runVelkora(), 1) << s.scriptEndReason;
  EXPECT_EQ(Scenario::text(3, 1, 35), " Re-run CONFIG.EXE and try again!  ");
}

TEST(StartupErrors, AnUnlistedErrorRestartsFromStepOne) {
  Scenario s;
  StationRecord overflow;
  overflow.msgSpeed = "40000";
  s.writeStation(overflow);
  // After the first report the operator mends the file; the restart then reaches the menu.
  s.machine.keyWhenText("An error# 6  has occurred :", pc::keyChar('x'));
  s.machine.onRunProgram = nullptr;
  s.machine.setIdleLimitSeconds(2);
  bool mended = false;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (!mended && s.machine.scriptDone()) {
      s.writeStation();
      mended = true;
    }
  };
  EXPECT_EQ(s.runVelkora(), -1);
  EXPECT_TRUE(mended);
  EXPECT_SCREEN_TEXT(23, 2, "welcome to   VELKORA  V4.11", 14, 0);
}

// The line the failing statement left goes below the old texts, once: the next error
// that leaves none shows none.
TEST(ErrorHandler, TheDetailLineStandsBelowTheTextAndIsShownOnce) {
  Scenario s;
  s.machine.key(pc::keyChar('x'));
  s.machine.key(pc::keyChar('y'));
  g.errorDetail = " MS_SKED cannot be read: Input/output error";
  EXPECT_EQ(s.run([] { errorHandler(72); }), Ending::returned);
  EXPECT_SCREEN_TEXT(2, 1, " A bad disk!", 7, 0);
  EXPECT_SCREEN_TEXT(3, 1, " MS_SKED cannot be read: Input/output error", 7, 0);
  EXPECT_EQ(g.errorDetail, "");
  EXPECT_EQ(s.run([] { errorHandler(71); }), Ending::returned);
  EXPECT_EQ(Scenario::text(2, 1, 80), std::string(80, ' '));
}

// A damaged or overflowing setup.par met at start-up, in the whole program: the report
// names the item each time it is shown. An overflow restarts the program, which meets the
// same item again, so the operator sees the report after every key until the file is
// mended, or ends the program with Esc there.
TEST(StartupErrors, EveryReportOfABadItemNamesItAndEscEndsTheRepeats) {
  Scenario s;
  StationRecord overflow;
  overflow.msgSpeed = "99999";
  s.writeStation(overflow);
  const std::string detail = " setup.par item 8 (message speed): \"99999\" is out of range";
  int reports = 0;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    const std::string report = " An error# 6  has occurred :";
    if (Scenario::text(1, 1, int(report.size())) == report &&
        Scenario::text(2, 1, int(detail.size())) == detail)
      ++reports;
  };
  // One key a second: each report is on the screen, waiting, when its key comes.
  s.machine.keyAt(1.0, pc::keyChar('x'));
  s.machine.keyAt(2.0, pc::keyChar('x'));
  s.machine.keyAt(3.0, pc::keyEsc(0));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  EXPECT_EQ(reports, 3) << "the detail line on each of the three reports";
  EXPECT_EQ(Scenario::text(1, 1, 24), "    ms soft terminated @") << "the farewell line after Esc";
  EXPECT_FALSE(s.fileExists("ms_log"));
}

TEST(StartupErrors, ADamagedItemIsReportedWithTheWriterAndTheItem) {
  Scenario s;
  StationRecord sevenMinutes;
  sevenMinutes.period = "7";
  s.writeFile("SETUP.PAR", sevenMinutes.text());
  s.machine.keyWhenText("File too short", pc::keyChar('x'));
  EXPECT_EQ(s.runVelkora(), 1) << s.scriptEndReason;
  EXPECT_SCREEN_TEXT(3, 1, " Re-run CONFIG.EXE and try again!", 7, 0);
  EXPECT_SCREEN_TEXT(4, 1, " (CONFIG.EXE is setup-par here: build/bin/setup-par writes a new one.)", 7, 0);
  EXPECT_SCREEN_TEXT(5, 1, " SETUP.PAR item 7 (period): \"7\" is not 1, 2, 2.5 or 5", 7, 0);
}

}  // namespace
