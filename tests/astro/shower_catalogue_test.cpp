// The date windows that choose the shower of a day, and the menu lines of the major showers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/shower_catalogue.h"
#include "frame/globals.h"

namespace {

// A manual radiant, so that a day no window holds shows that the selection stayed.
void selectManualRadiant() {
  // These seven fields are the ones the tests compare after a selection. Setting them all before a
  // call keeps a result of the previous date from passing as the new one.
  g.showerName = "RA,DE=  150, 60";
  g.radiantRA = 150;
  g.radiantDE = 60;
  g.peakDay = 9;
  g.peakMonth = 9;
  g.raDriftPerDay = 0;
  g.deDriftPerDay = 0;
}

// Neighbouring dates pin the edges of the windows, and overlaps show the order: 10 March is the
// Virginids' own peak day, yet Delta Leonids is expected up to 19 March and Virginids only from 20
// March.
TEST(SelectShowerByDate, WindowsInOrderTheFirstThatHoldsWins) {
  struct Case {
    int day, month;
    const char* shower;
    int peakDay, peakMonth;
  } cases[] = {
      {1, 1, "QUADRANTIDS", 4, 1},       {5, 1, "QUADRANTIDS", 4, 1},
      {6, 1, "Delta Cancrids", 14, 1},   {24, 1, "Delta Cancrids", 14, 1},
      {5, 2, "Delta Leonids", 16, 2},    {10, 3, "Delta Leonids", 16, 2},  // not Virginids
      {19, 3, "Delta Leonids", 16, 2},   {20, 3, "Virginids", 10, 3},
      {15, 4, "Virginids", 10, 3},       {16, 4, "APRIL LYRIDS", 22, 4},
      {22, 4, "APRIL LYRIDS", 22, 4},    {23, 4, "ETA AQUARIDS", 4, 5},
      {27, 5, "ETA AQUARIDS", 4, 5},     {29, 5, "ARIETIDS", 7, 6},
      {14, 6, "ARIETIDS", 7, 6},         {15, 6, "JUNE LYRIDS", 16, 6},
      {22, 6, "Beta Taurids", 29, 6},    {6, 7, "Beta Taurids", 29, 6},
      {7, 7, "July Pegasids", 9, 7},     {12, 7, "Alpha Cygnids", 15, 7},
      {21, 7, "DELTA AQUARIDS S", 29, 7}, {30, 7, "DELTA AQUARIDS S", 29, 7},
      {31, 7, "PERCEIDS", 12, 8},        {24, 8, "PERCEIDS", 12, 8},
      {25, 8, "Aurigids", 1, 9},         {11, 9, "Kappa Aurigids", 20, 9},
      {23, 9, "Piscids S", 24, 9},       {29, 9, "Piscids S", 24, 9},
      {1, 10, "Capricornids", 3, 10},    {5, 10, "Capricornids", 3, 10},  // not Orionids
      {6, 10, "ORIONIDS", 21, 10},       {3, 11, "ORIONIDS", 21, 10},
      {4, 11, "TAURIDS N", 13, 11},      {16, 11, "LEONIDS", 17, 11},
      {22, 11, "Xhi Orionids", 2, 12},   {6, 12, "Xhi Orionids", 2, 12},
      {7, 12, "GEMINIDS", 14, 12},       {17, 12, "URSIDS", 22, 12},
      {26, 12, "URSIDS", 22, 12},        {27, 12, "Coma Berenicids", 17, 12},
      {31, 12, "Coma Berenicids", 17, 12},  // its peak lies before the date
  };
  for (const Case& c : cases) {
    selectManualRadiant();
    selectShowerByDate(c.day, c.month);
    EXPECT_EQ(g.showerName, c.shower) << c.day << "-" << c.month;
    EXPECT_EQ(g.peakDay, c.peakDay) << c.day << "-" << c.month;
    EXPECT_EQ(g.peakMonth, c.peakMonth) << c.day << "-" << c.month;
  }
}

// The values are compared without a tolerance, so a changed digit in the catalogue fails here.
// Drifts are signed: the Geminids gain 1.02 in right ascension for each day and lose 0.07 in
// declination.
TEST(SelectShowerByDate, RadiantAndDriftOfTheWindow) {
  struct Case {
    int day, month;
    float ra, de, raDrift, deDrift;
  } cases[] = {
      {1, 1, 230.1f, 48.5f, 0.8f, -0.2f},  {12, 8, 46, 57, 1.35f, 0.12f},
      {1, 5, 335.6f, -1.9f, 0.9f, 0.4f},   {17, 11, 152.3f, 22.2f, 0.7f, -0.42f},
      {14, 12, 112.3f, 32.5f, 1.02f, -0.07f}, {22, 12, 217, 75, 0, 0},  // Ursids do not drift
      {25, 7, 333, -16.5f, 0.8f, 0.18f},
  };
  for (const Case& c : cases) {
    selectManualRadiant();
    selectShowerByDate(c.day, c.month);
    EXPECT_EQ(g.radiantRA, c.ra) << c.day << "-" << c.month;
    EXPECT_EQ(g.radiantDE, c.de) << c.day << "-" << c.month;
    EXPECT_EQ(g.raDriftPerDay, c.raDrift) << c.day << "-" << c.month;
    EXPECT_EQ(g.deDriftPerDay, c.deDrift) << c.day << "-" << c.month;
  }
}

TEST(SelectShowerByDate, TheGapsOfTheYearLeaveTheSelection) {
  // Indexed by the month itself, so entry 0 is only a filler. February has 29 days, which makes
  // the loop try all 366 dates.
  const int monthLength[] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<std::string> gaps;
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= monthLength[month]; ++day) {
      // Needed before every date: without it a gap would still show the shower of the day before
      // and would not be recognised by its name.
      selectManualRadiant();
      selectShowerByDate(day, month);
      // A date inside a window is passed over; for the rest, the radiant and the peak must be
      // untouched too, not just the name.
      if (g.showerName != "RA,DE=  150, 60") continue;
      EXPECT_EQ(g.radiantRA, 150);
      EXPECT_EQ(g.radiantDE, 60);
      EXPECT_EQ(g.peakDay, 9);
      EXPECT_EQ(g.peakMonth, 9);
      gaps.push_back(std::to_string(day) + "-" + std::to_string(month));
    }
  // In calendar order, as the loops collect them. The thirteen dates fit between the windows
  // tested above: Delta Cancrids ends on 24 January and Delta Leonids begins on 5 February, which
  // leaves seven days in January and four in February.
  const std::vector<std::string> expected = {"25-1", "26-1", "27-1", "28-1", "29-1",
                                             "30-1", "31-1", "1-2",  "2-2",  "3-2",
                                             "4-2",  "28-5", "30-9"};
  EXPECT_EQ(gaps, expected);
}

TEST(SelectShowerByDate, AGapKeepsAnEmptySelectionEmpty) {
  // The only reset in this test. The later calls build on each other, so the Perseids chosen for
  // 12 August are what the gap on 30 September must leave in place.
  g = Globals{};
  selectShowerByDate(28, 5);
  EXPECT_EQ(g.showerName, "");
  selectShowerByDate(12, 8);
  selectShowerByDate(30, 9);  // the Perseids of an earlier date stay
  EXPECT_EQ(g.showerName, "PERCEIDS");
}

TEST(MajorShowerMenu, EveryShowerLineEndsInColumnFiftySix) {
  // Converted to std::string so that the text is compared and not the pointer.
  EXPECT_EQ(std::string(majorShowerMenu[0]), "LIST OF MAJOR SHOWERS AND DATES:");
  // The heading is checked along with the shower lines. A line of 32 characters that ends in
  // column 56 starts in column 25, so a longer or shorter one would break the alignment.
  for (const char* line : majorShowerMenu) EXPECT_EQ(std::string(line).size(), 32u) << line;
}

}  // namespace
