// Finding skeds: the next sked after the clock, the list's find and its count, and the
// number value of typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"
#include "sked/sked_search.h"
#include "sked/sked_sort.h"

namespace {

// The tests load literal rows into the global sked table and check the functions that search it.
// Slots count from 1, so a result of 0 means that no sked was found. For the next sked, the
// clock's date and time first become a text key, and the table is then scanned against that key.
// The share and number value tests use no table.
struct Sked {
  const char* dateTime;
  const char* call;
  const char* freq;
  int speed;
  const char* str;
  const char* info;
};

// Resetting all of g first keeps skeds of an earlier row out of the next. The receive speed is
// derived, 1000 giving 1200, and the fieldRxsp row of the count test relies on that.
void fillTable(const std::vector<Sked>& skeds) {
  g = Globals{};
  int i = 0;
  for (const Sked& k : skeds) {
    SkedRecord& r = g.skedTable[size_t(++i)];
    r.dateTime = k.dateTime;
    r.call = k.call;
    r.freq = k.freq;
    r.speed = int16_t(k.speed);
    r.rxsp = int16_t(k.speed + 200);
    r.str = k.str;
    r.info = k.info;
  }
  g.skedCount = i;
}

TEST(NextSked, TargetIsMonthDayHourMinuteOfTheClock) {
  // The clock gives month before day. Year and seconds are dropped without rounding, so 23:05:59
  // still gives 2305.
  EXPECT_EQ(nextSkedTarget("08-12-2026", "23:05:59"), "0812.2305");
  EXPECT_EQ(nextSkedTarget("12-31-1996", "00:00:00"), "1231.0000");
}

// Table dates have the day first: "12-08.2300" has the key 0812.2300, which is below the target
// 0812.2305, so slot 2 is taken. Keys hold no year, hence the search doesn't wrap from December to
// January.
TEST(NextSked, FirstSkedInTableOrderNotBehindTheClock) {
  const struct {
    const char* what;
    std::vector<Sked> skeds;
    const char* date;
    const char* time;
    int slot;
  } rows[] = {
      {"23:05 on 12 August: the 23:00 sked is past, the next day's is taken",
       {{"12-08.2300", "A", "100", 1000, "", ""}, {"13-08.0100", "B", "100", 1000, "", ""}},
       "08-12-2026", "23:05:00", 2},
      {"a sked at the very minute is not behind", {{"12-08.2305", "A", "100", 1000, "", ""}},
       "08-12-2026", "23:05:40", 1},
      {"31 December with every sked in January: none",
       {{"02-01.1200", "A", "100", 1000, "", ""}, {"15-01.0000", "B", "100", 1000, "", ""}},
       "12-31-2026", "10:00:00", 0},
      {"table order, not date order: the first one not behind wins",
       {{"20-08.0000", "LATE", "100", 1000, "", ""}, {"14-08.0000", "SOON", "100", 1000, "", ""}},
       "08-12-2026", "12:00:00", 1},
      {"short forms of the date count by their key", {{"1-8.0915", "A", "100", 1000, "", ""},
                                                      {"5,9.0730", "B", "100", 1000, "", ""}},
       "08-02-2026", "00:00:00", 2},
      {"no sked at all", {}, "08-12-2026", "23:05:00", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fillTable(row.skeds);
    EXPECT_EQ(nextSkedSlot(nextSkedTarget(row.date, row.time)), row.slot);
  }
}

// "14" must pass over 144 in slot 1 and reach slot 3, while "XX1AB" fits slots 1 and 3 and the
// lower wins. Empty text finds slot 1 in all three fields, frequency included.
TEST(FindSked, DateAndCallByTheirStartFreqWhole) {
  fillTable({{"12-08.2300", "XX1ABC", "144", 1000, "PER", "KP20LE"},
             {"13-08.0100", "YY2DEF", "432", 800, "GEM", "JO22AB"},
             {"13-08.0300", "XX1ABD", "14", 1500, "PER", ""}});
  const struct {
    int field;
    const char* text;
    int slot;
  } rows[] = {
      {findDateTime, "13-08", 2}, {findDateTime, "13-08.03", 3}, {findDateTime, "14", 0},
      {findCall, "XX1AB", 1},     {findCall, "XX1ABD", 3},       {findCall, "ABC", 0},
      {findFreq, "14", 3},        {findFreq, "1", 0},            {findFreq, "432", 2},
      {findCall, "", 1},          {findFreq, "", 1},             {findDateTime, "", 1},
  };
  for (const auto& row : rows)
    EXPECT_EQ(findSked(row.field, row.text), row.slot) << row.field << " \"" << row.text << "\"";
}

// Speeds compare by value, so "0800" counts the 800 sked, but "PE" doesn't count "PER". Info is
// case-sensitive. Empty text counts all four skeds for info and call, yet none for speed and str.
TEST(CountSkeds, EachFieldMatchesItsOwnWay) {
  fillTable({{"12-08.2300", "XX1ABC", "144", 1000, "PER", "KP20LE good"},
             {"13-08.0100", "YY2DEF", "432", 800, "GEM", "kp20le low"},
             {"13-08.0300", "XX1ABD", "14", 1000, "PE", "KP20LE"},
             {"01-12.0000", "ZZ3GHI", "144", 1200, "GEM", ""}});
  const struct {
    int field;
    const char* text;
    int count;
  } rows[] = {
      {fieldDateTime, "13-0", 2}, {fieldDateTime, "1", 3},   {fieldCall, "XX1", 2},
      {fieldFreq, "144", 2},      {fieldFreq, "14", 1},      {fieldSpeed, "1000", 2},
      {fieldSpeed, "800", 1},     {fieldSpeed, "0800", 1},   {fieldRxsp, "1200", 2},
      {fieldStr, "PE", 1},        {fieldStr, "GEM", 2},      {fieldInfo, "KP20LE", 2},
      {fieldInfo, "kp20le", 1},   {fieldInfo, "", 4},        {fieldCall, "", 4},
      {fieldSpeed, "", 0},        {fieldStr, "", 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(countSkeds(row.field, row.text), row.count) << row.field << " \"" << row.text << "\"";
}

// 29 and 57 of 100 catch a share computed as a binary fraction: 0.29 * 100 falls just below 29 and
// would be cut to 28. A total of 0 must give 0.
TEST(CountSkeds, ShareIsWholePercentRoundedDown) {
  const struct {
    int found, total, percent;
  } rows[] = {{29, 100, 29}, {57, 100, 57}, {2, 3, 66}, {1, 3, 33}, {3, 3, 100},
              {0, 5, 0},     {1, 7, 14},    {399, 400, 99}, {0, 0, 0}};
  for (const auto& row : rows)
    EXPECT_EQ(countShare(row.found, row.total), row.percent) << row.found << " of " << row.total;
}

// Reading stops at the first character that can't continue a decimal number. A bare strtod
// wouldn't do, as it takes "0x10" as 16 and "inf" as infinity.
TEST(NumberValue, ReadsTheNumberAtTheStartOfTheText) {
  const struct {
    const char* text;
    double value;
  } rows[] = {{"1200", 1200}, {" 800", 800}, {"", 0},     {"abc", 0},     {"12ab", 12},
              {"-5", -5},     {"2.5", 2.5},  {".", 0},    {"-", 0},       {"0x10", 0},
              {"inf", 0},     {"0800", 800}};
  for (const auto& row : rows) EXPECT_EQ(numberValue(row.text), row.value) << row.text;
}

}  // namespace
