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
};

// 1993 as the old catalogue gives it (the four worked figures among them) and 2026, long
// after the angles of the solar longitude stopped being negative.
const PeakCase peakCases[] = {
    {1993, 1, 2, 1, " 1338"},  {1993, 7, 12, 8, "0039"},   {1993, 10, 17, 11, " 1259"},
    {1993, 11, 13, 12, " 2008"}, {1993, 8, 22, 10, "0005"},  {1993, 12, 23, 12, "0043"},
    {2026, 1, 2, 1, "0302"},   {2026, 7, 11, 8, " 1232"},  {2026, 10, 17, 11, "0206"},
    {2026, 11, 13, 12, "0928"}, {2026, 12, 22, 12, " 1406"}, {2026, 2, 22, 4, " 1353"},
};

TEST(PeakComputation, PeaksOfTheOldCatalogue) {
  loadBuiltinTables();
  for (const PeakCase& c : peakCases) {
    ShowerPeak peak = predictShowerPeak(c.year, g.majorShowers[c.shower]);
    std::string label = std::to_string(c.year) + " " + g.majorShowers[c.shower].name;
    EXPECT_EQ(peak.outcome, PeakOutcome::found) << label;
    EXPECT_EQ(peak.day, c.day) << label;
    EXPECT_EQ(peak.month, c.month) << label;
    EXPECT_EQ(peak.timeText, c.time) << label;
  }
}

// From 1900 to 2007, and this year and the next, every shower is found within the six days
// from its search date (the day count starts at the search day). The old catalogue's
// longitudes drift out of the window from 2008 on (the Leonids first), where the shower is
// reported and skipped as before.
TEST(PeakComputation, YearsWhoseShowersAllFallInTheWindow) {
  loadBuiltinTables();
  std::vector<int> years;
  for (int year = firstPredictionYear; year <= 2007; ++year) years.push_back(year);
  years.push_back(2026);
  years.push_back(2027);
  for (int year : years) {
    for (int i = 1; i <= 12; ++i) {
      const MajorShower& s = g.majorShowers[i];
      ShowerPeak peak = predictShowerPeak(year, s);
      ASSERT_EQ(peak.outcome, PeakOutcome::found) << year << " " << s.name;
      int daysAfterSearch = peak.month == int(s.searchMonth) ? peak.day - s.searchDay
                                                              : peak.day + 31 - s.searchDay;
      EXPECT_GE(daysAfterSearch, 0) << year << " " << s.name;
      EXPECT_LE(daysAfterSearch, 6) << year << " " << s.name;
      EXPECT_EQ(peak.timeText.size(), 4u + (peak.timeText[0] == ' ')) << year << " " << s.name;
    }
  }
  EXPECT_EQ(predictShowerPeak(2008, g.majorShowers[10]).outcome, PeakOutcome::passedBeforeWindow);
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

// Showers whose target longitude lies outside the six days are reported and skipped; each
// report waits for a line ended by Enter.
TEST_F(PeakPrediction, ShowersOutsideTheWindowAreReported) {
  g.majorShowers[3].solarLongitude = 10;   // passed before the six days
  g.majorShowers[5].solarLongitude = 200;  // beyond them
  g.predictedDay[3] = 9;
  g.predictedMonth[3] = 9;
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
  EXPECT_EQ(g.predictedDay[3], 9);  // earlier values kept
  EXPECT_EQ(g.predictedMonth[3], 9);
  EXPECT_EQ(g.predictedDay[7], 12);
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
