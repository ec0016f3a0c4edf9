// The transmit screen's path and shower block, and the present-moment figures in it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/path_and_shower.h"
#include "platform/screen.h"
#include "scenario.h"

namespace {

// The degree sign of the PC character set (code page 437). It is one byte, so it takes one column
// in the expected texts.
const std::string deg = "\xF8";

// The globals hold the position in degrees and again in radians; both are set from the same
// figures so that they agree.
void placeStation(const char* locator, float latDeg, float lonDeg) {
  g.ownLocator = locator;
  g.ownLatitudeDeg = latDeg;
  g.ownLongitudeDeg = lonDeg;
  g.ownLatitudeRad = float(latDeg / 57.295780490442965);
  // Degrees count east as positive, this field counts west: 4.5 degrees east becomes about
  // -0.0785.
  g.ownLongitudeWestRad = float((0 - lonDeg) / 57.295780490442965);
}

// A station in PA on 12 August 2026, and a screen full of dots to see what is drawn.
struct Block {
  Scenario s;
  // The date is month first, as the clock gives it: "05-28-2026" is 28 May. The reset leaves
  // lastPathCall empty, so a test that sets only hisCall presents a new call.
  Block(const char* date = "08-12-2026", const char* time = "02:00:00") {
    g = Globals{};
    placeStation("JO22AB", 52, 4.5f);
    s.machine.setClock(date, time);
    // With a dot in every cell, a blank written by the block can be told from a cell it left
    // alone.
    for (int row = 1; row <= 25; ++row) {
      pc::locate(row, 1);
      pc::print(std::string(80, '.'));
    }
    pc::color(7, 0);
  }
  // No test here scripts a key, so Ending::returned also shows that the block came back without
  // waiting for input.
  Ending show() { return s.run([] { showPathAndShower(); }); }
};

// The call is new and no locator is given, so the prefix DL supplies JO40MM and the path is
// computed from that.
TEST(PathAndShower, RowsOfADefaultLocator) {
  Block b;
  g.hisCall = "DL1ABC";
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_EQ(g.hisLocator, "JO40MM");
  EXPECT_EQ(g.callPrefix, "DL");
  EXPECT_EQ(g.lastPathCall, "DL1ABC");
  EXPECT_EQ(g.showerName, "PERCEIDS");
  EXPECT_SCREEN_TEXT(11, 2, "PATH AND SHOWER DATA TO: ", 7, 0);
  // The dots after each label are the fill of the constructor: labels start at column 2, values at
  // column 16, and the cells between stay untouched.
  EXPECT_SCREEN_TEXT(12, 2, "bearing:.....", 7, 0);
  EXPECT_SCREEN_TEXT(13, 2, "elevation:...", 7, 0);
  EXPECT_SCREEN_TEXT(14, 2, "QRB:.........", 7, 0);
  EXPECT_SCREEN_TEXT(15, 2, "efficiency:..", 7, 0);
  EXPECT_SCREEN_TEXT(16, 2, "shower azim:.", 7, 0);
  EXPECT_SCREEN_TEXT(17, 2, "elevation:...", 7, 0);
  EXPECT_SCREEN_TEXT(11, 27, "DL", 14, 0);
  // A number is shown with a blank on either side. The blanks after the unit are checked too,
  // since they wipe what a longer value would have left there.
  EXPECT_SCREEN_TEXT(12, 16, " 116 " + deg + "   ", 14, 0);
  EXPECT_SCREEN_TEXT(13, 16, " 29 " + deg + "           ", 14, 0);
  EXPECT_SCREEN_TEXT(14, 16, " 356 km    ", 14, 0);
  // The figure comes from the globals, so this row only checks that the text agrees with them; the
  // test of the present moment below bounds the values.
  const std::string efficiency = " " + std::to_string(g.pathEfficiencyPct) + " %, PERCEIDS";
  EXPECT_SCREEN_TEXT(15, 16, efficiency, 14, 0);
  EXPECT_SCREEN_TEXT(16, 16, " " + std::to_string(g.radiantAzimuthNowDeg) + " " + deg + "   ", 14, 0);
  EXPECT_SCREEN_TEXT(17, 16, " " + std::to_string(g.radiantElevationNowDeg) + " " + deg + "   ", 14, 0);
  EXPECT_EQ(pc::screenModel().fg, 7);
  // Nothing else of the screen is touched.
  EXPECT_EQ(Scenario::text(10, 1, 80), std::string(80, '.'));
  EXPECT_EQ(Scenario::text(18, 1, 80), std::string(80, '.'));
  // Row 24 keeps its dots although the call is new: there was neither an earlier call nor a sked
  // line. AnotherCallDropsTheLocatorPeriodAndSkedLine has both and sees the row blanked.
  EXPECT_EQ(Scenario::text(24, 1, 80), std::string(80, '.'));
}

TEST(PathAndShower, PresentMomentOfThePerseidsAtTwoInTheMorning) {
  // The Perseids' radiant (46, 57 at the peak) stands in the north-east at 02:00 UTC, well
  // above the horizon of 52 degrees north.
  Block b;
  g.hisCall = "DL1ABC";
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_GT(g.radiantElevationNowDeg, 40);
  EXPECT_LT(g.radiantElevationNowDeg, 70);
  EXPECT_GT(g.radiantAzimuthNowDeg, 20);
  EXPECT_LT(g.radiantAzimuthNowDeg, 80);
  EXPECT_GT(g.pathEfficiencyPct, 0);
  // Half hours are counted from midnight, so 02:00 is number 4.
  EXPECT_NEAR(g.halfHourNow, 4, 1e-6);
}

TEST(PathAndShower, ALocatorGivenByTheOperatorIsShownInPlaceOfThePrefix) {
  struct Case {
    const char* locator;
    int known;
    const char* shown;
    int distance;
  } cases[] = {
      {"JO40MM", 1, "JO40MM", 356},
      {"JO40", 1, "JO40MM", 356},
      {"JO40MM", 0, "", 356},  // not known: the prefix (none derived here) stays
  };
  for (const Case& c : cases) {
    Block b;
    g.hisCall = "PA3XYZ";
    // The last call equals the present one; otherwise the locator set below would be dropped as
    // belonging to another station.
    g.lastPathCall = "PA3XYZ";
    g.hisLocator = c.locator;
    // This flag decides only what row 11 shows. The path is computed from the locator in either
    // case, hence 356 km in all three rows.
    g.hisLocatorKnown = c.known;
    ASSERT_EQ(b.show(), Ending::returned);
    EXPECT_EQ(g.hisLocator, "JO40MM") << c.locator;
    EXPECT_EQ(g.pathDistanceKm, c.distance) << c.locator;
    if (c.known == 1) EXPECT_SCREEN_TEXT(11, 27, c.shown, 14, 0);
    else EXPECT_EQ(Scenario::text(11, 27, 6), "......") << "no prefix was derived";
  }
}

TEST(PathAndShower, AnotherCallDropsTheLocatorPeriodAndSkedLine) {
  Block b;
  g.lastPathCall = "PA3XYZ";
  g.hisCall = "F5XYZ";
  g.hisLocator = "JO22XX";
  g.periodNumber = 7;
  g.skedLine = "14-08.0200 PA3XYZ";
  pc::locate(1, 40);
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_EQ(g.hisLocator, "JN17MA");  // the locator of F, not the old one
  EXPECT_EQ(g.periodNumber, 1);
  EXPECT_EQ(g.skedLine, "");
  // Columns 2 to 76 are blanked; column 1 and the last four keep their dots.
  EXPECT_EQ(Scenario::text(24, 1, 80), "." + std::string(75, ' ') + "....");
  EXPECT_SCREEN_TEXT(11, 27, "F", 14, 0);
}

TEST(PathAndShower, TheSameCallKeepsItsLocator) {
  Block b;
  g.lastPathCall = "F5XYZ";
  g.hisCall = "F5XYZ";
  g.hisLocator = "JO40MM";
  g.periodNumber = 7;
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_EQ(g.hisLocator, "JO40MM");
  EXPECT_EQ(g.periodNumber, 7);
  // The distance proves that the kept locator was used: JN17MA, the default of F, lies about five
  // degrees further south, more than 500 km away.
  EXPECT_EQ(g.pathDistanceKm, 356);
}

// Without a locator there is no path: nothing is drawn and the old distance stays in the globals.
// The prefix and the last call are still updated.
TEST(PathAndShower, APrefixWithoutDefaultLeavesTheScreen) {
  Block b;
  g.hisCall = "W1AW";
  g.pathDistanceKm = 1234;
  const std::string before = Scenario::screenDump();
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_EQ(Scenario::screenDump(), before);
  EXPECT_EQ(g.hisLocator, "");
  EXPECT_EQ(g.callPrefix, "W");
  EXPECT_EQ(g.pathDistanceKm, 1234);
  EXPECT_EQ(g.lastPathCall, "W1AW");
}

// Both calls are empty, so no call has changed and no path is computed. The preset figures appear
// as they stand, with "-" for the prefix.
TEST(PathAndShower, NoCallAndNoLocatorShowsTheValuesOnly) {
  Block b;
  g.pathBearingDeg = 45;
  g.pathElevationDeg = 3;
  g.pathDistanceKm = 1500;
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_EQ(g.callPrefix, "-");
  EXPECT_SCREEN_TEXT(11, 27, "-", 14, 0);
  EXPECT_SCREEN_TEXT(12, 16, " 45 " + deg, 14, 0);
  EXPECT_SCREEN_TEXT(14, 16, " 1500 km    ", 14, 0);
  EXPECT_EQ(Scenario::text(11, 2, 25), std::string(25, '.'));  // no labels
}

TEST(PathAndShower, NoShowerOnAGapDayLeavesTheShowerRows) {
  Block b("05-28-2026", "12:00:00");
  g.hisCall = "DL1ABC";
  ASSERT_EQ(b.show(), Ending::returned);
  EXPECT_EQ(g.showerName, "");
  EXPECT_SCREEN_TEXT(14, 16, " 356 km    ", 14, 0);
  // The whole rows are compared, so the labels of the shower rows must be absent as well as their
  // values.
  for (int row = 15; row <= 17; ++row) EXPECT_EQ(Scenario::text(row, 1, 80), std::string(80, '.')) << row;
}

TEST(PathAndShower, TheDefaultLocatorIsTheOwnOne) {
  // A DL call seen from JO40MM: a path of no length, shown as sound figures, whether the
  // station record puts the station at the centre of the square or elsewhere in it.
  const float positions[][2] = {{50.5208333f, 9.0416667f}, {50.51f, 9.0f}, {50.54f, 9.08f}};
  // All three positions lie inside JO40MM, but only the first is its centre. The second is about 3
  // km off, so a distance worked out from coordinates alone would not be 0.
  for (const auto& p : positions) {
    Block b;
    placeStation("JO40MM", p[0], p[1]);
    g.hisCall = "DK5AB";
    ASSERT_EQ(b.show(), Ending::returned);
    EXPECT_EQ(g.hisLocator, "JO40MM");
    EXPECT_EQ(g.pathDistanceKm, 0) << p[0] << "," << p[1];
    EXPECT_EQ(g.pathBearingDeg, 0) << p[0] << "," << p[1];
    // A bearing of 0 yields no efficiency, as in the day table test
    // NoEfficiencyAllDayKeepsTheBestHour.
    EXPECT_EQ(g.pathEfficiencyPct, 0) << p[0] << "," << p[1];
    EXPECT_SCREEN_TEXT(12, 16, " 0 " + deg + "   ", 14, 0);
    EXPECT_SCREEN_TEXT(13, 16, " 90 " + deg, 14, 0);
    EXPECT_SCREEN_TEXT(14, 16, " 0 km    ", 14, 0);
    EXPECT_SCREEN_TEXT(15, 16, " 0 %, PERCEIDS", 14, 0);
    const std::string screen = Scenario::screenDump();
    // A division of 0 by 0 would reach the screen as "nan", so all of it is searched.
    EXPECT_EQ(screen.find("nan"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("NaN"), std::string::npos) << screen;
  }
}

TEST(PresentMoment, TheDateOfTheClockInItsCentury) {
  struct Case {
    const char* date;
    int year;
  } cases[] = {{"08-12-2026", 2026}, {"08-12-1996", 1996}, {"12-31-2049", 2049}};
  for (const Case& c : cases) {
    Scenario s;
    g = Globals{};
    placeStation("JO22AB", 52, 4.5f);
    s.machine.setClock(c.date, "12:00:00");
    ASSERT_EQ(s.run([] { computePresentMoment(); }), Ending::returned);
    const int month = std::stoi(std::string(c.date).substr(0, 2));
    const int day = std::stoi(std::string(c.date).substr(3, 2));
    // The day number is written out here instead of calling dayNumber(). For 12 August 2026:
    // 743542 - 3547 + 244 + 12 - 676534 - 35735 = 27982, with 1 January 1950 as day 0. The clock's
    // 12:00 adds no fraction.
    EXPECT_EQ(g.daysSince1950, float(367.0 * c.year - std::floor(7 * (c.year + std::floor((month + 9) / 12.0)) / 4) +
                                     std::floor(275.0 * month / 9) + day - 676534 - 35735))
        << c.date;
  }
}

}  // namespace
