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

INSTANTIATE_TEST_SUITE_P(Table, KeyedExit,
                         ::testing::Values(Leaving{"a restart", Way::restart}, Leaving{"the end", Way::end},
                                           Leaving{"a device error", Way::deviceError}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
