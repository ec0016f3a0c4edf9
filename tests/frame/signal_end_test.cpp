// The program's end on an end signal (SIGHUP, SIGINT, SIGTERM): through the abort routine,
// with its log line and farewell, and an exit code that tells the signal. On the headless
// machine a signal is the request it leaves behind, and the display going away is how the
// poll point sees it.
#include "frame/signal_end.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "frame/globals.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "scenario.h"

namespace {

const char* const farewellTail = "    ms soft terminated @ 21:30:";
const char* const abortedLine = "              PROGRAM ABORTED @21:30:";

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class SignalEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::clearEndRequests();
    s.machine.setClock("08-12-1996", "21:30:07");
  }
  void TearDown() override { pc::clearEndRequests(); }

  // After the keys of the test: a key that never comes keeps the script going while the
  // program waits.
  static void keepWaiting(pc::HeadlessBackend& machine) {
    machine.keyWhenText("no such text on any screen", pc::keyChar('x'));
  }
  // At the first poll point where `when` holds, the signal comes.
  void signalWhen(int sig, std::function<bool()> when) {
    s.machine.onPresent = [this, sig, when](const pc::ScreenModel&) {
      if (signalled || !when()) return;
      signalled = true;
      if (beforeSignal) beforeSignal();
      pc::requestEnd(sig);
      if (sig == SIGHUP) s.machine.closeDisplay();  // a hang-up takes the terminal along
    };
  }
  // A transmit run under way, as the transmit mode leaves the record.
  static void runUnderWay() {
    g.runState = 1;
    g.periodNumber = 3;
    g.txStartTime = "21:29:30";
    g.messageHistory = "DL1ABC PA0XYZ 26";
    g.receivedText = "PA0 26";
    g.startAnswer = "Y";
  }
  int runToItsEnd() {
    keepWaiting(s.machine);
    int code = -1;
    Ending how = s.run([&] { code = runVelkoraToItsEnd(); });
    EXPECT_EQ(how, Ending::returned) << s.scriptEndReason;
    return code;
  }

  Scenario s;
  bool signalled = false;
  std::function<void()> beforeSignal;
};

TEST_F(SignalEnd, SigtermAtTheMenuSaysFarewellAndExitsWith143) {
  s.writeStation();
  signalWhen(SIGTERM, [] { return pc::screenContains("welcome to   VELKORA"); });
  EXPECT_EQ(runToItsEnd(), 143);
  EXPECT_EQ(Scenario::text(1, 1, 31), farewellTail) << Scenario::screenDump();
  EXPECT_FALSE(s.fileExists("ms_log")) << "no run, no log line";
}

TEST_F(SignalEnd, ASignalDuringARunWritesTheAbortLineAndTheExitCodeTellsTheSignal) {
  struct Case {
    int sig;
    int code;
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
  for (const Case& c : cases) {
    Scenario run;
    run.writeStation();
    run.machine.setClock("08-12-1996", "21:30:07");
    keepWaiting(run.machine);
    pc::clearEndRequests();
    bool sent = false;
    run.machine.onPresent = [&](const pc::ScreenModel&) {
      if (sent || !pc::screenContains("welcome to   VELKORA")) return;
      sent = true;
      runUnderWay();
      pc::requestEnd(c.sig);
      if (c.sig == SIGHUP) run.machine.closeDisplay();
    };
    int code = -1;
    run.run([&] { code = runVelkoraToItsEnd(); });
    EXPECT_EQ(code, c.code) << c.sig;
    std::string log = run.readFile("ms_log");
    EXPECT_EQ(countOf(log, abortedLine), 1) << c.sig << "\n" << log;
    EXPECT_NE(log.find("            R PA0 26\r\n\r\n21:29:30 p3 T DL1ABC PA0XYZ 26\r\n" +
                       std::string(abortedLine)),
              std::string::npos)
        << log;
  }
}

// With VGA the farewell is a star field that waits for a key; after a hang-up no terminal
// is left to give one, so it is skipped, but the log line is written.
TEST_F(SignalEnd, AfterAHangUpTheFarewellWaitsForNothing) {
  StationRecord vga;
  vga.screenType = "VGA";
  s.writeStation(vga);
  // The welcome animation ends on a key; then the menu waits.
  s.machine.keyAt(1, pc::keyChar(' '));
  signalWhen(SIGHUP, [] { return pc::screenModel().mode == pc::ScreenMode::ega640x350 &&
                                 pc::screenContains("welcome to   VELKORA"); });
  beforeSignal = runUnderWay;
  EXPECT_EQ(runToItsEnd(), 129);
  EXPECT_EQ(countOf(s.readFile("ms_log"), abortedLine), 1);
}

// kill or a shutdown sends SIGTERM to a program nobody sits at: with VGA too the end comes by
// itself, with the farewell line instead of the star field that would wait for a key.
TEST_F(SignalEnd, SigtermWithVgaEndsWithoutWaitingForAKey) {
  StationRecord vga;
  vga.screenType = "VGA";
  s.writeStation(vga);
  s.machine.keyAt(1, pc::keyChar(' '));  // ends the welcome animation; then the menu waits
  signalWhen(SIGTERM, [] { return pc::screenModel().mode == pc::ScreenMode::ega640x350 &&
                                  pc::screenContains("welcome to   VELKORA"); });
  beforeSignal = runUnderWay;
  EXPECT_EQ(runToItsEnd(), 143);
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
  EXPECT_EQ(Scenario::text(1, 1, 31), farewellTail) << Scenario::screenDump();
  EXPECT_EQ(countOf(s.readFile("ms_log"), abortedLine), 1);
}

// Q has begun the abort: a signal during its farewell ends the farewell, and the abort
// routine does not run a second time.
TEST_F(SignalEnd, ASignalDuringTheFarewellEndsItWithoutASecondAbortLine) {
  StationRecord vga;
  vga.screenType = "VGA";
  s.writeStation(vga);
  s.machine.keyAt(1, pc::keyChar('q'));  // ends the welcome animation: dispatched as Q
  bool runSet = false;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (!runSet && pc::screenContains("welcome to   VELKORA")) {
      runSet = true;
      runUnderWay();
    }
    if (!signalled && pc::orderlyEndBegun()) {
      signalled = true;
      pc::requestEnd(SIGTERM);
    }
  };
  EXPECT_EQ(runToItsEnd(), 143);
  EXPECT_TRUE(signalled) << "the farewell did not run";
  EXPECT_EQ(countOf(s.readFile("ms_log"), abortedLine), 1);
}

}  // namespace
