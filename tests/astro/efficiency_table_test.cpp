// The day table and its LOCATOR? prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/efficiency_table.h"
#include "astro/locator.h"
#include "astro/path.h"
#include "astro/radiant.h"
#include "astro/shower_catalogue.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "scenario.h"

namespace {

void placeStation(const char* locator, float latDeg, float lonDeg) {
  g.ownLocator = locator;
  g.ownLatitudeDeg = latDeg;
  g.ownLongitudeDeg = lonDeg;
  g.ownLatitudeRad = float(latDeg / 57.295780490442965);
  g.ownLongitudeWestRad = float((0 - lonDeg) / 57.295780490442965);
}

// A shower at its peak of 2026 seen from PA, on the path towards DL.
void showerTowardsDl(int day, int month) {
  g = Globals{};
  placeStation("JO22AB", 52, 4.5f);
  selectShowerByDate(day, month);
  setDateBase(2026, month, day);
  takeLocatorChars("JO40MM");
  computePath();
}

TEST(FillDayTable, TablesMaximumAndTheEarlierOfTies) {
  showerTowardsDl(14, 12);  // the Geminids' radiant sets at 52 degrees north
  g.maxEfficiency = 99;  // of another table: every table starts its maximum from zero
  g.bestHour = 23.5f;
  fillDayTable();
  const auto first = g.halfHourTable.begin();
  const auto best = std::max_element(first, first + 48);  // the first of the highest
  EXPECT_EQ(g.maxEfficiency, *best);
  EXPECT_LT(g.maxEfficiency, 99);
  EXPECT_GT(g.maxEfficiency, 0);
  EXPECT_EQ(g.bestHour, float(best - first) / 2);
  EXPECT_EQ(g.halfHourTable[48], 0);  // slot 48 is never filled
  int below = 0;
  for (int h = 0; h < 48; ++h) {
    if (g.elevationTable[h] < 0) {
      ++below;
      EXPECT_EQ(g.halfHourTable[h], 0) << "half hour " << h << " below the horizon";
    }
    EXPECT_GE(g.azimuthTable[h], 0) << h;
    EXPECT_LE(g.azimuthTable[h], 360) << h;
  }
  EXPECT_GT(below, 0);
}

TEST(FillDayTable, ATieKeepsTheEarlierHalfHour) {
  // A manual radiant on the pole stands still all day: every half hour has the same
  // efficiency, and the first one is the best.
  showerTowardsDl(12, 8);
  g.showerName = "RA,DE=  0, 89.99";
  g.radiantRA = 0;
  g.radiantDE = 89.99f;
  g.bestHour = 12;
  fillDayTable();
  ASSERT_GT(g.maxEfficiency, 0);
  EXPECT_EQ(std::count(g.halfHourTable.begin(), g.halfHourTable.begin() + 48, g.maxEfficiency), 48);
  EXPECT_EQ(g.bestHour, 0);
}

TEST(FillDayTable, NoEfficiencyAllDayKeepsTheBestHour) {
  showerTowardsDl(12, 8);
  g.bearingRad = 0;  // no bearing: nothing depends on it
  g.bestHour = 7.5f;
  g.maxEfficiency = 40;
  fillDayTable();
  EXPECT_EQ(g.maxEfficiency, 0);
  EXPECT_EQ(g.bestHour, 7.5f);
}

// The prompt as the planning screens show it.
struct PromptRun {
  Scenario s;
  Ending ending = Ending::returned;
  explicit PromptRun(const std::vector<std::string>& entries) {
    g = Globals{};
    placeStation("JO22AB", 52, 4.5f);
    selectShowerByDate(12, 8);
    s.machine.setClock("08-12-2026", "10:00:00");
    for (const std::string& e : entries) {
      s.machine.keysWhenText(" LOCATOR?", e);
      if (e.size() < 6) s.machine.key(pc::keyEnter());  // six characters fill the field
    }
    ending = s.run([] { computeEfficiencyTable(12, 8, 26); });
  }
};

TEST(LocatorPrompt, RefusalsAndTheBeep) {
  struct Case {
    std::vector<std::string> entries;
    bool accepted;
    int beeps;
    const char* locator;
  } cases[] = {
      {{"jo40"}, true, 0, "JO40MM"},
      {{"JO40MM"}, true, 0, "JO40MM"},
      {{""}, false, 1, ""},                       // empty: a beep, asked again
      {{"JO22AB"}, false, 0, "JO22AB"},           // the own locator: no beep, asked again
      {{"jo22ab"}, false, 0, "JO22AB"},
      {{"JO40M"}, false, 1, "JO40M"},
      {{"JO4AMM"}, false, 1, "JO4AMM"},
      {{"", "JO22AB", "JO40M", "io91"}, true, 2, "IO91MM"},
  };
  for (const Case& c : cases) {
    PromptRun r(c.entries);
    const std::string first = c.entries.front();
    EXPECT_EQ(r.ending, c.accepted ? Ending::returned : Ending::scriptEnded) << first;
    EXPECT_EQ(r.s.machine.bells, c.beeps) << first;
    EXPECT_EQ(g.hisLocator, c.locator) << first;
    EXPECT_EQ(Scenario::text(6, 25, 17), " SHOWER: PERCEIDS") << first;
    EXPECT_EQ(Scenario::text(8, 25, 10), " LOCATOR? ") << first;
  }
}

TEST(LocatorPrompt, AnAcceptedLocatorGivesThePathAndTheDayTable) {
  PromptRun r({"jo40"});
  ASSERT_EQ(r.ending, Ending::returned);
  EXPECT_EQ(g.pathBearingDeg, 116);
  EXPECT_EQ(g.pathDistanceKm, 356);
  EXPECT_EQ(g.pathElevationDeg, 29);
  EXPECT_EQ(g.daysFromPeak, 0);  // 12 August 2026 is the Perseids' peak of that year
  EXPECT_EQ(g.daysSince1950, float(dayNumber(2026, 8, 12) - 35735));
  EXPECT_GT(g.maxEfficiency, 0);
  EXPECT_EQ(g.locatorChars[3], "4");
}

TEST(LocatorPrompt, TheYearOfATwoDigitDateIsTakenInItsCentury) {
  struct Case {
    int16_t yearValue;
    int year;
  } cases[] = {{26, 2026}, {93, 1993}, {126, 2026}};
  for (const Case& c : cases) {
    Scenario s;
    g = Globals{};
    placeStation("JO22AB", 52, 4.5f);
    selectShowerByDate(12, 8);
    s.machine.keysWhenText(" LOCATOR?", "JO40MM");
    ASSERT_EQ(s.run([&] { computeEfficiencyTable(14, 8, c.yearValue); }), Ending::returned);
    EXPECT_EQ(g.daysSince1950, float(dayNumber(c.year, 8, 14) - 35735)) << c.yearValue;
    EXPECT_EQ(g.daysFromPeak, 2) << c.yearValue;
  }
}

}  // namespace
