// The shower peak prediction: the peaks of the major showers, the year prompt, the "> n" and
// "< n" reports and the peak calculator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/peak_computation.h"
#include "astro/peak_prediction.h"
#include "frame/builtin_tables.h"
#include "frame/globals.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

struct PeakCase {
  int year;
  int shower;
  int day, month;
  const char* time;
  int peakYear = 0;  // the year of the date when it is not the year asked for
};

// 1993 as the old catalogue gives it (the four worked figures among them) and 2026, long
// after the angles of the solar longitude stopped being negative; 2028 and 2048, where some
// showers are found only once the six days have moved back; a peak on the 31st (once day 0 of
// the next month); and Quatrantids that peak in the December before the year asked for.
const PeakCase peakCases[] = {
    {1993, 1, 2, 1, " 1338"},  {1993, 7, 12, 8, "0039"},   {1993, 10, 17, 11, " 1259"},
    {1993, 11, 13, 12, " 2008"}, {1993, 8, 22, 10, "0005"},  {1993, 12, 23, 12, "0043"},
    {2026, 1, 2, 1, "0302"},   {2026, 7, 11, 8, " 1232"},  {2026, 10, 17, 11, "0206"},
    {2026, 11, 13, 12, "0928"}, {2026, 12, 22, 12, " 1406"}, {2026, 2, 22, 4, " 1353"},
    {2027, 7, 11, 8, " 1759"}, {2028, 7, 10, 8, " 2327"},  {2028, 4, 5, 6, " 2131"},
    {2028, 8, 20, 10, " 2351"}, {2028, 10, 16, 11, " 1304"},
    {2048, 3, 2, 5, " 1749"},  {2048, 9, 11, 11, " 2040"}, {2048, 12, 21, 12, " 1501"},
    {2048, 10, 16, 11, "0249"},
    {1902, 6, 31, 7, "0333"},  {1919, 6, 31, 7, "0010"},
    {2069, 1, 31, 12, " 2325", 2068}, {2099, 1, 31, 12, " 2019", 2098},
};

TEST(PeakComputation, PeaksOfTheOldCatalogue) {
  loadBuiltinTables();
  for (const PeakCase& c : peakCases) {
    ShowerPeak peak = predictShowerPeak(c.year, g.majorShowers[c.shower]);
    std::string label = std::to_string(c.year) + " " + g.majorShowers[c.shower].name;
    EXPECT_EQ(peak.outcome, PeakOutcome::found) << label;
    EXPECT_EQ(peak.day, c.day) << label;
    EXPECT_EQ(peak.month, c.month) << label;
    EXPECT_EQ(peak.year, c.peakYear ? c.peakYear : c.year) << label;
    EXPECT_EQ(peak.timeText, c.time) << label;
  }
}

// A window moved back is the search from a date six days earlier: the same shower with its
// search day six days back finds the same moment without moving.
TEST(PeakComputation, AMovedWindowIsTheSearchFromSixDaysBack) {
  loadBuiltinTables();
  struct {
    int year, shower;
  } cases[] = {{2028, 4}, {2028, 7}, {2028, 8}, {2028, 10}, {2048, 3}, {2048, 12}, {2008, 10}};
  for (auto c : cases) {
    MajorShower earlier = g.majorShowers[c.shower];
    earlier.searchDay -= 6;
    std::string label = std::to_string(c.year) + " " + earlier.name;
    ShowerPeak moved = predictShowerPeak(c.year, g.majorShowers[c.shower]);
    ShowerPeak direct = predictShowerPeak(c.year, earlier);
    ASSERT_EQ(direct.outcome, PeakOutcome::found) << label;
    EXPECT_EQ(moved.outcome, PeakOutcome::found) << label;
    EXPECT_EQ(moved.day, direct.day) << label;
    EXPECT_EQ(moved.month, direct.month) << label;
    EXPECT_EQ(moved.timeText, direct.timeText) << label;
  }
}

int daysInMonth(int year, int month) {
  if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

// Minutes from 1 January 1900 of a peak, the time text read as hhmm.
double peakMinute(const ShowerPeak& p) {
  double days = 0;
  for (int y = 1900; y < p.year; ++y) days += daysInMonth(y, 2) == 29 ? 366 : 365;
  for (int m = 1; m < p.month; ++m) days += daysInMonth(p.year, m);
  int hhmm = std::stoi(p.timeText);
  return (days + p.day - 1) * 1440 + (hhmm / 100) * 60 + hhmm % 100;
}

// Every accepted year gives every shower a real date and time (no "0860"), in or next to the
// year asked for, and a shower's peak comes back a tropical year (less the precession term's
// drift) after the year before: a window moved to the wrong side, or a date counted over the
// month's end wrongly, breaks the step.
TEST(PeakComputation, EveryYearGivesEveryShowerARealDate) {
  loadBuiltinTables();
  for (int i = 1; i <= 12; ++i) {
    const MajorShower& s = g.majorShowers[i];
    double lastMinute = 0;
    for (int year = firstPredictionYear; year <= lastPredictionYear; ++year) {
      ShowerPeak peak = predictShowerPeak(year, s);
      std::string label = std::to_string(year) + " " + s.name;
      ASSERT_EQ(peak.outcome, PeakOutcome::found) << label;
      ASSERT_GE(peak.month, 1) << label;
      ASSERT_LE(peak.month, 12) << label;
      EXPECT_GE(peak.day, 1) << label;
      EXPECT_LE(peak.day, daysInMonth(peak.year, peak.month)) << label;
      bool decemberBefore = i == 1 && peak.month == 12;
      EXPECT_EQ(peak.year, decemberBefore ? year - 1 : year) << label;
      ASSERT_EQ(peak.timeText.size(), 4u + (peak.timeText[0] == ' ')) << label;
      int hhmm = std::stoi(peak.timeText);
      EXPECT_LT(hhmm / 100, 24) << label;
      EXPECT_LT(hhmm % 100, 60) << label;
      double minute = peakMinute(peak);
      if (year > firstPredictionYear) {
        double step = minute - lastMinute;
        EXPECT_GT(step, 365.2422 * 1440 - 60) << label;
        EXPECT_LT(step, 365.2422 * 1440 + 60) << label;
      }
      lastMinute = minute;
    }
  }
}

TEST(PeakComputation, CalendarDays) {
  struct {
    int year, month, day;
    int realDay, realMonth, realYear;
  } cases[] = {
      {1993, 7, 31, 31, 7, 1993},   {1993, 7, 32, 1, 8, 1993},    {1993, 8, 1, 1, 8, 1993},
      {1993, 6, 31, 1, 7, 1993},    {1993, 11, 30, 30, 11, 1993}, {1993, 11, 32, 2, 12, 1993},
      {1993, 12, 32, 1, 1, 1994},   {2099, 1, 0, 31, 12, 2098},   {2069, 1, -4, 27, 12, 2068},
      {1993, 8, -2, 29, 7, 1993},   {2000, 2, 30, 1, 3, 2000},    {1900, 2, 29, 1, 3, 1900},
      {1996, 3, 0, 29, 2, 1996},    {1993, 10, 45, 14, 11, 1993},
  };
  for (auto c : cases) {
    CalendarDay d = calendarDay(c.year, c.month, c.day);
    std::string label = std::to_string(c.day) + "-" + std::to_string(c.month) + "-" +
                        std::to_string(c.year);
    EXPECT_EQ(d.day, c.realDay) << label;
    EXPECT_EQ(d.month, c.realMonth) << label;
    EXPECT_EQ(d.year, c.realYear) << label;
  }
}

TEST(PeakComputation, YearsAccepted) {
  struct {
    double year;
    bool accepted;
  } cases[] = {{1899, false}, {1900, true}, {1985, true}, {1986, true}, {1999, true},
               {2000, true},  {2026, true}, {2099, true}, {2100, false}, {0, false}};
  for (auto c : cases) EXPECT_EQ(predictionYearAccepted(c.year), c.accepted) << c.year;
}

// The Sun's longitude comes back to the same value a tropical year later, before 2000 and
// after it, and stays within a circle (plus the equation of centre) however far from 2000.
TEST(PeakComputation, SolarLongitudeStaysOnTheCircle) {
  const double tropicalYearDays = 365.2422;
  const double c1 = 280.4599914550781, c2 = 357.52801513671875;
  for (double jd : {2415021.0, 2446000.5, 2449000.5, 2451545.0, 2461000.5, 2488000.5}) {
    double here = solarLongitudeDeg(jd, c1, c2);
    double yearOn = solarLongitudeDeg(jd + tropicalYearDays, c1, c2);
    EXPECT_GE(here, -2.0) << jd;
    EXPECT_LT(here, 362.0) << jd;
    double gap = std::fabs(std::remainder(yearOn - here, 360.0));
    EXPECT_LT(gap, 0.05) << jd;
  }
  // At J2000 the mean longitude 280.46 less the equation of centre of 357.528 degrees.
  EXPECT_NEAR(solarLongitudeDeg(2451545.0, 280.46, 357.528), 280.3757, 1e-3);
}

TEST(PeakComputation, SearchStartJulianDays) {
  EXPECT_DOUBLE_EQ(searchStartJulianDay(2000, 1, 1), 2451544.5);
  EXPECT_DOUBLE_EQ(searchStartJulianDay(1993, 8, 11), 2449210.5);
  EXPECT_DOUBLE_EQ(searchStartJulianDay(1950, 1, 1), 2433282.5);
  EXPECT_DOUBLE_EQ(searchStartJulianDay(2099, 12, 22), 2488059.5);
}

TEST(PeakComputation, TimeTexts) {
  struct {
    int hhmm;
    const char* text;
  } cases[] = {{0, "0000"},  {5, "0005"},     {39, "0039"},     {959, "0959"},
               {1000, " 1000"}, {1338, " 1338"}, {2359, " 2359"}};
  for (auto c : cases) EXPECT_EQ(peakTimeText(c.hhmm), c.text) << c.hhmm;
}

class PeakPrediction : public ::testing::Test {
 protected:
  void SetUp() override {
    s.machine.setClock("08-01-1996", "20:00:00");
    s.machine.setIdleLimitSeconds(5);
    loadBuiltinTables();
    g.screenType = "TEXT";
  }
  Ending run() { return s.run(peakPrediction); }
  Scenario s;
};

const pc::KeyEvent up = pc::keyExtended(pc::scan::up);
const pc::KeyEvent down = pc::keyExtended(pc::scan::down);

TEST_F(PeakPrediction, YearPromptAndItsDefault) {
  s.machine.setClock("08-01-2026", "20:00:00");
  s.machine.keyWhenText("YEAR:?", pc::keyChar('1'));  // looked at before the entry ends
  s.machine.key(pc::keyBackspace());
  s.machine.key(pc::keyBackspace());
  // Everything below is only seen if the prompt's row is checked before the calculator.
  std::string prompt;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (pc::screenContains("YEAR:?")) prompt = pc::rowText(3);
  };
  s.machine.key(pc::keyEnter());
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(prompt.substr(2, 13), "YEAR:? [YYYY]");
  EXPECT_EQ(prompt.substr(39, 14), "default  2026 ");
}

TEST_F(PeakPrediction, TheTitleOverItsRule) {
  s.machine.keyWhenText("YEAR:?", pc::keyChar('x'));
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(Scenario::text(1, 22, 29), "METEOR SHOWER PEAK PREDICTION");
  EXPECT_EQ(Scenario::text(2, 1, 78), std::string(77, '\xC4') + " ");
}

TEST_F(PeakPrediction, NineteenNinetyThreeOnTheCalculator) {
  s.machine.keysWhenText("YEAR:?", "1993");  // four digits end the entry
  s.machine.keyWhenText("select", pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  // August: the calculator opened on the Perseids and Enter accepted them.
  EXPECT_EQ(g.predictedPeakDay, 12);
  EXPECT_EQ(g.predictedPeakMonth, 8);
  EXPECT_EQ(g.predictedPeakYear, 93);
  EXPECT_EQ(g.predictedPeakTimeText, "0039");
  EXPECT_SCREEN_TEXT(4, 5, " The Perseids meteor shower peaks on 12 - 8 - 93  @ 0039 UTC.", 10, 0);
  EXPECT_SCREEN_TEXT(5, 5,
                     " This shower lasts 4 days and prediction has an accuracy of \xF1"
                     "3 hours.",
                     10, 0);
  EXPECT_SCREEN_TEXT(6, 5, " Visual rate is 95-400 meteors/hour, velocity 59.4 km/sec.", 10, 0);
  EXPECT_SCREEN_TEXT(10, 45, "Perseids............17,7-24,8", 10, 1);  // first highlight
  EXPECT_SCREEN_TEXT(10, 7, "Quatrantids.............1-5,1", 7, 1);
  EXPECT_SCREEN_TEXT(20, 45, "Ursids...............17-26,12", 7, 1);
  EXPECT_EQ(pc::screenModel().fg, 7);  // no VGA: only the colour is set back
}

TEST_F(PeakPrediction, TheFrameAndTheHint) {
  s.machine.keysWhenText("YEAR:?", "1993");
  s.machine.keyWhenText("select", pc::keyChar('x'));
  EXPECT_EQ(run(), Ending::scriptEnded);
  const std::string shade(1, '\xB1');
  EXPECT_SCREEN_TEXT(3, 3, std::string(75, '\xB1'), 8, 0);
  EXPECT_SCREEN_TEXT(7, 3, shade + shade + std::string(71, '\xCD') + shade + shade, 8, 0);
  EXPECT_SCREEN_TEXT(8, 3, "\xB1\xB1\xB1p\xB1" "e\xB1" "a\xB1k\xB1\xB1\xB1" "c\xB1" "a\xB1l\xB1"
                           "c\xB1u\xB1l\xB1" "a\xB1t\xB1o\xB1r" + std::string(43, '\xB1'), 8, 0);
  EXPECT_SCREEN_TEXT(9, 5, "\xDA" + std::string(69, '\xC4') + "\xBF", 8, 0);
  EXPECT_SCREEN_TEXT(22, 5, "\xC0" + std::string(69, '\xC4') + "\xD9", 8, 0);
  for (int row = 10; row <= 21; ++row) {
    EXPECT_EQ(Scenario::text(row, 5, 1), "\xB3") << row;
    EXPECT_EQ(Scenario::text(row, 75, 1), "\xB3") << row;
  }
  EXPECT_SCREEN_TEXT(23, 3, std::string(75, '\xB1'), 8, 0);
  EXPECT_SCREEN_TEXT(4, 3, shade + shade, 8, 0);
  EXPECT_SCREEN_TEXT(25, 1, "  use <\x18\x19> to move, <Enter> to select" + std::string(43, ' '), 9, 0);
}

TEST_F(PeakPrediction, ArrowsMoveTheHighlightAndTheResult) {
  s.machine.keysWhenText("YEAR:?", "1993");
  s.machine.keyWhenText("select", down);
  s.machine.keyWhenText("Orionids meteor", pc::keyChar('q'));  // ignored
  s.machine.key(pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.selectedShower, 8);
  EXPECT_SCREEN_TEXT(10, 45, "Perseids............17,7-24,8", 7, 1);   // lost the cursor
  EXPECT_SCREEN_TEXT(12, 45, "Orionids............5,10-3,11", 26, 1);  // blinking
  EXPECT_SCREEN_TEXT(4, 5, " The Orionids meteor shower peaks on 22 - 10 - 93  @ 0005 UTC.", 10, 0);
  // The longer Perseids line of row 5 left nothing behind.
  std::string orionids = " This shower lasts 2 days and prediction has an accuracy of \xF1" "3 hours.";
  EXPECT_EQ(Scenario::text(5, 5, 71), orionids + std::string(71 - orionids.size(), ' '));
  EXPECT_EQ(g.predictedPeakDay, 22);
  EXPECT_EQ(g.predictedPeakMonth, 10);
  EXPECT_EQ(g.predictedPeakTimeText, "0005");
}

TEST_F(PeakPrediction, ArrowsStopAtTheEnds) {
  struct {
    const char* date;
    pc::KeyEvent key;
    int shower;
    int colour;  // the first highlight stays when nothing moved
  } cases[] = {
      {"01-01-1996", up, 1, 10},
      {"12-30-1996", down, 12, 26},  // Geminids first, then Ursids, then no further
  };
  for (auto& c : cases) {
    Scenario run;
    run.machine.setClock(c.date, "20:00:00");
    loadBuiltinTables();
    g.screenType = "TEXT";
    run.machine.keysWhenText("YEAR:?", "1993");
    run.machine.keyWhenText("select", c.key);
    run.machine.key(c.key);
    run.machine.key(c.key);
    run.machine.key(pc::keyEnter());
    ASSERT_EQ(run.run(peakPrediction), Ending::returned) << c.date << run.scriptEndReason;
    EXPECT_EQ(g.selectedShower, c.shower) << c.date;
    int row = 10 + 2 * ((c.shower - 1) % 6), col = c.shower <= 6 ? 7 : 45;
    EXPECT_EQ(Scenario::cell(row, col).fg + 16 * Scenario::cell(row, col).blink, c.colour) << c.date;
  }
}

TEST_F(PeakPrediction, ThisYearGivesADateForEveryShower) {
  s.machine.setClock("12-30-2026", "20:00:00");
  s.machine.keyWhenText("YEAR:?", pc::keyEnter());  // the default: the system year
  s.machine.keyWhenText("select", pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_FLOAT_EQ(g.predictionYear, 2026);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_GE(g.predictedDay[i], 1) << i;
    EXPECT_EQ(g.predictedMonth[i], int(g.majorShowers[i].searchMonth)) << i;
    EXPECT_FALSE(g.predictedTimeText[i].empty()) << i;
  }
  // December 30: the Geminids are the first shower not before this month.
  EXPECT_EQ(g.predictedPeakDay, 13);
  EXPECT_EQ(g.predictedPeakMonth, 12);
  EXPECT_EQ(g.predictedPeakYear, 126);  // held as the year less 1900
  EXPECT_EQ(Scenario::text(4, 5, 58), " The Geminids meteor shower peaks on 13 - 12 - 126  @ 0928");
  EXPECT_EQ(s.machine.tones.size() + s.machine.bells, 0u);
}

TEST_F(PeakPrediction, AYearOutsideTheRangeBeepsAndKeepsThePeak) {
  for (const char* year : {"2100", "1899", "0001"}) {
    Scenario run;
    run.machine.setClock("08-01-1996", "20:00:00");
    loadBuiltinTables();
    g.predictedPeakDay = 12;
    g.predictedPeakMonth = 8;
    g.predictedPeakYear = 93;
    g.predictedDay[7] = 3;
    run.machine.keysWhenText("YEAR:?", year);
    ASSERT_EQ(run.run(peakPrediction), Ending::returned) << year << run.scriptEndReason;
    EXPECT_EQ(run.machine.bells + run.machine.tones.size() / 2, 1u) << year;
    EXPECT_EQ(g.predictedPeakDay, 12) << year;
    EXPECT_EQ(g.predictedPeakYear, 93) << year;
    EXPECT_EQ(g.predictedDay[7], 3) << year;  // nothing predicted
    EXPECT_FALSE(pc::screenContains("computing")) << year;
  }
}

// An empty entry takes the year of the clock, which the range refuses as it refuses it typed.
TEST_F(PeakPrediction, AnEmptyYearInAYearBeyondTheRangeBeeps) {
  s.machine.setClock("08-01-2100", "20:00:00");
  g.predictedDay[7] = 3;
  s.machine.keyWhenText("YEAR:?", pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(s.machine.bells + s.machine.tones.size() / 2, 1u);
  EXPECT_EQ(g.predictedDay[7], 3);
  EXPECT_FLOAT_EQ(g.predictionYear, 0);
}

TEST_F(PeakPrediction, ALetterRestartsTheYearEntry) {
  s.machine.keysWhenText("YEAR:?", "19x1985");
  s.machine.keyWhenText("select", pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_FLOAT_EQ(g.predictionYear, 1985);  // accepted since the range grew
}

// Showers whose target longitude lies outside the six days even after they have moved are
// reported and skipped; each report waits for a line ended by Enter, and the shower's slots
// keep no earlier year's date.
TEST_F(PeakPrediction, ShowersOutsideTheWindowAreReported) {
  g.majorShowers[3].solarLongitude = 10;   // a month before the six days
  g.majorShowers[5].solarLongitude = 200;  // months beyond them
  g.predictedDay[3] = 9;
  g.predictedMonth[3] = 9;
  g.predictedYear[3] = 93;
  g.predictedTimeText[3] = "0101";
  g.predictedDay[5] = 4;
  s.machine.keysWhenText("YEAR:?", "1993");
  s.machine.keysWhenText(">  3", "ok");
  s.machine.key(pc::keyEnter());
  s.machine.keyWhenText("<  5", pc::keyEnter());
  s.machine.keyWhenText("select", pc::keyEnter());
  std::string reports;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (pc::screenContains("computing")) reports = pc::textAt(13, 1, 5) + "|" + pc::textAt(14, 1, 3) +
                                                     "|" + pc::textAt(15, 1, 5);
  };
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(reports, ">  3 |ok |<  5 ");
  EXPECT_EQ(s.machine.bells + s.machine.tones.size() / 2, 2u);
  for (int shower : {3, 5}) {
    EXPECT_EQ(g.predictedDay[shower], 0) << shower;
    EXPECT_EQ(g.predictedMonth[shower], 0) << shower;
    EXPECT_EQ(g.predictedYear[shower], 0) << shower;
    EXPECT_EQ(g.predictedTimeText[shower], "") << shower;
  }
  EXPECT_EQ(g.predictedDay[7], 12);
}

// The calculator names a shower without a prediction plainly, and Enter on it leaves the peak
// accepted before in force.
TEST_F(PeakPrediction, AShowerWithoutPredictionShowsSoAndHandsNothingOver) {
  g.majorShowers[3].solarLongitude = 10;
  g.predictedPeakDay = 17;
  g.predictedPeakMonth = 11;
  g.predictedPeakYear = 93;
  g.predictedPeakTimeText = " 1259";
  s.machine.setClock("05-01-1996", "20:00:00");  // May: the calculator opens past shower 3
  s.machine.keysWhenText("YEAR:?", "1993");
  s.machine.keyWhenText(">  3", pc::keyEnter());
  s.machine.keyWhenText("select", up);
  s.machine.keyWhenText("Eta Aquarids meteor", pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.selectedShower, 3);
  std::string shown = " The Eta Aquarids meteor shower: no prediction.";
  EXPECT_SCREEN_TEXT(4, 5, shown, 10, 0);
  EXPECT_EQ(Scenario::text(4, 5, 71), shown + std::string(71 - shown.size(), ' '));
  EXPECT_SCREEN_TEXT(5, 5, " This shower lasts 4 days and prediction has an accuracy of \xF1"
                           "3 hours.", 10, 0);
  EXPECT_EQ(g.predictedPeakDay, 17);
  EXPECT_EQ(g.predictedPeakMonth, 11);
  EXPECT_EQ(g.predictedPeakYear, 93);
  EXPECT_EQ(g.predictedPeakTimeText, " 1259");
}

// Years in which the catalogue's own six days miss some showers: no report, a date for
// every shower, and the accepted one handed over with its year.
TEST_F(PeakPrediction, LaterYearsGiveADateForEveryShower) {
  struct {
    const char* year;
    const char* clock;
    int shower;
    const char* shown;
    int day, month, yearValue;
  } cases[] = {
      {"2028", "08-01-2028", 7, " The Perseids meteor shower peaks on 10 - 8 - 128  @  2327 UTC.",
       10, 8, 128},
      {"2048", "11-01-2048", 9, " The Taurids meteor shower peaks on 11 - 11 - 148  @  2040 UTC.",
       11, 11, 148},
      // January: the Quatrantids of 2099 peak on the last day of 2098.
      {"2099", "01-01-2099", 1,
       " The Quatrantids meteor shower peaks on 31 - 12 - 198  @  2019 UTC.", 31, 12, 198},
  };
  for (auto& c : cases) {
    Scenario run;
    run.machine.setClock(c.clock, "20:00:00");
    run.machine.setIdleLimitSeconds(5);
    loadBuiltinTables();
    g.screenType = "TEXT";
    run.machine.keysWhenText("YEAR:?", c.year);
    run.machine.keyWhenText("select", pc::keyEnter());
    ASSERT_EQ(run.run(peakPrediction), Ending::returned) << c.year << run.scriptEndReason;
    EXPECT_EQ(run.machine.tones.size() + run.machine.bells, 0u) << c.year;
    for (int i = 1; i <= 12; ++i) {
      EXPECT_GE(g.predictedDay[i], 1) << c.year << " " << i;
      EXPECT_GE(g.predictedMonth[i], 1) << c.year << " " << i;
      EXPECT_FALSE(g.predictedTimeText[i].empty()) << c.year << " " << i;
    }
    EXPECT_EQ(g.selectedShower, c.shower) << c.year;
    EXPECT_SCREEN_TEXT(4, 5, c.shown, 10, 0);
    EXPECT_EQ(g.predictedPeakDay, c.day) << c.year;
    EXPECT_EQ(g.predictedPeakMonth, c.month) << c.year;
    EXPECT_EQ(g.predictedPeakYear, c.yearValue) << c.year;
  }
}

TEST_F(PeakPrediction, VgaComesBackOnTheGraphicsScreen) {
  g.screenType = "VGA";
  s.machine.keysWhenText("YEAR:?", "1993");
  s.machine.keyWhenText("select", pc::keyEnter());
  ASSERT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::ega640x350);
  EXPECT_EQ(pc::screenModel().fg, 7);
  EXPECT_EQ(pc::screenModel().bg, 1);
  EXPECT_EQ(pc::rowText(4), std::string(80, ' '));  // cleared
}

TEST(PeakCalculatorStart, FirstShowerNotBeforeTheMonth) {
  g = Globals{};
  const int months[13] = {0, 1, 4, 5, 6, 6, 7, 8, 10, 11, 11, 12, 12};
  for (int i = 1; i <= 12; ++i) g.predictedMonth[i] = int16_t(months[i]);
  struct {
    int month, shower;
  } cases[] = {{1, 1}, {2, 2}, {4, 2}, {6, 4}, {8, 7}, {9, 8}, {11, 9}, {12, 11}};
  for (auto c : cases) EXPECT_EQ(firstShowerFromMonth(c.month), c.shower) << c.month;
  g.predictedMonth = {};
  EXPECT_EQ(firstShowerFromMonth(3), 1);  // nothing predicted
}

}  // namespace
