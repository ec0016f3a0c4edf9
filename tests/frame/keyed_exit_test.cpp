// Whatever leaves the program's outer loop while the transmitter is keyed (a restart, the
// end, a device error whose handler then waits for a key), the key is up before anything
// else is shown.
#include <gtest/gtest.h>

#include "platform/control.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/screen.h"
#include "tests/frame/scenario.h"

namespace {

enum class Way { restart, end, deviceError };

struct Leaving {
  const char* what;
  Way way;
};

class KeyedExit : public ::testing::TestWithParam<Leaving> {};

TEST_P(KeyedExit, TheKeyIsUpBeforeTheNextScreen) {
  const Leaving& c = GetParam();
  Scenario s;
  s.writeStation();
  s.machine.setIdleLimitSeconds(5);
  bool keyed = false;
  int linesOnTheNextScreen = -1;
  std::string nextScreen;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (keyed) {
      if (linesOnTheNextScreen < 0) {
        linesOnTheNextScreen = pc::keyingTrace().back().lines;
        nextScreen = pc::rowText(1) + pc::rowText(2);
      }
      return;
    }
    if (!pc::screenContains("VELKORA")) return;
    keyed = true;
    pc::portOut(pc::com1ModemControl, 3);
    switch (c.way) {
      case Way::restart: throw pc::RestartFromStep{5};
      case Way::end: throw pc::EndProgram{0};
      case Way::deviceError: throw pc::DeviceError{pc::deviceFault};
    }
  };
  int code = s.runVelkora();
  ASSERT_TRUE(keyed) << c.what << ": the menu never showed";
  EXPECT_EQ(pc::keyingTrace().back().lines, 0) << c.what;
  if (c.way == Way::end) {
    EXPECT_EQ(code, 0);
  } else {
    EXPECT_EQ(linesOnTheNextScreen, 0) << c.what << ", with this screen: " << nextScreen;
  }
  if (c.way == Way::deviceError) {
    EXPECT_NE(nextScreen.find("Device fault"), std::string::npos) << nextScreen;
  }
}

// A trace file keeps its edges in memory while a mode keys; leaving the mode by a restart or
// a device error writes them out before the next screen waits for the operator, so a menu
// left standing (or a kill there) loses none of them.
TEST(KeyedExitTrace, TheTraceIsWrittenBeforeTheNextScreen) {
  for (Way way : {Way::restart, Way::deviceError}) {
    Scenario s;
    s.writeStation();
    s.machine.setIdleLimitSeconds(5);
    pc::openKeyingPorts("trace:trace.txt", "none");
    bool keyed = false;
    std::string traceOnTheNextScreen;
    s.machine.onPresent = [&](const pc::ScreenModel&) {
      if (keyed) {
        if (traceOnTheNextScreen.empty()) traceOnTheNextScreen = s.readFile("trace.txt") + "|";
        return;
      }
      if (!pc::screenContains("VELKORA")) return;
      keyed = true;
      pc::portOut(pc::com1ModemControl, 3);
      if (way == Way::restart) throw pc::RestartFromStep{5};
      throw pc::DeviceError{pc::deviceFault};
    };
    s.runVelkora();
    ASSERT_TRUE(keyed);
    EXPECT_NE(traceOnTheNextScreen.find("COM1 DTR=1 RTS=1"), std::string::npos) << traceOnTheNextScreen;
    EXPECT_NE(traceOnTheNextScreen.find("COM1 DTR=1 RTS=1\n"), std::string::npos);
    EXPECT_NE(traceOnTheNextScreen.rfind("COM1 DTR=0 RTS=0\n|"), std::string::npos) << traceOnTheNextScreen;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyedExit,
                         ::testing::Values(Leaving{"a restart", Way::restart}, Leaving{"the end", Way::end},
                                           Leaving{"a device error", Way::deviceError}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
