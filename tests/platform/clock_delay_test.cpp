// The program's clock with its local offset, and delays in counts on deadlines.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/delay.h"
#include "platform/headless/headless.h"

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

}  // namespace
