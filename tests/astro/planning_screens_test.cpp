// The planning screens of menu G: the date question and entry, compute and show, the table
// by hour, the summary and its menu, the shower-choice screen and the radiant typed by hand.
#include <gtest/gtest.h>

#include <string>

#include "astro/gradient_screen.h"
#include "astro/radiant.h"
#include "astro/shower_choice.h"
#include "frame/builtin_tables.h"
#include "frame/escape_traps.h"
#include "frame/mode_entries.h"
#include "frame/number_text.h"
#include "frame/station_parameters.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/keytraps.h"
#include "scenario.h"

namespace {

using pc::KeyEvent;
// Cursor keys and Insert have no character of their own, so they are scripted by scan code, where
// letters, digits and Enter go through pc::keyChar, pc::keyEnter or a plain string.
const KeyEvent up = pc::keyExtended(pc::scan::up);
const KeyEvent down = pc::keyExtended(pc::scan::down);
const KeyEvent insertKey = pc::keyExtended(pc::scan::insert);

// A test queues its keys on s.machine first and calls run() last. Where the keys run out while the
// screen still waits for one, the run ends with Ending::scriptEnded, and the assertions then read
// the globals in g and the screen as they stood at that moment. Ending::returned means that
// gradientScreen itself came back.
class Planning : public ::testing::Test {
 protected:
  // The clock takes the month first: "08-12-1996" is 12 August 1996, a day within the window of
  // the shower named PERCEIDS. Tests that expect this shower without typing a date depend on it.
  void SetUp() override { start("08-12-1996", "TEXT"); }
  // The order matters: the station record has to be written before readStationParameters() reads
  // it, and the tables must be loaded before a date can be matched with a shower. Tests that make
  // a Scenario of their own repeat the same sequence.
  void start(const std::string& date, const std::string& screenType) {
    s.machine.setClock(date, "21:00:00");
    s.machine.setIdleLimitSeconds(5);
    StationRecord station;
    station.screenType = screenType;
    s.writeStation(station);
    readStationParameters();
    loadBuiltinTables();
  }
  // The date question accepted, then the locator: the table follows.
  void acceptDateAndLocator(const std::string& locator = "JO40MM") {
    // Each entry waits for its prompt, so the locator can't be swallowed by the date question. Six
    // characters fill the locator field and end it without Enter; a shorter locator passed here
    // would need "\r" at its end.
    s.machine.keyWhenText("DATE OK?", pc::keyChar('y'));
    s.machine.keysWhenText("LOCATOR?", locator);
  }
  // Loop bodies that declare a local Scenario named run hide this method and call run.run(...) on
  // their own object instead.
  Ending run() { return s.run(gradientScreen); }
  static std::string row(int r) { return Scenario::text(r, 1, 80); }
  Scenario s;
};

TEST_F(Planning, OpeningScreen) {
  // No key is queued, so the screen stops at its first question and the opening state can be read
  // untouched.
  EXPECT_EQ(run(), Ending::scriptEnded);
  // The last two arguments are the foreground and background colours: 7 on 1 is the normal text of
  // these screens, and 15 on 1 marks the chosen line of the shower choice.
  EXPECT_SCREEN_TEXT(1, 1, "              GRADIENT & EFFICIENCY FOR MAJOR AND Minor SHOWERS", 7, 1);
  EXPECT_SCREEN_TEXT(2, 1, std::string(80, '\xC4'), 7, 1);
  // The system date 08-12-1996 is shown with the day first, as 12-08-1996.
  EXPECT_SCREEN_TEXT(3, 20, "for today 12-08-1996", 7, 1);
  EXPECT_SCREEN_TEXT(4, 25, " DATE OK?<*/N>", 7, 1);
  EXPECT_EQ(g.selectionMode, showerByDateMode);
}

// A radiant typed by hand holds only until the screen is opened again: the opening takes the
// shower of the date once more.
TEST_F(Planning, OpeningAgainTakesTheShowerOfTheDate) {
  // The state left by a typed radiant is put straight into g. If the opening kept the mode, the
  // heading below would still show the RA,DE name in place of the shower's.
  g.selectionMode = manualRadiantMode;
  g.showerName = "RA,DE=  150, 60";
  g.radiantRA = 150;
  g.radiantDE = 60;
  acceptDateAndLocator();
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.selectionMode, showerByDateMode);
  EXPECT_EQ(g.showerName, "PERCEIDS");
  EXPECT_SCREEN_TEXT(3, 18, " 12 - 8 - 96   PERCEIDS", 7, 1);
}

// Each part of the date ends by itself after its digits or at Enter; a letter starts that
// part again; free text is the kind in force afterwards.
TEST_F(Planning, DateEntryPartsAndTheKindAfterwards) {
  // In "1a0512x26" the letter a drops the 1, so 05 is the day and 12 the month; x restarts a year
  // that is still empty, and 26 fills it. "-1.5/7" splits after two characters each time: "-1" is
  // -1, ".5" is 0.5 and "/7" reads as 0. In "31-\r49" the lone minus, ended by Enter, makes the
  // month 0.
  struct {
    const char* typed;
    int day;
    // The month is a float because an entry such as ".5" is kept as 0.5 rather than rounded or
    // refused.
    float month;
    int year;
  } cases[] = {{"050393", 5, 3, 93},     {"5\r3\r9\r", 5, 3, 9}, {"\r\r\r", 0, 0, 0},
               {"1a0512x26", 5, 12, 26}, {"-1.5/7", -1, 0.5f, 0},  {"31-\r49", 31, 0, 49}};
  for (auto c : cases) {
    Scenario run;
    run.machine.keys(c.typed);
    // A value other than 0 goes in first, so the check for 0 afterwards proves that the entry
    // itself set it.
    g.fieldKind = 3;
    ASSERT_EQ(run.run(planningDateEntry), Ending::returned) << c.typed;
    EXPECT_EQ(g.tableDay, c.day) << c.typed;
    EXPECT_FLOAT_EQ(g.tableMonth, c.month) << c.typed;
    EXPECT_EQ(g.tableYear2, c.year) << c.typed;
    EXPECT_EQ(g.fieldKind, 0) << c.typed;
  }
}

TEST_F(Planning, TodayAcceptedGivesTheTableOfTheDay) {
  acceptDateAndLocator();
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.tableDay, 12);
  EXPECT_FLOAT_EQ(g.tableMonth, 8);
  EXPECT_EQ(g.tableYear2, 96);
  EXPECT_EQ(g.showerName, "PERCEIDS");
  EXPECT_EQ(g.hisLocator, "JO40MM");
  EXPECT_SCREEN_TEXT(3, 18, " 12 - 8 - 96   PERCEIDS", 7, 1);
  // The expected line is built from the same globals and the same number format as the screen, so
  // this checks the layout and not the path calculation. \xF8 is the degree sign in the PC
  // character set.
  EXPECT_SCREEN_TEXT(4, 18,
                     "JO40MM AZ=" + numberPrintText(g.pathBearingDeg) + "\xF8  EL=" +
                         numberPrintText(g.pathElevationDeg) + "\xF8  DISTANCE=" +
                         numberPrintText(g.pathDistanceKm) + "km",
                     7, 1);
  EXPECT_SCREEN_TEXT(7, 1, "              Z    eff.   AZ     EL         Z    eff.    AZ    EL", 7, 1);
  // 1996 is read as 1996: the day count since 1950 of 12 August 1996.
  EXPECT_FLOAT_EQ(g.daysSince1950, float(dayNumber(1996, 8, 12) - 35735));
}

// "" when the text stands at (row, col), else what stands there.
std::string shownAt(int row, int col, const std::string& text) {
  // Only as many cells as the text is long are compared, so anything to the right of it goes
  // unnoticed. On a mismatch the found text is returned, and a failed comparison with "" prints
  // what the screen really holds.
  std::string found = Scenario::text(row, col, int(text.size()));
  return found == text ? "" : found;
}

// Every whole hour at its row and columns, each from its own slot; no half hour shows.
TEST_F(Planning, TableRowsAndColumns) {
  // The three tables get values that can't be confused: slot i holds i, 100 + i and -i. A column
  // filled from the wrong table or the wrong slot therefore shows up at once.
  for (int i = 0; i < 48; ++i) {
    g.halfHourTable[i] = int16_t(i);
    g.azimuthTable[i] = int16_t(100 + i);
    g.elevationTable[i] = int16_t(-i);
  }
  ASSERT_EQ(s.run(showHourTable), Ending::returned);
  // The left half holds hours 0 to 11 and the right half hours 12 to 23. There are two slots to an
  // hour, so the right half begins at slot 24.
  struct Half {
    int firstSlot, hourCol, effCol, azCol, elCol;
  } halves[] = {{0, 14, 20, 26, 33}, {24, 44, 50, 56, 63}};
  for (const Half& h : halves) {
    for (int k = 0; k < 12; ++k) {
      // For k = 3 in the right half the slot is 24 + 6 = 30 and the row is 11: hour 15 stands at
      // column 44, efficiency 30 at 50, azimuth 130 at 56 and elevation -30 at 63.
      int slot = h.firstSlot + 2 * k, r = 8 + k;
      EXPECT_EQ(shownAt(r, h.hourCol, numberPrintText(slot / 2)), "") << "row " << r;
      EXPECT_EQ(shownAt(r, h.effCol, numberPrintText(slot)), "") << "row " << r;
      EXPECT_EQ(shownAt(r, h.azCol, numberPrintText(100 + slot)), "") << "row " << r;
      EXPECT_EQ(shownAt(r, h.elCol, numberPrintText(-slot)), "") << "row " << r;
    }
  }
  for (int r = 8; r <= 19; ++r) {  // no odd slot anywhere: 1, 3, ... 47 and their 101, 103
    // Only the azimuths of the odd slots are searched for. 101 to 147 can come from nowhere else,
    // while a small odd number such as 13 is also an hour of the table.
    for (int odd = 1; odd < 48; odd += 2)
      EXPECT_EQ(row(r).find(" " + std::to_string(100 + odd) + " "), std::string::npos) << r;
  }
  // The twelve hours end at row 19; the row below must be left blank.
  EXPECT_EQ(row(20), std::string(80, ' '));
}

// The best hour is a number of hours in which .5 stands for 30 minutes. The text has four digits
// throughout, with leading zeros: 0.5 gives "0030" and 9 gives "0900".
TEST(PlanningTexts, BestHourTimes) {
  struct {
    float hour;
    const char* text;
  } cases[] = {{13.5f, "1330"}, {0.5f, "0030"}, {0, "0000"}, {9, "0900"}, {23.5f, "2330"}, {10, "1000"}};
  for (auto c : cases) EXPECT_EQ(bestHourText(c.hour), c.text) << c.hour;
}

// The years 2000 to 2049 become 0 to 49, and the others here become the year less 1900. So 2050
// must become 150: the value 50 already means 1950, and fullYear() could not tell the two apart.
TEST(PlanningTexts, YearValueOfTheSystemDate) {
  struct {
    int year;
    int value;
    int readBack;
  } cases[] = {{1996, 96, 1996}, {1950, 50, 1950}, {2000, 0, 2000}, {2026, 26, 2026},
               {2049, 49, 2049}, {2050, 150, 2050}, {2099, 199, 2099}};
  for (auto c : cases) {
    EXPECT_EQ(tableYearOfSystemDate(c.year), c.value) << c.year;
    EXPECT_EQ(fullYear(tableYearOfSystemDate(c.year)), c.readBack) << c.year;
  }
}

// The number at the start of the text counts and the rest is dropped: "1/2" gives 1. Text that
// does not begin with a number, such as "-" or "--3", gives 0 just as an empty entry does, so the
// caller can't distinguish them by value.
TEST(PlanningTexts, EnteredValues) {
  struct {
    const char* text;
    double value;
  } cases[] = {{"", 0}, {"12", 12}, {"-16.5", -16.5}, {"-", 0}, {"1/2", 1}, {".5", 0.5}, {"--3", 0}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(enteredValue(c.text), c.value) << c.text;
}

TEST_F(Planning, SummaryRowsAndTimes) {
  // The summary is drawn from values placed in g, with no computation before it. The two times
  // cover an afternoon half hour and one just after midnight, which needs its leading zeros.
  struct {
    float bestHour;
    const char* time;
  } cases[] = {{13.5f, "1330"}, {0.5f, "0030"}};
  for (auto c : cases) {
    g.showerName = "GEMINIDS";
    g.tableDay = 14;
    g.tableMonth = 12;
    g.tableYear2 = 5;
    g.hisLocator = "KP20LE";
    g.pathBearingDeg = 45;
    g.pathElevationDeg = 3;
    g.pathDistanceKm = 1234;
    g.maxEfficiency = 77;
    g.bestHour = c.bestHour;
    ASSERT_EQ(s.run(showPlanningSummary), Ending::returned);
    EXPECT_SCREEN_TEXT(2, 25, "SHOWER :............ GEMINIDS", 7, 1);
    // The year value 5 is printed as a plain number, not as 05 or 2005. The blank after it belongs
    // to the number format, which puts one blank before a positive number and one after it.
    EXPECT_SCREEN_TEXT(3, 25, "DATE :.............. 14 - 12 - 5 ", 7, 1);
    EXPECT_SCREEN_TEXT(4, 25, "TO LOC :............ KP20LE", 7, 1);
    EXPECT_SCREEN_TEXT(5, 25, "ANTENNA AZIMUTH :... 45 \xF8", 7, 1);
    EXPECT_SCREEN_TEXT(6, 25, "ANTENNA ELEVATION :. 3 \xF8", 7, 1);
    EXPECT_SCREEN_TEXT(7, 25, "DISTANCE :.......... 1234  km", 7, 1);
    EXPECT_SCREEN_TEXT(8, 25, std::string("MAXIMUM EFFICIENCY : 77 %  @ ") + c.time + " UTC", 7, 1);
    EXPECT_SCREEN_TEXT(10, 25, " what next?  ", 7, 1);
    const char* menu[] = {"Graphic display <G>", "Table.......... <T>", "other Locator.. <L>",
                          "other Shower... <S>", "ms Cw transmit. <C>", "Restart........ <R>",
                          "edit skeds......<Insert>"};
    for (int i = 0; i < 7; ++i) EXPECT_SCREEN_TEXT(11 + i, 25, menu[i], 7, 1);
  }
}

TEST_F(Planning, DateQuestionWithNAndTheDateEntry) {
  // The lower-case n declines the date here; other tests send the capital, and both must work.
  s.machine.keyWhenText("DATE OK?", pc::keyChar('n'));
  s.machine.keysWhenText("DATE?", "050393");  // each part ends by itself
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.tableDay, 5);
  EXPECT_FLOAT_EQ(g.tableMonth, 3);
  EXPECT_EQ(g.tableYear2, 93);
  // The "for today" line has to be gone once the date is declined, or it would contradict the date
  // typed below it.
  EXPECT_EQ(Scenario::text(3, 20, 28), std::string(28, ' '));
  // Six digits are typed without separators; the entry screen places the three parts between
  // dashes itself.
  EXPECT_EQ(Scenario::text(4, 24, 27), " DATE? [DD-MM-YY] 05-03-93 ");
  EXPECT_SCREEN_TEXT(6, 25, " SHOWER: Delta Leonids", 7, 1);
  // A date inside a shower's window goes straight on to the locator. The run stops there because
  // no key is queued for that question.
  EXPECT_SCREEN_TEXT(8, 25, " LOCATOR?", 7, 1);
}

// Two typed digits of the year: 00..49 are 2000..2049, 50..99 are 1950..1999.
TEST_F(Planning, TypedTwoDigitYears) {
  struct {
    const char* typed;
    int year;
  } cases[] = {{"05", 2005}, {"49", 2049}, {"50", 1950}, {"93", 1993}, {"00", 2000}};
  for (auto c : cases) {
    Scenario run;
    run.machine.setClock("08-12-1996", "21:00:00");
    run.writeStation();
    readStationParameters();
    loadBuiltinTables();
    run.machine.keyWhenText("DATE OK?", pc::keyChar('N'));
    run.machine.keysWhenText("DATE?", std::string("0503") + c.typed);
    run.machine.keysWhenText("LOCATOR?", "JO40MM");
    EXPECT_EQ(run.run(gradientScreen), Ending::scriptEnded) << c.typed;
    // The century can be seen only in the day count, because the heading repeats the short year
    // value. "05" and "50" must therefore be told apart here.
    EXPECT_FLOAT_EQ(g.daysSince1950, float(dayNumber(c.year, 3, 5) - 35735)) << c.typed;
    // Typed "05" is turned into the number 5 and printed with a blank on either side, so the
    // heading reads " 5 - 3 - 5   Delta Leonids".
    EXPECT_EQ(shownAt(3, 18, " 5 - 3 -" + numberPrintText(enteredValue(c.typed)) + "  Delta Leonids"), "")
        << c.typed;
  }
}

TEST_F(Planning, AGapDateLeadsToTheShowerChoice) {
  s.machine.keyWhenText("DATE OK?", pc::keyChar('N'));
  s.machine.keysWhenText("DATE?", "300996");  // 30 September: no window
  EXPECT_EQ(run(), Ending::scriptEnded);
  // An empty name is how a date without a shower appears in g; the list of major showers then
  // takes the place of the locator question.
  EXPECT_EQ(g.showerName, "");
  EXPECT_SCREEN_TEXT(2, 25, "LIST OF MAJOR SHOWERS AND DATES:", 7, 1);
  EXPECT_SCREEN_TEXT(14, 25, "URSIDS..................17-26,12", 7, 1);
  EXPECT_SCREEN_TEXT(25, 25, "<use \x18\x19 to move, Enter to select>", 7, 1);
  EXPECT_SCREEN_TEXT(19, 23, "  manual RIGHT ASCENSION/DECLINATION", 7, 1);
  EXPECT_SCREEN_TEXT(20, 23, "  small shower list", 7, 1);
  // The mark stands on the bottom choice when the screen opens. The key sequences of the
  // ShowerChoice tests count their steps from there.
  EXPECT_SCREEN_TEXT(21, 23, "> date", 15, 1);
}

TEST_F(Planning, APredictedPeakOpensTheDayAndIsAccepted) {
  // The peak is thirty years away from the clock's date, so a result of 2026 can only come from
  // the peak and not from today.
  g.predictedPeakDay = 12;
  g.predictedPeakMonth = 8;
  g.predictedPeakYear = 126;
  acceptDateAndLocator();
  EXPECT_EQ(run(), Ending::scriptEnded);
  // The value 126 is kept and shown as it is, and only the day count turns it into 1900 + 126 =
  // 2026.
  EXPECT_EQ(g.tableYear2, 126);
  EXPECT_SCREEN_TEXT(3, 18, " 12 - 8 - 126   PERCEIDS", 7, 1);
  EXPECT_FLOAT_EQ(g.daysSince1950, float(dayNumber(2026, 8, 12) - 35735));
}

// A predicted peak's year value is the year less 1900 whatever its size: 30 is 1930, which
// the same two digits typed would make 2030.
TEST_F(Planning, APredictedPeaksYearIsReadFrom1900) {
  struct {
    int yearValue, year;
  } cases[] = {{30, 1930}, {0, 1900}, {49, 1949}, {50, 1950}, {93, 1993}, {126, 2026}, {199, 2099}};
  for (auto c : cases) {
    Scenario run;
    run.machine.setClock("08-12-1996", "21:00:00");
    run.writeStation();
    readStationParameters();
    loadBuiltinTables();
    g.predictedPeakDay = 12;
    g.predictedPeakMonth = 8;
    g.predictedPeakYear = int16_t(c.yearValue);
    run.machine.keyWhenText("DATE OK?", pc::keyChar('y'));
    run.machine.keysWhenText("LOCATOR?", "JO40MM");
    EXPECT_EQ(run.run(gradientScreen), Ending::scriptEnded) << c.year;
    EXPECT_EQ(g.tableYear2, c.yearValue) << c.year;
    // The value 0 must give 1900 here, although "00" typed as a date gives 2000. The source of the
    // year decides the century, not the number alone.
    EXPECT_FLOAT_EQ(g.daysSince1950, float(dayNumber(c.year, 8, 12) - 35735)) << c.year;
  }
}

// The day table of a 1930 peak differs from the one of the same date typed with "30" (2030):
// the radiant's sidereal advance is a century apart. Declining the peak and typing the date
// reads the two digits as 2030 again.
TEST_F(Planning, APeakOf1930AndTheTypedThirty) {
  struct Run {
    const char* answer;
    int year;
    // A copy of the day table is kept for each run, because the next run computes into the same
    // global table.
    decltype(g.azimuthTable) azimuths{};
  } runs[] = {{"y", 1930}, {"n", 2030}};
  // The reference is needed: with a copy of the element the stored azimuths would be lost, and the
  // comparison after the loop would see two empty tables.
  for (Run& r : runs) {
    Scenario run;
    run.machine.setClock("08-12-1996", "21:00:00");
    run.writeStation();
    readStationParameters();
    loadBuiltinTables();
    g.predictedPeakDay = 12;
    g.predictedPeakMonth = 8;
    g.predictedPeakYear = 30;
    run.machine.keyWhenText("DATE OK?", pc::keyChar(r.answer[0]));
    // Only the declined peak leads to the date entry. In the accepted run this text would never
    // appear, and the keys behind it would stay unused.
    if (r.answer[0] == 'n') run.machine.keysWhenText("DATE?", "120830");
    run.machine.keysWhenText("LOCATOR?", "JO40MM");
    run.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));  // the table by hour seen
    EXPECT_EQ(run.run(gradientScreen), Ending::scriptEnded) << r.year;
    // Both runs end with the same value 30 and the same DATE line, so neither shows which century
    // is in force. The day count does.
    EXPECT_EQ(g.tableYear2, 30) << r.year;
    EXPECT_FLOAT_EQ(g.daysSince1950, float(dayNumber(r.year, 8, 12) - 35735)) << r.year;
    EXPECT_SCREEN_TEXT(3, 25, "DATE :.............. 12 - 8 - 30 ", 7, 1);
    r.azimuths = g.azimuthTable;
  }
  EXPECT_NE(runs[0].azimuths, runs[1].azimuths);
}

TEST_F(Planning, APredictedPeaksOpeningLine) {
  g.predictedPeakDay = 17;
  g.predictedPeakMonth = 11;
  g.predictedPeakYear = 93;
  EXPECT_EQ(run(), Ending::scriptEnded);
  // A predicted peak replaces the "for today" text in the same place and is written as numbers
  // without leading zeros.
  EXPECT_SCREEN_TEXT(3, 20, "shower peaks @  17 - 11 - 93 ", 7, 1);
}

// N blanks the whole opening line, whatever the length of the peak's year shown in it.
TEST(PlanningOpeningLine, NBlanksTheWholeLineOfAnyPeak) {
  // The year values have one, two and three digits, so the opening line comes out in different
  // lengths. Blanking a fixed width that suits 93 could leave the tail of 128 or 198 behind.
  struct {
    int day, month, yearValue;
  } cases[] = {{17, 11, 93}, {12, 12, 128}, {31, 12, 198}, {2, 1, 0}};
  for (auto c : cases) {
    Scenario run;
    run.machine.setClock("08-12-1996", "21:00:00");
    run.writeStation();
    readStationParameters();
    loadBuiltinTables();
    g.predictedPeakDay = int16_t(c.day);
    g.predictedPeakMonth = float(c.month);
    g.predictedPeakYear = int16_t(c.yearValue);
    run.machine.keyWhenText("DATE OK?", pc::keyChar('N'));
    EXPECT_EQ(run.run(gradientScreen), Ending::scriptEnded) << c.yearValue;
    // This proves that the date entry was reached, so the blank row below is not simply that of
    // some other screen.
    EXPECT_TRUE(pc::screenContains("DATE? [DD-MM-YY]")) << c.yearValue;
    EXPECT_EQ(Scenario::text(3, 1, 80), std::string(80, ' ')) << c.yearValue;
  }
}

TEST_F(Planning, LocatorPromptRefusals) {
  s.machine.keyWhenText("DATE OK?", pc::keyChar('y'));
  s.machine.keysWhenText("LOCATOR?", "JO22AB");  // the own locator: refused, no beep
  s.machine.key(pc::keyEnter());                  // empty: a beep
  // Lower-case letters are raised to capitals, and a locator of four characters ended by Enter is
  // completed with MM: "jo40" becomes JO40MM.
  s.machine.keys("jo40\r");
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(s.machine.bells, 1);  // the empty entry alone
  EXPECT_EQ(g.hisLocator, "JO40MM");
  EXPECT_SCREEN_TEXT(3, 18, " 12 - 8 - 96   PERCEIDS", 7, 1);
}

TEST(ShowerChoiceKeys, ArrowsStopAtTheEnds) {
  const std::string upKey = pc::extendedCode(pc::scan::up), downKey = pc::extendedCode(pc::scan::down);
  // Modes 19 to 21 run from the top choice to the bottom one. Up lowers the number and down raises
  // it, without wrapping round at either end. The digit 8, Enter and the left arrow leave it
  // alone.
  struct {
    int mode;
    std::string key;
    int next;
  } cases[] = {{21, upKey, 20},   {20, upKey, 19},   {19, upKey, 19},  {19, downKey, 20},
               {20, downKey, 21}, {21, downKey, 21}, {20, "8", 20},    {20, "\r", 20},
               {20, pc::extendedCode(pc::scan::left), 20}};
  for (auto& c : cases) EXPECT_EQ(choiceModeAfterKey(c.mode, c.key), c.next) << c.mode;
}

TEST(ShowerChoiceKeys, RadiantRangesAndNames) {
  // Both ends of both ranges belong to them: 0 and 360 for RA, -90 and 90 for DE. Fractions are
  // allowed, but -0.5 is already below the range of RA.
  struct {
    float ra, de;
    bool ok;
  } cases[] = {{360, -90, true}, {0, 90, true}, {361, 0, false}, {0, -91, false},
               {-0.5f, 0, false}, {150, 60, true}, {333, -16.5f, true}};
  for (auto c : cases) EXPECT_EQ(radiantInRange(c.ra, c.de), c.ok) << c.ra << "," << c.de;
  EXPECT_EQ(manualRadiantName(150, 60), "RA,DE=  150, 60");
  // The sign of a negative number takes the place of the blank before a positive one, so ", 60"
  // becomes ",-16.5" with no gap after the comma.
  EXPECT_EQ(manualRadiantName(333, -16.5f), "RA,DE=  333,-16.5");
  EXPECT_EQ(manualRadiantName(350, 58), "RA,DE=  350, 58");
}

// These tests reuse the fixture's clock and tables. 30 September falls in no shower window, which
// is what brings up the choice screen; a change of the built-in windows that covered this day
// would break them all.
class ShowerChoice : public Planning {
 protected:
  // Into the shower choice through a gap date.
  void toChoice() {
    s.machine.keyWhenText("DATE OK?", pc::keyChar('N'));
    s.machine.keysWhenText("DATE?", "300996");
  }
};

TEST_F(ShowerChoice, ArrowsMoveTheMarkAndStop) {
  toChoice();
  // Only the first key waits for the screen; the ones after it follow in order. From date, one up
  // marks the small shower list and the second marks the manual radiant.
  s.machine.keyWhenText("> date", up);
  s.machine.key(up);
  s.machine.key(up);  // stays on the manual radiant
  s.machine.key(pc::keyChar('x'));  // ignored
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_SCREEN_TEXT(19, 23, "> manual RIGHT ASCENSION/DECLINATION", 15, 1);
  EXPECT_SCREEN_TEXT(20, 23, "  small shower list", 7, 1);
  // The line that loses the mark must be redrawn in the normal colour, with blanks where the mark
  // was.
  EXPECT_SCREEN_TEXT(21, 23, "  date                ", 7, 1);
}

TEST_F(ShowerChoice, DownStaysOnDateAndDateLeadsToTheDateEntry) {
  toChoice();
  // Down on the lowest choice changes nothing, so the Enter that follows still selects date. A
  // mark that wrapped round would open the manual radiant instead.
  s.machine.keyWhenText("> date", down);
  s.machine.key(pc::keyEnter());
  s.machine.keysWhenText("DATE?", "121296");
  s.machine.keysWhenText("LOCATOR?", "JO40MM");
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.showerName, "GEMINIDS");
  EXPECT_SCREEN_TEXT(3, 18, " 12 - 12 - 96   GEMINIDS", 7, 1);
}

TEST_F(ShowerChoice, ManualRadiantOutOfRangeComesBackEmpty) {
  // One value of each pair is out of range and the other is valid, so the limit of RA and that of
  // DE are tested separately.
  struct {
    const char* ra;
    const char* de;
  } cases[] = {{"361\r", "0\r"}, {"0\r", "-91\r"}};
  for (auto c : cases) {
    Scenario run;
    run.machine.setClock("08-12-1996", "21:00:00");
    run.writeStation();
    readStationParameters();
    loadBuiltinTables();
    run.machine.keyWhenText("DATE OK?", pc::keyChar('N'));
    run.machine.keysWhenText("DATE?", "300996");
    run.machine.keyWhenText("> date", up);
    run.machine.key(up);
    run.machine.key(pc::keyEnter());
    run.machine.keysWhenText("RA\xF8?", c.ra);
    run.machine.keysWhenText("DE\xF8?", c.de);
    EXPECT_EQ(run.run(gradientScreen), Ending::scriptEnded) << c.ra << c.de;
    // The keys must all have been used. Otherwise the RA question seen below could be the first
    // one still waiting, rather than the one asked again after the refusal.
    EXPECT_TRUE(run.machine.scriptDone()) << c.ra << c.de;
    const char* help[] = {
        " Enter  RA and DE of desired shower or other celestial object (noise source).",
        " When tracking noise source, put any nearby locator as LOC and",
        " the shower azimuth = antenna bearing ",
        " and shower elevation = antenna elevation, disregard efficiency column.",
        "",
        "   Cassiopeia A          RA=350, DE=58",
        "   Cygnus A (polarised!) RA=299, DE=40",
        "   Taurus A              RA= 83, DE=22",
        "   Cold Sky              RA=150, DE=60",
    };
    // Each help line is compared over the full 80 columns, so remains of the choice screen behind
    // a short line would be found. The fifth line is empty and must be entirely blank.
    for (int i = 0; i < 9; ++i) {
      std::string line = help[i];
      EXPECT_EQ(row(3 + i), line + std::string(80 - line.size(), ' ')) << 3 + i;
      EXPECT_EQ(Scenario::cell(3 + i, 1).fg, 7) << 3 + i;
      EXPECT_EQ(Scenario::cell(3 + i, 1).bg, 1) << 3 + i;
    }
    EXPECT_EQ(Scenario::text(21, 24, 11), "RA\xF8? _     ") << c.ra << c.de;  // asked again, empty
    // The refused DE entry has to vanish too, since DE is asked again only after a new RA.
    EXPECT_EQ(Scenario::text(22, 24, 11), std::string(11, ' ')) << c.ra << c.de;
    EXPECT_FALSE(pc::screenContains("DATE?")) << c.ra << c.de;
  }
}

TEST_F(ShowerChoice, ManualRadiantAtTheEdgesOfItsRange) {
  toChoice();
  s.machine.keyWhenText("> date", up);
  s.machine.key(up);
  s.machine.key(pc::keyEnter());
  // Three characters do not fill the field, so Enter is needed to end the entry; values of five
  // characters end by themselves.
  s.machine.keysWhenText("RA\xF8?", "360\r");
  s.machine.keysWhenText("DE\xF8?", "-90\r");
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.showerName, "RA,DE=  360,-90");
  // Reaching the date question proves that both limits were accepted. After a typed radiant it
  // stands at row 14, below the help text, and not at row 4 as it does after the small shower
  // list.
  EXPECT_EQ(Scenario::text(14, 2, 16), "DATE? [DD-MM-YY]");
}

// Cold Sky on a day of the Perseids window: the typed radiant stays, with its own date.
TEST_F(ShowerChoice, ColdSkyTypedByHand) {
  toChoice();
  s.machine.keyWhenText("> date", up);
  s.machine.key(up);
  s.machine.key(pc::keyEnter());
  s.machine.keysWhenText("RA\xF8?", "150\r");
  s.machine.keysWhenText("DE\xF8?", "60\r");
  // 12 August would select the Perseids if the date chose the shower. The summary must still name
  // the typed radiant.
  s.machine.keysWhenText("DATE?", "120896");
  s.machine.keysWhenText("LOCATOR?", "JO40MM");
  s.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.selectionMode, manualRadiantMode);
  EXPECT_FLOAT_EQ(g.radiantRA, 150);
  EXPECT_FLOAT_EQ(g.radiantDE, 60);
  EXPECT_SCREEN_TEXT(2, 25, "SHOWER :............ RA,DE=  150, 60", 7, 1);
  EXPECT_SCREEN_TEXT(3, 25, "DATE :.............. 12 - 8 - 96 ", 7, 1);
  EXPECT_GT(g.maxEfficiency, 0);  // computed as for a shower
}

TEST_F(ShowerChoice, SmallShowerListShowsBothPages) {
  toChoice();
  s.machine.keyWhenText("> date", up);
  s.machine.key(pc::keyEnter());
  s.machine.keyWhenText("<C> = calculate", pc::keyChar(' '));  // on to page 2
  // Waiting for a text of page 2 makes sure that the second page was really drawn. The 3 then
  // lands in the RA field and is left there unfinished, with the cursor behind it.
  s.machine.keyWhenText("Iota Aquarids N.", pc::keyChar('3'));  // the radiant asked under it
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(shownAt(1, 1, "                         (peak, active,       RA, DE"), "");
  EXPECT_EQ(shownAt(17, 1, "       Coma Berenicids    17,12 (12,12-23,1)  175,+25"), "");
  EXPECT_EQ(shownAt(21, 24, "RA\xF8? 3_"), "");
  EXPECT_FALSE(pc::screenContains("<C> = calculate"));
}

TEST_F(ShowerChoice, CSkipsTheSecondPage) {
  toChoice();
  s.machine.keyWhenText("> date", up);
  s.machine.key(pc::keyEnter());
  s.machine.keyWhenText("<C> = calculate", pc::keyChar('c'));
  s.machine.keysWhenText("RA\xF8?", "3");
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(shownAt(1, 1, " List of smaller showers (peak, active,        RA, DE)"), "");
  EXPECT_EQ(Scenario::text(20, 1, 22), "       <C> = calculate");
  EXPECT_EQ(shownAt(21, 24, "RA\xF8? 3_"), "");
  // With C the first page stays on the screen and the radiant is asked below it, so no shower of
  // page 2 may appear.
  EXPECT_FALSE(pc::screenContains("Iota Aquarids N."));
}

TEST_F(ShowerChoice, SmallShowerListRadiantThenTheDate) {
  toChoice();
  s.machine.keyWhenText("> date", up);
  s.machine.key(pc::keyEnter());
  s.machine.keyWhenText("<C> = calculate", pc::keyChar('c'));
  s.machine.keysWhenText("RA\xF8?", "-5\r");  // out of range: the pages again
  s.machine.keysWhenText("DE\xF8?", "0\r");
  // After a refused radiant the list starts over from its first page, so C has to be pressed a
  // second time before RA is asked.
  s.machine.keyWhenText("<C> = calculate", pc::keyChar('c'));
  s.machine.keysWhenText("RA\xF8?", "333.1");  // five characters fill the field
  s.machine.keysWhenText("DE\xF8?", "-16.5");
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.selectionMode, smallShowerListMode);
  EXPECT_EQ(g.showerName, "RA,DE=  333.1,-16.5");
  EXPECT_SCREEN_TEXT(1, 25, "RA= 333.1 , DE=-16.5 ", 7, 1);
  EXPECT_SCREEN_TEXT(4, 24, " DATE? [DD-MM-YY]", 7, 1);
  EXPECT_EQ(Scenario::text(21, 24, 4), "    ");  // a cleared screen
}

TEST_F(ShowerChoice, SmallShowerListRadiantIsNotReplacedByTheDate) {
  toChoice();
  s.machine.keyWhenText("> date", up);
  s.machine.key(pc::keyEnter());
  s.machine.keyWhenText("<C> = calculate", pc::keyChar('c'));
  s.machine.keysWhenText("RA\xF8?", "46\r");
  s.machine.keysWhenText("DE\xF8?", "57\r");
  s.machine.keysWhenText("DATE?", "120896");  // in the Perseids' window
  EXPECT_EQ(run(), Ending::scriptEnded);
  // The line that names the shower found for a date shows the typed radiant here, although
  // PERCEIDS would fit the day.
  EXPECT_SCREEN_TEXT(6, 25, " SHOWER: RA,DE=  46, 57", 7, 1);
}

// The summary's menu, key by key, from a finished day table.
class SummaryMenu : public Planning {
 protected:
  void toSummary() {
    acceptDateAndLocator();
    // "DISTANCE=" stands in the table's heading, and one key there opens the summary. This holds
    // for the "TEXT" station of the fixture; with "VGA" the chart comes first and needs a key of
    // its own.
    s.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));
  }
};

TEST_F(SummaryMenu, LAsksForAnotherLocator) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('l'));
  s.machine.keysWhenText("LOCATOR?", "KP20LE");
  // The new locator is part of the awaited text, so the key is given only to the recomputed table
  // and not to one for JO40MM.
  s.machine.keyWhenText("KP20LE AZ=", pc::keyChar(' '));
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.hisLocator, "KP20LE");
  EXPECT_SCREEN_TEXT(4, 25, "TO LOC :............ KP20LE", 7, 1);
  EXPECT_SCREEN_TEXT(2, 25, "SHOWER :............ PERCEIDS", 7, 1);
}

TEST_F(SummaryMenu, SOpensTheShowerChoiceWithNoShower) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('S'));
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_EQ(g.showerName, "");
  // Leaving for another shower clears the old result as well as the name.
  EXPECT_EQ(g.maxEfficiency, 0);
  EXPECT_SCREEN_TEXT(21, 23, "> date", 15, 1);
}

TEST_F(SummaryMenu, RReturnsInBlack) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('r'));
  // R is the key that leaves gradientScreen, so the run ends with a return and not with the end of
  // the script.
  EXPECT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(pc::screenModel().fg, 0);
  EXPECT_EQ(pc::screenModel().bg, 0);
}

TEST_F(SummaryMenu, COpensTheContactModeThroughItsParameterScreen) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('c'));
  s.machine.keyWhenText("STARTING PARAMETER", pc::keyEnter());
  // The x is not an offered answer to the start question; it lets the script finish there, with
  // the contact mode already open.
  s.machine.keyWhenText("DO I START? (Y/*)", pc::keyChar('x'));
  EXPECT_EQ(run(), Ending::scriptEnded);
  // The texts waited for belong to the parameter screen and the start question, so a script used
  // to its end proves that both were shown.
  EXPECT_TRUE(s.machine.scriptDone()) << s.scriptEndReason;
  EXPECT_EQ(g.runState, -2);
}

TEST_F(SummaryMenu, TShowsTheTableThenTheSummary) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('t'));
  s.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));  // only the table shows it so
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone()) << s.scriptEndReason;
  EXPECT_SCREEN_TEXT(10, 25, " what next?  ", 7, 1);
}

TEST_F(SummaryMenu, GShowsTheChartThenTheSequence) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('g'));
  // On a "TEXT" station the chart is drawn with characters. It is followed by the table and then
  // the summary, so two keys are needed to come back.
  s.machine.keyWhenText("COMPUTED TRAIL EFFICIENCY", pc::keyChar(' '));  // the text chart
  s.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone()) << s.scriptEndReason;
  EXPECT_SCREEN_TEXT(2, 25, "SHOWER :............ PERCEIDS", 7, 1);
}

TEST_F(SummaryMenu, AnyOtherKeyShowsTheTableAgain) {
  toSummary();
  s.machine.keyWhenText("what next?", pc::keyChar('z'));
  // No key is queued after z, so the run stops on the redrawn table before the summary can return.
  EXPECT_EQ(run(), Ending::scriptEnded);
  EXPECT_SCREEN_TEXT(7, 1, "              Z    eff.   AZ     EL         Z    eff.    AZ    EL", 7, 1);
}

TEST_F(SummaryMenu, InsertWithoutTheEditorStaysOnTheSummary) {
  // An empty entry stands for a sked editor that is not present. Insert must then do nothing, and
  // the r that follows without waiting for a text must still be read by the summary's menu.
  modeEntries.runSkedEditor = nullptr;
  toSummary();
  s.machine.keyWhenText("what next?", insertKey);
  s.machine.key(pc::keyChar('r'));
  EXPECT_EQ(run(), Ending::returned) << s.scriptEndReason;
}

// The editor runs with the function keys and Escape held off, then the sequence follows.
int editorRuns = 0;
bool trapsOffInEditor = false;
// The mode entry takes a function without arguments, so what the probe sees is handed to the test
// through the two globals above.
void probeEditor() {
  ++editorRuns;
  trapsOffInEditor = pc::keyTrapState(firstEscapeTrap) == pc::TrapState::off &&
                     pc::keyTrapState(lastEscapeTrap) == pc::TrapState::off &&
                     pc::keyTrapState(pc::firstFunctionKeyTrap) == pc::TrapState::off;
  pc::screenMode(pc::ScreenMode::text80);
}

TEST_F(SummaryMenu, InsertOpensTheSkedEditorWithTheTrapsOff) {
  // The counter outlives a single test, so it is set back before the run.
  editorRuns = 0;
  modeEntries.runSkedEditor = probeEditor;
  defineEscapeTraps();
  // The traps must be on before the run; otherwise finding them off inside the editor would prove
  // nothing about the summary's handling of them.
  pc::setFunctionKeyTraps(pc::TrapState::on);
  toSummary();
  s.machine.keyWhenText("what next?", insertKey);
  s.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));
  s.machine.keyWhenText("what next?", pc::keyChar('r'));
  EXPECT_EQ(run(), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(editorRuns, 1);
  EXPECT_TRUE(trapsOffInEditor);
  // Holding the traps off is limited to the editor: after it both groups have to be on again, or
  // Escape and the function keys would stay dead in the screens that follow.
  EXPECT_EQ(pc::keyTrapState(firstEscapeTrap), pc::TrapState::on);
  EXPECT_EQ(pc::keyTrapState(pc::lastFunctionKeyTrap), pc::TrapState::on);
}

}  // namespace

namespace {

// With "VGA" every planning screen is on the 640 x 350 screen over the stars, with its
// frames drawn and its texts in the text grid.
class PlanningOnVga : public ::testing::Test {
 protected:
  // The answers to the date and locator questions are queued here already, so the keys a test adds
  // come after them and begin with the chart.
  void SetUp() override {
    s.machine.setClock("08-12-1996", "21:00:00");
    s.machine.setIdleLimitSeconds(5);
    StationRecord station;
    station.screenType = "VGA";
    s.writeStation(station);
    readStationParameters();
    loadBuiltinTables();
    s.machine.keyWhenText("DATE OK?", pc::keyChar('y'));
    s.machine.keysWhenText("LOCATOR?", "JO40MM");
  }
  Scenario s;
};

TEST_F(PlanningOnVga, TheChartComesFirst) {
  EXPECT_EQ(s.run(gradientScreen), Ending::scriptEnded);
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::ega640x350);
  EXPECT_TRUE(pc::screenContains("COMPUTED TRAIL EFFICIENCY")) << Scenario::screenDump();
}

TEST_F(PlanningOnVga, TheTableInItsFrame) {
  // The chart takes one key before the table appears, a step that the text station does not have.
  s.machine.keyWhenText("COMPUTED TRAIL EFFICIENCY", pc::keyChar(' '));
  EXPECT_EQ(s.run(gradientScreen), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone()) << s.scriptEndReason;
  EXPECT_EQ(Scenario::text(3, 18, 23), " 12 - 8 - 96   PERCEIDS");
  EXPECT_EQ(Scenario::cell(3, 18).fg, 7);
  // The first four points are the corners of the frame. With 25 rows on 350 lines a text row is 14
  // high, so y = 98 lies directly below the headings of row 7, and x = 315 is halfway between 90
  // and 540, on the line that parts the two halves.
  for (auto [x, y] : {std::pair{90, 82}, {540, 267}, {90, 267}, {540, 82}, {200, 98}, {315, 200}})
    EXPECT_EQ(pc::pointColour(x, y), 7) << x << "," << y;
}

TEST_F(PlanningOnVga, TheSummaryInItsBox) {
  s.machine.keyWhenText("COMPUTED TRAIL EFFICIENCY", pc::keyChar(' '));
  s.machine.keyWhenText("DISTANCE=", pc::keyChar(' '));
  EXPECT_EQ(s.run(gradientScreen), Ending::scriptEnded);
  EXPECT_TRUE(s.machine.scriptDone()) << s.scriptEndReason;
  EXPECT_EQ(Scenario::text(2, 25, 29), "SHOWER :............ PERCEIDS");
  EXPECT_EQ(Scenario::cell(2, 25).fg, 7);
  // The box runs from (180, 10) to (500, 115); the other two points lie on its top and left edges.
  // Rows 2 to 8 of the text cover y = 14 to 111, so the summary's values fit inside while the menu
  // stands below.
  for (auto [x, y] : {std::pair{180, 10}, {500, 115}, {300, 10}, {180, 60}})
    EXPECT_EQ(pc::pointColour(x, y), 7) << x << "," << y;
}

}  // namespace
