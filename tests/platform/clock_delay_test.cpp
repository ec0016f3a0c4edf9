// The program's clock with its local offset, and delays in counts on deadlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/settings.h"
#include "platform/delay.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/keytraps.h"
#include "platform/screen.h"

namespace {

class ClockAndDelay : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useBackend(&machine);
    pc::resetClockOffset();
    pc::setCountRate(pc::defaultCountRate);
    machine.setClock("12-31-1996", "23:59:58");
  }
  void TearDown() override {
    pc::resetClockOffset();
    pc::useBackend(nullptr);
  }
  pc::HeadlessBackend machine;
};

TEST_F(ClockAndDelay, ReadsDateTimeAndTimer) {
  EXPECT_EQ(pc::dateText(), "12-31-1996");
  EXPECT_EQ(pc::timeText(), "23:59:58");
  EXPECT_DOUBLE_EQ(pc::timer(), 86398.0);
  pc::sleepSeconds(3);
  EXPECT_EQ(pc::dateText(), "01-01-1997");
  EXPECT_EQ(pc::timeText(), "00:00:01");
}

TEST_F(ClockAndDelay, SettingTheTimeMovesOnlyTheProgramClock) {
  int64_t before = machine.nowMicros();
  ASSERT_TRUE(pc::setTimeOfDay("08:15:00"));
  EXPECT_EQ(pc::timeText(), "08:15:00");
  EXPECT_EQ(pc::dateText(), "12-31-1996");
  EXPECT_EQ(machine.nowMicros(), before);  // the machine's clock is left alone
  for (const char* bad : {"8:15:00", "24:00:00", "12:60:00", "12:00:61", "ab:cd:ef", ""})
    EXPECT_FALSE(pc::setTimeOfDay(bad)) << bad;
  EXPECT_EQ(pc::timeText(), "08:15:00");
}

TEST_F(ClockAndDelay, DelayCountsLastFloorPlusOneCounts) {
  // 97 counts (a unit at 1000 letters per minute with calibration 10.5) last 6 ms.
  EXPECT_NEAR(pc::countsToMicros(97), 6000.0, 1e-6);
  EXPECT_NEAR(pc::countsToMicros(97.9), 6000.0, 1e-6);
  EXPECT_NEAR(pc::countsToMicros(0), 6000.0 / 98, 1e-9);
  EXPECT_EQ(pc::countsToMicros(-1), 0.0);
}

TEST_F(ClockAndDelay, ChainedDelaysAccumulateNoError) {
  int64_t start = machine.nowMicros();
  // 1000 delays of 0.3 counts each: one count each, 61.22... microseconds, fractional.
  for (int i = 0; i < 1000; ++i) pc::delayCounts(0.3);
  double expected = 1000 * 1e6 / pc::defaultCountRate;
  EXPECT_NEAR(double(machine.nowMicros() - start), expected, 1.0);
}

TEST_F(ClockAndDelay, CountRateScalesDelays) {
  pc::setCountRate(1000);
  int64_t start = machine.nowMicros();
  pc::delayCounts(999);
  EXPECT_EQ(machine.nowMicros() - start, 1'000'000);
}

// A machine that refuses a wait of no time: asked for none, a real back end would spin a
// core and the virtual clock would stand still for ever.
class MachineThatWaitsOnlyForTime : public pc::HeadlessBackend {
 public:
  void pass(int64_t micros) override {
    if (micros <= 0) throw std::logic_error("pass(" + std::to_string(micros) + ")");
    HeadlessBackend::pass(micros);
  }
  void idle(int64_t micros) override {
    if (micros <= 0) throw std::logic_error("idle(" + std::to_string(micros) + ")");
    HeadlessBackend::idle(micros);
  }
};

void leaveTheWait() { throw pc::EndProgram{0}; }

struct EndlessWait {
  const char* what;
  std::function<void()> wait;
};

// A calibration of setup.par may be as large as a single holds (a typo of 1E30), and a
// speed of 0 makes a length infinite: the wait then lasts for ever, sleeping slice by slice
// and polling, so a key trap still ends it.
TEST(EndlessWaits, SleepAndPollUntilATrapEndsThem) {
  const double largestUnit = 97500.0 * std::numeric_limits<float>::max() / 10.5;
  const double forever = std::numeric_limits<double>::infinity();
  const EndlessWait table[] = {
      {"a delay of the largest unit", [=] { pc::delayCounts(largestUnit); }},
      {"an infinite delay", [=] { pc::delayCounts(forever); }},
      {"a sleep of 1e30 seconds", [] { pc::sleepSeconds(1e30); }},
      {"an infinite sleep", [=] { pc::sleepSeconds(forever); }},
      {"a wait for the end of time", [] { pc::waitUntilMicros(std::numeric_limits<int64_t>::max()); }},
  };
  for (const EndlessWait& c : table) {
    MachineThatWaitsOnlyForTime machine;
    pc::useBackend(&machine);
    pc::resetKeyTraps();
    pc::onKeyTrap(1, leaveTheWait);
    pc::setKeyTrap(1, pc::TrapState::on);
    machine.keyAt(0.01, pc::keyFunction(1));
    EXPECT_THROW(c.wait(), pc::EndProgram) << c.what;
    EXPECT_NEAR(machine.secondsSinceStart(), 0.01, 0.002) << c.what;
    pc::resetKeyTraps();
    pc::useBackend(nullptr);
  }
}

// A length that is not a number (0 times infinity) is no delay at all.
TEST(EndlessWaits, ADelayOfNoNumberIsNone) {
  MachineThatWaitsOnlyForTime machine;
  pc::useBackend(&machine);
  EXPECT_NO_THROW(pc::delayCounts(std::nan("")));
  EXPECT_EQ(machine.secondsSinceStart(), 0);
  EXPECT_EQ(pc::countsToMicros(std::nan("")), 0);
  pc::useBackend(nullptr);
}

}  // namespace

namespace {

// An idle key read renders what changed: a cursor moved without a change of cells is still
// rendered once, an entry loop that prints the same mark again is rendered no more.
TEST_F(ClockAndDelay, IdlePollsRenderOnlyWhatChanged) {
  pc::screenMode(pc::ScreenMode::ega640x350);
  auto pollIdle = [] {
    for (int i = 0; i < 20; ++i) (void)pc::inkey();
  };
  pc::locate(8, 35);
  pc::print("_");
  pollIdle();
  const int afterFirst = machine.presents;
  for (int i = 0; i < 20; ++i) {
    pc::locate(8, 35);
    pc::print("_");
    (void)pc::inkey();
  }
  pollIdle();
  EXPECT_EQ(machine.presents, afterFirst) << "the same mark printed on every poll";
  pc::locate(3, 3);
  pollIdle();
  EXPECT_EQ(machine.presents, afterFirst + 1) << "the cursor moved";
  pc::print("x");
  pollIdle();
  EXPECT_EQ(machine.presents, afterFirst + 2) << "a new character";
  pc::screenMode(pc::ScreenMode::text80);
}

}  // namespace

// Recordings are named by their UTC start whatever the program's clock shows: on a "local"
// clock the zone's distance at that moment comes off (Helsinki: two hours in winter, three
// in summer).
TEST(RecordingStamps, AreTheUtcTimeOfTheClockReading) {
  const char* oldZone = std::getenv("TZ");
  const std::string savedZone = oldZone ? oldZone : "";
  setenv("TZ", "Europe/Helsinki", 1);
  tzset();
  const std::string savedClock = pc::platformSettings().clock;
  const int64_t winterNoonUtc = int64_t(1798632000) * 1'000'000;  // 2026-12-30 12:00:00 UTC
  const int64_t summerNoonUtc = int64_t(1783080000) * 1'000'000;  // 2026-07-03 12:00:00 UTC
  const struct {
    const char* clock;
    int64_t reading;
    const char* stamp;
  } cases[] = {
      {"utc", winterNoonUtc, "20261230_120000"},
      {"local", winterNoonUtc + int64_t(2) * 3600 * 1'000'000, "20261230_120000"},
      {"local", summerNoonUtc + int64_t(3) * 3600 * 1'000'000, "20260703_120000"},
      {"utc", -1, "19691231_235959"},
  };
  for (const auto& c : cases) {
    pc::platformSettings().clock = c.clock;
    EXPECT_EQ(pc::utcFileStamp(pc::utcMicrosOfClock(c.reading)), c.stamp) << c.clock << " " << c.reading;
  }
  pc::platformSettings().clock = savedClock;
  if (oldZone) setenv("TZ", savedZone.c_str(), 1); else unsetenv("TZ");
  tzset();
}
