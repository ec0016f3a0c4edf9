// The tables built into the program: their shapes and the rows the other modes rely on.
#include <gtest/gtest.h>

#include "frame/builtin_tables.h"
#include "frame/globals.h"

namespace {

TEST(BuiltinTables, MajorShowersFillSlotsOneToTwelve) {
  // Starting from fresh globals means an empty slot 0 is the loader's doing and not a leftover of
  // another test.
  g = Globals{};
  loadBuiltinTables();
  EXPECT_TRUE(g.majorShowers[0].name.empty()) << "slot 0 stays empty";
  EXPECT_EQ(g.majorShowers[1].name, "Quatrantids");
  EXPECT_DOUBLE_EQ(g.majorShowers[1].solarLongitude, 279.72);
  // The literal is split because a hex escape takes every hex digit that follows, and the 3 would
  // become part of it.
  EXPECT_EQ(g.majorShowers[1].accuracy, "\xF1" "3 hours");
  EXPECT_EQ(g.majorShowers[7].name, "Perseids");
  EXPECT_EQ(g.majorShowers[7].rate, "95-400");
  EXPECT_EQ(g.majorShowers[12].name, "Ursids");
  EXPECT_EQ(g.majorShowers[12].searchMonth, 12);
  EXPECT_EQ(g.majorShowers[12].searchDay, 22);
  EXPECT_DOUBLE_EQ(g.majorShowers[12].velocity, 34.0);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_FALSE(g.majorShowers[i].name.empty()) << i;
    EXPECT_GE(g.majorShowers[i].searchMonth, 1) << i;
    EXPECT_LE(g.majorShowers[i].searchMonth, 12) << i;
  }
}

TEST(BuiltinTables, MorsePatternsFollowTheIndexRule) {
  loadBuiltinTables();
  // Letters stand at 0 to 25, digits at 26 to 35 and the punctuation at 36 to 40, so '9' is at 26
  // + 9 = 35.
  struct Row {
    int index;
    char ch;
    const char* pattern;
  } rows[] = {{0, 'A', ".-"},      {25, 'Z', "--.."},   {26, '0', "-----"}, {35, '9', "----."},
              {36, '.', ".-.-.-"}, {37, ',', "--..--"}, {38, '/', "-..-."}, {39, '?', "..--.."},
              {40, '-', "-...-"}};  // the hyphen is keyed as the break sign
  for (const Row& r : rows) {
    EXPECT_EQ(g.morseChars[r.index], r.ch) << r.index;
    EXPECT_EQ(g.morseTable[r.index], r.pattern) << r.index;
  }
  for (int i = 0; i <= 40; ++i) {
    // The check for emptiness is needed beside the next one, which an empty pattern would pass.
    EXPECT_FALSE(g.morseTable[i].empty()) << i;
    EXPECT_EQ(g.morseTable[i].find_first_not_of(".-"), std::string::npos) << i;
  }
  for (int letter = 0; letter < 26; ++letter) EXPECT_EQ(g.morseChars[letter], 'A' + letter);
  for (int digit = 0; digit < 10; ++digit) EXPECT_EQ(g.morseChars[26 + digit], '0' + digit);
}

TEST(BuiltinTables, HalfHourTableStartsEmpty) {
  // A value is planted first, so the test fails if loading leaves old entries in place.
  g.halfHourTable[5] = 7;
  loadBuiltinTables();
  for (int16_t v : g.halfHourTable) EXPECT_EQ(v, 0);
}

}  // namespace
