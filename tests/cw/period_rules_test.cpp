// The clock rules of the period sequencer and the decisions of its loops, on both sides of
// every threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cw/period_rules.h"

namespace {

// One row for skedDateOnEntry. Dates are MM-DD-YYYY and times HH:MM:SS; previous is the date
// already held, which comes back unchanged when the times decide nothing.
struct SkedDateCase {
  std::string today, now, skedStart, previous, expected;
};

// The result turns on comparing now with the sked start: later gives tomorrow, earlier gives
// today, and an equal time or an empty start gives back the previous date, even an empty one. So
// 02-28-1997 at 20:00:00 with a start of 19:00:00 gives 03-01-1997, while at 18:59:59 it gives
// 02-28-1997 and drops the previous 01-01-1990.
TEST(SkedDateOnEntry, TodayTomorrowOrThePreviousDate) {
  const std::vector<SkedDateCase> cases = {
      // the start has passed: tomorrow, month and year ends corrected
      {"02-27-1997", "20:00:00", "19:00:00", "", "02-28-1997"},
      {"02-28-1997", "20:00:00", "19:00:00", "", "03-01-1997"},
      {"02-28-1996", "20:00:00", "19:00:00", "", "02-29-1996"},  // leap year
      {"02-29-1996", "20:00:00", "19:00:00", "", "03-01-1996"},
      {"02-28-2000", "20:00:00", "19:00:00", "", "02-29-2000"},  // divisible by 400
      {"02-28-2100", "20:00:00", "19:00:00", "", "03-01-2100"},  // by 100, not by 400
      {"12-31-1996", "20:00:00", "19:00:00", "", "01-01-1997"},
      {"04-30-1997", "20:00:00", "19:00:00", "", "05-01-1997"},
      {"06-30-1997", "20:00:00", "19:00:00", "", "07-01-1997"},
      {"01-31-1997", "20:00:00", "19:00:00", "", "02-01-1997"},
      {"07-31-1997", "20:00:00", "19:00:00", "", "08-01-1997"},
      {"08-31-1997", "20:00:00", "19:00:00", "", "09-01-1997"},
      {"03-09-1997", "20:00:00", "19:00:00", "", "03-10-1997"},
      {"11-30-1997", "19:00:01", "19:00:00", "", "12-01-1997"},
      // the start is still ahead: today
      {"02-28-1997", "18:59:59", "19:00:00", "01-01-1990", "02-28-1997"},
      {"12-31-1996", "00:00:00", "23:59:59", "", "12-31-1996"},
      // equal times, or no start: the date stays
      {"02-27-1997", "19:00:00", "19:00:00", "05-05-1995", "05-05-1995"},
      {"02-27-1997", "19:00:00", "19:00:00", "", ""},
      {"02-27-1997", "20:00:00", "", "05-05-1995", "05-05-1995"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skedDateOnEntry(c.today, c.now, c.skedStart, c.previous), c.expected)
        << "on " << c.today << " at " << c.now << ", sked start \"" << c.skedStart << "\"";
}

TEST(SkedDateOnEntry, EveryDayOfALeapAndACommonYearIsFollowedByTheNext) {
  // Walks both years day by day: 366 and 365 steps must lead to the next 1 January, and no
  // step may give a day 0 or a day beyond its month.
  for (int year : {1996, 1997}) {
    std::string date = "01-01-" + std::to_string(year);
    int steps = 0;
    // The step limit ends the walk if nextDate never arrives at the next 1 January; the count
    // below then fails instead of the test hanging.
    do {
      date = nextDate(date);
      ++steps;
      // In MM-DD-YYYY the day is the two characters from index 3: "02-28-1996" gives 28.
      int day = std::stoi(date.substr(3, 2));
      ASSERT_GE(day, 1) << date;
      // 31 is the bound for every month here. The length of each single month enters through the
      // total: one day too many in February would make 1996 take 367 steps.
      ASSERT_LE(day, 31) << date;
    } while (date != "01-01-" + std::to_string(year + 1) && steps < 400);
    EXPECT_EQ(steps, year == 1996 ? 366 : 365) << year;
  }
}

// One moment for both clock predicates. minuteDigitSeconds is the last digit of the minute times
// 100 plus the seconds, so 12:37:30 is 730 and the value starts again every ten minutes. Code 3
// stands for 2.5 minutes; the other codes with boundaries equal their minutes.
struct ClockCase {
  int periodCode;
  int minuteDigitSeconds;
  bool boundary;
  bool endWindow;
};

// A boundary is one exact second and the end window is the four seconds after it, so no row has
// both true. With code 3, 730 is the boundary, 731 to 734 are the window and 735 is neither.
TEST(PeriodClock, BoundariesAndEndWindowsOnBothSidesOfEachThreshold) {
  const std::vector<ClockCase> cases = {
      // 1 minute: every full minute; the window is seconds 1..4 of any minute
      {1, 0, true, false},     {1, 1, false, true},    {1, 4, false, true},
      {1, 5, false, false},    {1, 59, false, false},  {1, 100, true, false},
      {1, 101, false, true},   {1, 104, false, true},  {1, 105, false, false},
      {1, 900, true, false},   {1, 904, false, true},  {1, 959, false, false},
      // 2 minutes: even minutes
      {2, 0, true, false},     {2, 100, false, false}, {2, 101, false, false},
      {2, 200, true, false},   {2, 201, false, true},  {2, 204, false, true},
      {2, 205, false, false},  {2, 400, true, false},  {2, 600, true, false},
      {2, 801, false, true},   {2, 804, false, true},  {2, 805, false, false},
      {2, 900, false, false},  {2, 901, false, false},
      // 2.5 minutes: 0, 230, 500, 730
      {3, 0, true, false},     {3, 1, false, true},    {3, 4, false, true},
      {3, 5, false, false},    {3, 200, false, false}, {3, 201, false, false},
      {3, 229, false, false},  {3, 230, true, false},  {3, 231, false, true},
      {3, 234, false, true},   {3, 235, false, false}, {3, 300, false, false},
      {3, 301, false, false},  {3, 500, true, false},  {3, 501, false, true},
      {3, 504, false, true},   {3, 505, false, false}, {3, 729, false, false},
      {3, 730, true, false},   {3, 731, false, true},  {3, 734, false, true},
      {3, 735, false, false},  {3, 800, false, false},
      // 5 minutes: 0 and 500
      {5, 0, true, false},     {5, 4, false, true},    {5, 5, false, false},
      {5, 100, false, false},  {5, 101, false, false}, {5, 230, false, false},
      {5, 500, true, false},   {5, 501, false, true},  {5, 504, false, true},
      {5, 505, false, false},  {5, 959, false, false},
      // a period length without a code of its own is never switched by the clock
      {4, 0, false, false},    {4, 401, false, false}, {0, 0, false, false},
  };
  for (const auto& c : cases) {
    // Both predicates are asked at every moment, so a boundary row also shows that the window has
    // not opened yet.
    EXPECT_EQ(isPeriodBoundary(c.periodCode, c.minuteDigitSeconds), c.boundary)
        << "boundary, code " << c.periodCode << " at " << c.minuteDigitSeconds;
    EXPECT_EQ(inPeriodEndWindow(c.periodCode, c.minuteDigitSeconds), c.endWindow)
        << "end window, code " << c.periodCode << " at " << c.minuteDigitSeconds;
  }
}

// Ten minutes hold a whole number of periods of each length, for example 10 / 2.5 = 4, so one
// cycle covers all the cases. Counting every second also finds a boundary at a moment the table
// above does not list.
TEST(PeriodClock, EveryCodeHasItsNumberOfBoundariesInTenMinutes) {
  const std::vector<std::pair<int, int>> boundariesPerCycle = {{1, 10}, {2, 5}, {3, 4}, {5, 2}};
  for (auto [code, expected] : boundariesPerCycle) {
    int boundaries = 0, windowSeconds = 0;
    for (int minute = 0; minute < 10; ++minute)
      for (int second = 0; second < 60; ++second) {
        // The bool adds as 0 or 1. Minute 7, second 30 becomes 730; values ending in 60 to 99 do
        // not occur.
        boundaries += isPeriodBoundary(code, minute * 100 + second);
        windowSeconds += inPeriodEndWindow(code, minute * 100 + second);
      }
    EXPECT_EQ(boundaries, expected) << "code " << code;
    // Each boundary is followed by its own four window seconds, so code 3 must give 4 * 4 = 16.
    EXPECT_EQ(windowSeconds, 4 * expected) << "code " << code;
  }
}

// One row for stopTimeReached: the stop time, the time now, and whether the stop counts as
// reached. An empty qrt means that there is no stop time.
struct StopCase {
  std::string qrt, now;
  bool reached;
};

// Times are compared as plain numbers, with both ends excluded: now must be above the stop time
// and below it plus 1100. For 12:30:00 the limit is 123000 + 1100 = 124100, so 12:40:59 (124059)
// is reached and 12:41:00 is not. After midnight the number is small again, so 00:00:30 does not
// reach a stop at 23:55:00.
TEST(StopTime, AWindowOfElevenMinutesOnThePlainHhmmssSum) {
  const std::vector<StopCase> cases = {
      {"12:50:00", "12:49:59", false}, {"12:50:00", "12:50:00", false},
      {"12:50:00", "12:50:01", true},  {"12:50:00", "12:59:59", true},
      {"12:50:00", "13:00:00", false},  // 125000 + 1100 = 126100: the hour ends the window
      {"12:50:00", "13:01:00", false},
      {"12:30:00", "12:40:59", true},  {"12:30:00", "12:41:00", false},
      {"23:55:00", "23:59:59", true},  {"23:55:00", "00:00:30", false},
      {"", "12:50:01", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stopTimeReached(c.qrt, c.now), c.reached)
        << "stop time \"" << c.qrt << "\" at " << c.now;
}

// One row for transmitPeriodEnds. elapsed is in seconds and may be negative, when the clock has
// gone back since the period began.
struct EndCase {
  double elapsed;
  bool manual;
  int periodCode;
  int minuteDigitSeconds;
  bool ends;
};

// A period that starts on a boundary is inside the end window one second later, and the guard
// keeps it from ending there: from just above 0 to just below 7 seconds the window is ignored.
// Zero or a negative elapsed time does not hold the period back, so a clock set back cannot keep
// the transmitter on past a window. In manual mode the clock ends nothing.
TEST(TransmitPeriodEnds, TheSevenSecondGuardManualModeAndTheWindow) {
  const std::vector<EndCase> cases = {
      {150.5, false, 3, 231, true},   {150.5, false, 3, 235, false},
      {6.99, false, 3, 231, false},   {7.0, false, 3, 231, true},
      {0.5, false, 1, 102, false},    {0.0, false, 1, 102, true},  // clock set back / midnight
      {-86000, false, 1, 102, true},  {150.5, true, 3, 231, false},
      {150.5, true, 3, 0, false},     {62.0, false, 1, 101, true},
      {62.0, false, 2, 101, false},   {300.0, false, 5, 502, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transmitPeriodEnds(c.elapsed, c.manual, c.periodCode, c.minuteDigitSeconds), c.ends)
        << "elapsed " << c.elapsed << (c.manual ? ", manual" : "") << ", code " << c.periodCode
        << " at " << c.minuteDigitSeconds;
}

// Steps are compared by name so that a failing row prints words and not the number of an
// enumerator.
std::string stepName(PeriodStep s) {
  switch (s) {
    case PeriodStep::stay: return "stay";
    case PeriodStep::transmitNewTimer: return "transmitNewTimer";
    case PeriodStep::transmitKeepTimer: return "transmitKeepTimer";
    case PeriodStep::receiveLoop: return "receiveLoop";
    case PeriodStep::receiveAfterSkedPause: return "receiveAfterSkedPause";
    case PeriodStep::endProgram: return "endProgram";
  }
  return "?";
}

// The eight rows are all the combinations of the three flags. F8 is looked at first, then the sked
// time, and without either the loop stays. Which station starts first only chooses between
// transmitting and receiving; receiving gets the sked pause only when the clock, and not F8, began
// it.
TEST(SequencerTransitions, WaitingForTheStart) {
  struct Row {
    bool f8, startsFirst, atSked;
    PeriodStep expected;
  };
  const std::vector<Row> table = {
      {false, false, false, PeriodStep::stay},
      {false, true, false, PeriodStep::stay},
      {true, true, false, PeriodStep::transmitNewTimer},
      {true, false, false, PeriodStep::receiveLoop},
      {false, true, true, PeriodStep::transmitNewTimer},
      {false, false, true, PeriodStep::receiveAfterSkedPause},
      {true, true, true, PeriodStep::transmitNewTimer},
      {true, false, true, PeriodStep::receiveLoop},  // F8 is acted on before the sked time
  };
  for (const auto& r : table)
    EXPECT_EQ(stepName(waitingPassStep(r.f8, r.startsFirst, r.atSked)), stepName(r.expected))
        << "F8 " << r.f8 << ", this station first " << r.startsFirst << ", sked time " << r.atSked;
}

// The order is boundary, stop time, receive loop. At 230 with code 3 the automatic mode transmits
// even though the stop has come; manual mode skips the boundary question, so there the same moment
// ends the program.
TEST(SequencerTransitions, TheStartOfAReceivePeriod) {
  struct Row {
    bool manual;
    int code, mds;
    bool stopCome;
    PeriodStep expected;
  };
  const std::vector<Row> table = {
      {false, 3, 232, false, PeriodStep::receiveLoop},
      {false, 3, 232, true, PeriodStep::endProgram},
      {false, 3, 230, false, PeriodStep::transmitNewTimer},
      {false, 3, 230, true, PeriodStep::transmitNewTimer},  // the boundary comes first
      {true, 3, 230, false, PeriodStep::receiveLoop},
      {true, 3, 230, true, PeriodStep::endProgram},
      {false, 5, 230, false, PeriodStep::receiveLoop},
      {false, 5, 500, false, PeriodStep::transmitNewTimer},
  };
  for (const auto& r : table)
    EXPECT_EQ(stepName(receiveStartStep(r.manual, r.code, r.mds, r.stopCome)), stepName(r.expected))
        << "manual " << r.manual << ", code " << r.code << " at " << r.mds << ", stop come "
        << r.stopCome;
}

// F8 wins over everything and keeps the timer, in manual mode too and even on the boundary second.
// Without it only an automatic boundary leaves the loop, with a new timer. The last two rows
// differ in the code alone: 300 is a boundary for 1 minute but not for 2.
TEST(SequencerTransitions, AReceivePass) {
  struct Row {
    bool f8, manual;
    int code, mds;
    PeriodStep expected;
  };
  const std::vector<Row> table = {
      {false, false, 3, 229, PeriodStep::stay},
      {false, false, 3, 230, PeriodStep::transmitNewTimer},
      {false, false, 3, 231, PeriodStep::stay},
      {false, true, 3, 230, PeriodStep::stay},
      {true, true, 3, 231, PeriodStep::transmitKeepTimer},
      {true, false, 3, 230, PeriodStep::transmitKeepTimer},
      {false, false, 1, 300, PeriodStep::transmitNewTimer},
      {false, false, 2, 300, PeriodStep::stay},
  };
  for (const auto& r : table)
    EXPECT_EQ(stepName(receivePassStep(r.f8, r.manual, r.code, r.mds)), stepName(r.expected))
        << "F8 " << r.f8 << ", manual " << r.manual << ", code " << r.code << " at " << r.mds;
}

}  // namespace
