// The shared numeric helpers, the clock readings and the number texts.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/number_text.h"
#include "frame/numeric.h"
#include "platform/control.h"
#include "scenario.h"

namespace {

// A result built on the full pi instead of 3.1415926 would be off by about 5e-8 and fail the 1e-12
// bound.
TEST(QuadrantArcTan, EveryQuadrantAndTheAxes) {
  struct Case {
    double y, x, expected;
  } cases[] = {
      {1, 1, std::atan(1.0)},
      {1, -1, 3 * 3.1415926 / 4 + (std::atan(-1.0) + 3.1415926 / 4)},  // 3/4 of piValue
      {-1, -1, std::atan(1.0) - 3.1415926},
      {-1, 1, -std::atan(1.0)},
      {0, -1, 0},  // not pi: the old formula gives 0 on the negative x axis
      {0, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(quadrantArcTan(c.y, c.x), c.expected, 1e-12) << "y=" << c.y << " x=" << c.x;
  // For (1, -1) the library arc tangent brings in the full pi/4, so the result is about 1.3e-8
  // away from 3/4 of piValue. This check therefore needs the wider bound.
  EXPECT_NEAR(quadrantArcTan(1, -1), 3 * piValue / 4, 1e-7);
}

// With x at 0 the quotient y/x is unusable, so the sign of y alone decides: 0.001 gives the same
// quarter turn as 1. Both zeros give 0.
TEST(QuadrantArcTan, OnTheYAxisAQuarterTurnBySignOfY) {
  struct Case {
    double y, expected;
  } cases[] = {{1, piValue / 2}, {0.001, piValue / 2}, {-2, -piValue / 2}, {0, 0}, {-0.0, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(quadrantArcTan(c.y, 0), c.expected) << "y=" << c.y;
}

TEST(RadToDegRounded, RoundsToOneDecimal) {
  EXPECT_DOUBLE_EQ(radToDegRounded(1), 57.3);
  EXPECT_DOUBLE_EQ(radToDegRounded(0), 0);
  EXPECT_DOUBLE_EQ(radToDegRounded(-1), -57.3);
  EXPECT_DOUBLE_EQ(radToDegRounded(piValue), 180);
}

TEST(Constants, AreTheEightDigitOnes) {
  // The full pi would give 57.29577951, which differs in the eighth digit and fails here.
  EXPECT_DOUBLE_EQ(radToDeg, 57.295780490442965);
  EXPECT_DOUBLE_EQ(degToRad, 2 * 3.1415926 / 360);
  EXPECT_DOUBLE_EQ(twoPi, 6.2831852);
}

TEST(ClockReadings, OfGivenTimes) {
  struct Case {
    const char* time;
    // The last digit of the minute followed by the seconds: 12:34:56 gives 456, and 00:10:00 gives
    // 0 because the tens of minutes are dropped.
    int minuteDigit;
    const char* hhmmss;
    // Hours since midnight times two, so five seconds are 5 / 3600 * 2 = 5 / 1800.
    double halfHours;
  } cases[] = {
      {"12:34:56", 456, " 123456", (12 + 34 / 60.0 + 56 / 3600.0) * 2},
      {"00:00:05", 5, " 5", 5 / 1800.0},
      {"23:59:59", 959, " 235959", (23 + 59 / 60.0 + 59 / 3600.0) * 2},
      {"00:10:00", 0, " 1000", 1.0 / 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(minuteDigitSecondsOf(c.time), c.minuteDigit) << c.time;
    EXPECT_EQ(clockHhmmssTextOf(c.time), c.hhmmss) << c.time;
    EXPECT_NEAR(halfHourOfDayOf(c.time), c.halfHours, 1e-12) << c.time;
  }
}

TEST(ClockReadings, ReadTheProgramClock) {
  Scenario s;
  s.machine.setClock("08-12-1996", "12:34:56");
  EXPECT_EQ(minuteDigitSeconds(), 456);
  EXPECT_EQ(clockHhmmssText(), " 123456");
  EXPECT_NEAR(halfHourOfDay(), 25.1644, 1e-4);
  // Besides returning the half hours, reading the clock leaves them in the global, so this check
  // has to follow the calls.
  EXPECT_NEAR(g.halfHourNow, 25.1644, 1e-4);
}

TEST(NumberText, AsTheOldBasicPrintedThem) {
  struct Case {
    // The value 57.3f widens to about 57.2999992, and only rounding to seven digits prints it as
    // 57.3.
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},         {2.5, " 2.5"},        {-3, "-3"},          {0.5, " .5"},
      {-0.25, "-.25"},   {123456, " 123456"},  {1000, " 1000"},     {57.3f, " 57.3"},
      {1e7, " 1E+07"},   {-1.5e-9, "-1.5E-09"}, {3.1415926, " 3.141593"},
      // Below 1 the fixed form is taken only while its digits, the zeros after the point
      // included, number at most seven; otherwise it would lose digits.
      {1e-7, " .0000001"}, {1.5e-7, " 1.5E-07"},   {0.0123456, " .0123456"},
      {0.01234567, " 1.234567E-02"}, {-0.001234567, "-1.234567E-03"}, {0.00123, " .00123"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
  EXPECT_EQ(numberPrintText(61), " 61 ");
  EXPECT_EQ(numberPrintText(-2), "-2 ");
  // The flag keeps the eighth digit, which the default form rounds away to 3.141593.
  EXPECT_EQ(numberText(3.1415926, true), " 3.1415926");
}

}  // namespace
