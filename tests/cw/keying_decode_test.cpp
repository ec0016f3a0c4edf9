// The trace decoder on traces made by hand: the text, the stretches, the unit estimate and
// the reports of elements off their nominal lengths.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/keying_decode/keying_decode.h"

namespace {

using keying_decode::LineChange;

// Keys a text of dots, dashes and gaps by hand: "." and "-" marks of 1 and 3 units, and
// after each mark a space of `gaps[i]` units.
class HandKeyer {
 public:
  // Time is kept as a double and cut to whole microseconds only when a change is stored, so the
  // rounding of one element does not add to the next.
  explicit HandKeyer(double unitMicros, int64_t start = 1'000'000) : unit_(unitMicros), t_(start) {}
  HandKeyer& mark(double units) {
    changes.push_back({int64_t(t_), 1, 3});
    t_ += units * unit_;
    changes.push_back({int64_t(t_), 1, 0});
    return *this;
  }
  // Only moves the clock. A space after the last mark leaves nothing in `changes`, so the decoder
  // never sees it.
  HandKeyer& space(double units) {
    t_ += units * unit_;
    return *this;
  }
  // A letter of a pattern with element gaps of one unit, then `gapAfter` units of space.
  HandKeyer& letter(const std::string& pattern, double gapAfter) {
    // The last mark is followed by `gapAfter` in place of the one-unit element gap, not on top of
    // it. An empty pattern adds no time at all.
    for (size_t i = 0; i < pattern.size(); ++i) {
      mark(pattern[i] == '.' ? 1 : 3);
      space(i + 1 < pattern.size() ? 1 : gapAfter);
    }
    return *this;
  }
  std::vector<LineChange> changes;

 private:
  double unit_;
  double t_;
};

// Only the message speed is set; the identification speed stays unset, so a test that needs both
// adds it itself.
keying_decode::Options thousandLpm() {
  keying_decode::Options o;
  o.message = keying_decode::messageSpeed(1000);
  return o;
}

TEST(TraceFile, ReadsItsLinesAndRefusesOthers) {
  // The CR LF ending and the blank line must both be passed over: four lines give three changes.
  std::istringstream good("1000 COM1 DTR=0 RTS=0\r\n2000 COM1 DTR=1 RTS=1\n\n8000 COM2 DTR=0 RTS=1\n");
  std::string error;
  auto changes = keying_decode::readTrace(good, &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[1].micros, 2000);
  // DTR is bit 0 and RTS bit 1, so both on is 3, and RTS alone in the COM2 line is 2.
  EXPECT_EQ(changes[1].lines, 3);
  EXPECT_EQ(changes[2].comNumber, 2);
  EXPECT_EQ(changes[2].lines, 2);

  for (const char* bad : {"1000 COM1 DTR=2 RTS=0\n", "1000 COM1 DTR=1\n", "x COM1 DTR=1 RTS=1\n",
                          "1000 COM1 DTR=1 RTS=1 extra\n"}) {
    std::istringstream in(std::string("5 COM1 DTR=0 RTS=0\n") + bad);
    error.clear();
    EXPECT_TRUE(keying_decode::readTrace(in, &error).empty()) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << bad << ": " << error;
  }
}

TEST(Speeds, AreTheDelaysOfTheProgramInCounts) {
  // A delay of n lasts floor(n) + 1 counts. At 1000 lpm the unit is 97, so a dot takes 98 counts
  // and a dash 291 + 1 = 292. A letter gap is the 98 of the element gap plus floor(1.5 * 97) + 1 =
  // 146 or floor(1.7 * 97) + 1 = 165.
  auto m = keying_decode::messageSpeed(1000);
  const double count = 1e6 / keying_decode::defaultCountRate;
  EXPECT_NEAR(m.unitMicros, 97 * count, 1e-6);
  EXPECT_NEAR(m.dotMicros, 6000, 1e-6);  // 98 counts
  EXPECT_NEAR(m.dashMicros, 292 * count, 1e-6);
  ASSERT_EQ(m.letterGapMicros.size(), 2u);
  EXPECT_NEAR(m.letterGapMicros[0], (98 + 146) * count, 1e-6);  // 1.5 units after input
  EXPECT_NEAR(m.letterGapMicros[1], (98 + 165) * count, 1e-6);
  auto id = keying_decode::identificationSpeed(60);
  // The same rule on a unit of 1624: the dot is 1625, the letter gap adds 2 * 1624 + 1 = 3249 and
  // the word gap a further 3 * 1624 + 1 = 4873.
  EXPECT_NEAR(id.dotMicros, 1625 * count, 1e-6);
  EXPECT_NEAR(id.letterGapMicros[0], (1625 + 3249) * count, 1e-6);
  EXPECT_NEAR(id.wordGapMicros[0], (1625 + 3249 + 4873) * count, 1e-6);
  auto doubled = keying_decode::messageSpeed(1000, 21);
  EXPECT_NEAR(doubled.unitMicros, 2 * m.unitMicros, 1e-6);
}

TEST(Decode, ReadsLettersAndWordsBack) {
  HandKeyer k(5940);  // 97 counts
  // The 5.7 units after the third letter are what puts the space between "PAR" and "IS"; 2.7 units
  // only part letters.
  k.letter(".--.", 2.7).letter(".-", 2.7).letter(".-.", 5.7).letter("..", 2.7).letter("...", 2.7);
  auto stretches = keying_decode::decode(k.changes, thousandLpm());
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].text, "PAR IS");
  EXPECT_FALSE(stretches[0].openingPulse);
  EXPECT_EQ(stretches[0].startMicros, 1'000'000);
}

TEST(Decode, RepeatedWritesOfTheSameLinesAreNoChange) {
  HandKeyer k(5940);
  k.letter(".", 2.7);
  auto changes = k.changes;
  // The repeated key-down falls 100 microseconds into a dot of 5940, so the list stays in time
  // order. Taken as a real change it would cut the dot short or start a second one.
  changes.insert(changes.begin() + 1, {changes[0].micros + 100, 1, 3});  // down again
  changes.push_back({changes.back().micros + 200, 1, 0});                // up again
  auto stretches = keying_decode::decode(changes, thousandLpm());
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].text, "E");
}

TEST(Decode, ElementsOffTheirLengthAreReported) {
  struct Row {
    double dotUnits, elementGapUnits, letterGapUnits;
    const char* reported;  // "" for none
  } rows[] = {
      {1.0, 1.0, 2.7, ""},
      {1.3, 1.0, 2.7, "dot"},
      {1.0, 1.35, 2.7, "element gap"},
      {1.0, 1.0, 3.4, "letter gap"},
      {1.0, 1.0, 2.5, ""},  // the letter gap after served input
  };
  for (const auto& r : rows) {
    HandKeyer k(5940);
    // Every row keys ".-" and ".", so the text stays "AE" while one length at a time is stretched.
    // An element can be off nominal and still be read as the right symbol.
    k.mark(r.dotUnits).space(r.elementGapUnits).mark(3).space(r.letterGapUnits).mark(1);
    auto stretches = keying_decode::decode(k.changes, thousandLpm());
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].text, "AE") << r.reported;
    if (*r.reported == '\0') {
      // The streamed part runs only when the expectation fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(stretches[0].offNominal.empty()) << stretches[0].offNominal.front().what;
    } else {
      ASSERT_EQ(stretches[0].offNominal.size(), 1u) << r.reported;
      EXPECT_EQ(stretches[0].offNominal[0].what, r.reported);
    }
  }
}

TEST(Decode, AKeyLeftDownIsReported) {
  HandKeyer k(5940);
  k.letter(".", 2.7);
  auto changes = k.changes;
  // 16000 microseconds are about 2.7 units, a proper letter gap. The gap thus raises no report of
  // its own, and the missing key-up is the only one.
  changes.push_back({changes.back().micros + 16000, 1, 3});
  auto stretches = keying_decode::decode(changes, thousandLpm());
  ASSERT_EQ(stretches.size(), 1u);
  ASSERT_EQ(stretches[0].offNominal.size(), 1u);
  EXPECT_EQ(stretches[0].offNominal[0].what, "key down at end");
}

TEST(Decode, LongSpacesOrPeriodsSplitTheStretches) {
  HandKeyer k(5940);
  // The divisions turn 60 seconds and half a second into units; both come on top of the 2.7 units
  // the letter already left.
  k.letter("-", 2.7).space(60e6 / 5940).letter("--", 2.7).space(0.5e6 / 5940).letter("---", 2.7);
  auto byGap = keying_decode::decode(k.changes, thousandLpm());
  ASSERT_EQ(byGap.size(), 2u);
  EXPECT_EQ(byGap[0].text, "T");
  EXPECT_EQ(byGap[1].text, "M O");  // half a second is a word gap, not a new period

  auto options = thousandLpm();
  // Each mark makes two changes: T fills 0 and 1, M fills 2 to 5, so O begins at index 6. Another
  // letter before it would shift this index.
  int64_t third = k.changes[6].micros;  // the first mark of the O
  // The periods meet exactly at the first mark of the O, which must fall to the period that starts
  // there. With periods given, the minute between T and M no longer splits and reads as a word
  // gap.
  options.periods = {{0, third}, {third, third + 60'000'000}};
  auto byPeriod = keying_decode::decode(k.changes, options);
  ASSERT_EQ(byPeriod.size(), 2u);
  EXPECT_EQ(byPeriod[0].text, "T M");
  EXPECT_EQ(byPeriod[1].text, "O");
}

TEST(Decode, ASpeedChangeSeparatesTheIdentificationFromTheMessage) {
  auto options = thousandLpm();
  options.identification = keying_decode::identificationSpeed(60);
  const double idUnit = options.identification->unitMicros;
  const double msgUnit = options.message->unitMicros;
  // Opening pulse, the pause, "DE" at 60 lpm, then "EE" at 1000 lpm.
  std::vector<LineChange> c;
  double t = 5'000'000;
  // Moves `t` past the mark and its space, so the calls below must stay in keying order.
  auto mark = [&](double micros, double spaceAfter) {
    c.push_back({int64_t(t), 1, 3});
    t += micros;
    c.push_back({int64_t(t), 1, 0});
    t += spaceAfter;
  };
  // About one count of key-down, then a pause of nearly 3000 counts. The pulse must set
  // `openingPulse` and start the stretch, yet add no letter to the text.
  mark(61, 183'000);
  mark(3 * idUnit, idUnit);
  mark(idUnit, idUnit);
  mark(idUnit, 3 * idUnit);
  // This gap is still in identification units, though the next mark is at message speed. The
  // identification unit is more than 16 message units, so its dot is far longer than a message
  // dash, and the change shows as " | ".
  mark(idUnit, 3 * idUnit);
  mark(msgUnit, 2.7 * msgUnit);
  mark(msgUnit, 2.7 * msgUnit);
  auto stretches = keying_decode::decode(c, options);
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_TRUE(stretches[0].openingPulse);
  EXPECT_EQ(stretches[0].text, "DE | EE");
  EXPECT_EQ(stretches[0].startMicros, 5'000'000);
}

TEST(Decode, EstimatesTheUnitWhenNoSpeedIsGiven) {
  // The units span a factor of more than 30, so no fixed threshold in microseconds could read all
  // three.
  for (double unit : {600.0, 5940.0, 20000.0}) {
    HandKeyer k(unit);
    // The pulse is a hundredth of a unit, 6 microseconds at the shortest unit. It must not be
    // taken for the dot when the unit is estimated.
    k.mark(0.01).space(30);  // an opening pulse and its pause
    k.letter("-.-.", 2.7).letter("--.-", 5.7).letter("-", 2.7).letter("...", 2.7);
    auto stretches = keying_decode::decode(k.changes, keying_decode::Options{});
    ASSERT_EQ(stretches.size(), 1u) << unit;
    EXPECT_TRUE(stretches[0].openingPulse) << unit;
    EXPECT_EQ(stretches[0].text, "CQ TS") << unit;
  }
}

TEST(Decode, ReadsOnlyTheChosenPort) {
  HandKeyer one(5940);
  one.letter("-", 2.7);
  // Starting 100 microseconds later makes the two ports overlap: the dash on port 1 spans nearly
  // all of the two dots on port 2.
  HandKeyer two(5940, 1'000'100);
  two.letter("..", 2.7);
  std::vector<LineChange> both = one.changes;
  // HandKeyer writes port 1 into every change, so the second keyer's changes are renumbered here.
  for (auto c : two.changes) both.push_back({c.micros, 2, c.lines});
  // Appending left port 2's early changes behind port 1's later ones; sorting restores the time
  // order of a real trace.
  std::sort(both.begin(), both.end(), [](auto& a, auto& b) { return a.micros < b.micros; });
  auto options = thousandLpm();
  options.comNumber = 2;
  auto stretches = keying_decode::decode(both, options);
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].text, "I");
}

}  // namespace
