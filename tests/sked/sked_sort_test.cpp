// Sorting the sked table: the keys of the fields, the gap rule of the Shell sort, and the
// order it leaves skeds in, equal keys included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"
#include "sked/sked_sort.h"

namespace {

// Records built here are loaded into the global table, sorted in place by one field, and read back
// as a list of calls. The sort compares text keys, so the key tests fix the form that makes text
// order agree with value or date order. The gap test matters for the result too, because the gaps
// decide where skeds with equal keys end up.
SkedRecord skedWith(const std::string& dateTime, const std::string& call, int speed, int rxsp = 0) {
  SkedRecord r;
  r.dateTime = dateTime;
  r.call = call;
  r.freq = "144";
  r.speed = int16_t(speed);
  r.rxsp = int16_t(rxsp);
  r.str = "T";
  r.info = call + " info";
  return r;
}

// Vector index 0 goes to slot 1. The reset also empties the slots past the count, which the test
// of moved fields checks.
void fillTable(const std::vector<SkedRecord>& skeds) {
  g = Globals{};
  for (size_t i = 0; i < skeds.size(); ++i) g.skedTable[i + 1] = skeds[i];
  g.skedCount = int(skeds.size());
}

// The call serves as a label here: giving equal keys different calls shows which of the equal
// skeds landed where.
std::vector<std::string> callsInTable() {
  std::vector<std::string> calls;
  for (int i = 1; i <= g.skedCount; ++i) calls.push_back(g.skedTable[size_t(i)].call);
  return calls;
}

// Without the added zero, " 800" would sort after " 1000", since '8' is above '1'. Speed 0 gives "
// 00", so this is one zero put in front, not padding to four digits.
TEST(SkedSortKey, SpeedsAreTextThatSortsByValue) {
  const struct {
    int speed;
    const char* key;
  } rows[] = {{800, " 0800"}, {1000, " 1000"}, {1200, " 1200"}, {100, " 0100"},
              {999, " 0999"}, {9999, " 9999"}, {0, " 00"}};
  for (const auto& row : rows) EXPECT_EQ(speedSortKey(row.speed), row.key) << row.speed;
  EXPECT_LT(speedSortKey(800), speedSortKey(1000));
  EXPECT_LT(speedSortKey(1000), speedSortKey(1200));
}

// The date key swaps day and month and pads both, so "5-3.1200" becomes "0305.1200". Both speeds
// use the same key form.
TEST(SkedSortKey, EachFieldGivesItsOwnKey) {
  SkedRecord r = skedWith("5-3.1200", "XX1ABC", 800, 1500);
  r.freq = "432";
  r.str = "PER";
  r.info = "KP20LE";
  const struct {
    int field;
    const char* key;
  } rows[] = {{fieldDateTime, "0305.1200"}, {fieldCall, "XX1ABC"}, {fieldFreq, "432"},
              {fieldSpeed, " 0800"},        {fieldRxsp, " 1500"},  {fieldStr, "PER"},
              {fieldInfo, "KP20LE"}};
  for (const auto& row : rows) EXPECT_EQ(sortKeyOf(r, row.field), row.key) << row.field;
}

// Halves go to the even neighbour: 5 gives 2.5 and then 2, but 7 gives 3.5 and then 4. Integer
// division would give 3 for 7 and change the order of equal skeds. A count of 1 gives gap 0, so
// there is nothing to compare.
TEST(SkedShellSort, FirstGapIsHalfTheCountRoundedToEven) {
  const struct {
    int count, gap;
  } rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 4}, {9, 4}, {11, 6}, {400, 200}};
  for (const auto& row : rows) EXPECT_EQ(firstShellGap(row.count), row.gap) << row.count;
}

TEST(SkedShellSort, SortsBySpeedAsText) {
  fillTable({skedWith("01-01.0000", "A", 1200), skedWith("01-01.0000", "B", 800),
             skedWith("01-01.0000", "C", 1000), skedWith("01-01.0000", "D", 9999),
             skedWith("01-01.0000", "E", 100)});
  sortSkedTable(fieldSpeed);
  EXPECT_EQ(callsInTable(), (std::vector<std::string>{"E", "B", "C", "A", "D"}));
  EXPECT_EQ(g.skedTable[1].sortKey, " 0100");
  EXPECT_EQ(g.skedTable[1].dateKey, "0101.0000");  // every sked gets its date key too
}

// Equal keys are never exchanged, but a wide gap carries a sked past its equals: the order
// of equal skeds is that of this sort, not of a stable one.
TEST(SkedShellSort, OrderOfEqualKeysFollowsTheGaps) {
  // Trace of the five with equals, X1 Y1 X2 Y2 Y3: at gap 2, Y3 changes places with X2 and then
  // with X1, leaving Y3 Y1 X1 Y2 X2. At gap 1 only X1 and Y2 are exchanged, which gives Y3 Y1 Y2
  // X1 X2.
  const struct {
    const char* what;
    std::vector<SkedRecord> skeds;
    int field;
    std::vector<std::string> order;
  } rows[] = {
      {"one sked stays", {skedWith("12-08.2300", "A", 0)}, fieldDateTime, {"A"}},
      {"three: the gap of 2 moves the last to the front, past its equal",
       {skedWith("02-01.0000", "B", 0), skedWith("01-01.0000", "A1", 0),
        skedWith("01-01.0000", "A2", 0)},
       fieldDateTime, {"A2", "A1", "B"}},
      {"five: gap 2 then 1",
       {skedWith("05-01.0000", "E", 0), skedWith("04-01.0000", "D", 0), skedWith("03-01.0000", "C", 0),
        skedWith("02-01.0000", "B", 0), skedWith("01-01.0000", "A", 0)},
       fieldDateTime, {"A", "B", "C", "D", "E"}},
      {"five with equals: the gap of 2 carries the last to the front",
       {skedWith("02-01.0000", "X1", 0), skedWith("01-01.0000", "Y1", 0), skedWith("02-01.0000", "X2", 0),
        skedWith("01-01.0000", "Y2", 0), skedWith("01-01.0000", "Y3", 0)},
       fieldDateTime, {"Y3", "Y1", "Y2", "X1", "X2"}},
      {"seven: gap 4, 2, 1; dates sort by month before day",
       {skedWith("31-01.0000", "G", 0), skedWith("01-02.0000", "H", 0), skedWith("15-01.2359", "F", 0),
        skedWith("15-01.0000", "E", 0), skedWith("1-8.0915", "I", 0), skedWith("01-01.0000", "A", 0),
        skedWith("12-08.2300", "J", 0)},
       fieldDateTime, {"A", "E", "F", "G", "H", "I", "J"}},
      {"calls as text", {skedWith("", "b", 0), skedWith("", "B", 0), skedWith("", "A", 0)}, fieldCall,
       {"A", "B", "b"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fillTable(row.skeds);
    sortSkedTable(row.field);
    EXPECT_EQ(callsInTable(), row.order);
  }
}

// The two skeds start in the wrong order, so they must be exchanged, and they differ in the fields
// checked, so one left behind would show. The sort key has to travel with its sked, or later
// comparisons would use another sked's key.
TEST(SkedShellSort, ASkedMovesWithAllItsFieldsAndSlotsBeyondStayEmpty) {
  SkedRecord late = skedWith("13-08.0100", "LATE", 1500, 1700);
  late.info = "late info";
  fillTable({late, skedWith("12-08.2300", "EARLY", 1000, 1200)});
  sortSkedTable(fieldDateTime);
  const SkedRecord& second = g.skedTable[2];
  EXPECT_EQ(second.call, "LATE");
  EXPECT_EQ(second.dateTime, "13-08.0100");
  EXPECT_EQ(second.speed, 1500);
  EXPECT_EQ(second.rxsp, 1700);
  EXPECT_EQ(second.info, "late info");
  EXPECT_EQ(second.sortKey, "0813.0100");
  EXPECT_TRUE(g.skedTable[3].dateTime.empty());
}

// Speeds go in as 1400 down to 1001, all of four digits, so text order equals number order and
// slot i must hold 1000 + i. The first gap is 200.
TEST(SkedShellSort, FourHundredSkedsInReverseComeOutInOrder) {
  std::vector<SkedRecord> skeds;
  for (int i = 400; i >= 1; --i) skeds.push_back(skedWith("01-01.0000", "C", i + 1000));
  fillTable(skeds);
  sortSkedTable(fieldSpeed);
  // ASSERT ends the test at the first wrong slot, where EXPECT could report hundreds of them.
  for (int i = 1; i <= 400; ++i) ASSERT_EQ(g.skedTable[size_t(i)].speed, 1000 + i) << i;
}

}  // namespace
