// The locator entry check, the position of a locator and the default locator of a callsign.
#include <gtest/gtest.h>

#include <string>

#include "astro/locator.h"
#include "scenario.h"

namespace {

TEST(ValidateLocator, EntriesAcceptedRefusedAndBeeped) {
  struct Case {
    const char* entry;
    bool valid;
    const char* stored;  // hisLocator afterwards
    int beeps;
  } cases[] = {
      {"jo40", true, "JO40MM", 0},     // four characters are completed with MM
      {"JO40MM", true, "JO40MM", 0},
      {"io91wm", true, "IO91WM", 0},
      {"ZZ99ZZ", true, "ZZ99ZZ", 0},   // the whole alphabet in every letter position
      {"JO40M", false, "JO40M", 1},    // five characters
      {"JO4AMM", false, "JO4AMM", 1},  // a letter where a digit belongs
      {"J040MM", false, "J040MM", 1},  // a digit where a letter belongs
      {"JO40M1", false, "JO40M1", 1},
      {"JO40MMX", false, "JO40MMX", 1},
      {"", false, "", 1},
      {"jo22ab", false, "JO22AB", 0},  // the own locator, in any case: refused without a sound
      {"J@40MM", false, "J@40MM", 1},  // "@" is the code before "A"
      {"JO40M[", false, "JO40M[", 1},  // "[" the one after "Z"
  };
  for (const Case& c : cases) {
    Scenario s;
    g.ownLocator = "JO22AB";
    std::string entry = c.entry;
    bool valid = true;
    EXPECT_EQ(s.run([&] { valid = validateLocator(entry); }), Ending::returned);
    EXPECT_EQ(valid, c.valid) << c.entry;
    EXPECT_EQ(g.hisLocator, c.stored) << c.entry;
    EXPECT_EQ(entry, "") << "the entry is emptied: " << c.entry;
    EXPECT_EQ(s.machine.bells, c.beeps) << c.entry;
  }
}

TEST(ValidateLocator, TheOwnSquareInFourCharactersIsNotTheOwnLocator) {
  // The own locator is compared before the completion, so "JO40" from JO40MM passes here;
  // the path then has no length (see PathAndShower tests).
  Scenario s;
  g.ownLocator = "JO40MM";
  std::string entry = "JO40";
  EXPECT_TRUE(validateLocator(entry));
  EXPECT_EQ(g.hisLocator, "JO40MM");
}

TEST(LocatorToLatLon, CentreOfTheSubSquare) {
  struct Case {
    const char* locator;
    double latitude, longitude;
  } cases[] = {
      {"JO40MM", 50 + 12 / 24.0 + 1 / 48.0, 8 + 12 / 12.0 + 1 / 24.0},
      {"AA00AA", -90 + 1 / 48.0, -180 + 1 / 24.0},
      {"RR99XX", 89 + 23 / 24.0 + 1 / 48.0, 178 + 23 / 12.0 + 1 / 24.0},
      {"JJ00AA", 0 + 1 / 48.0, 0 + 1 / 24.0},
      {"IO91WM", 51 + 12 / 24.0 + 1 / 48.0, -2 + 22 / 12.0 + 1 / 24.0},
  };
  for (const Case& c : cases) {
    const LatLon p = locatorToLatLon(c.locator);
    EXPECT_NEAR(p.latitudeDeg, c.latitude, 3e-5) << c.locator;
    EXPECT_NEAR(p.longitudeDeg, c.longitude, 3e-5) << c.locator;
  }
}

TEST(DefaultLocator, PrefixesAndTheirLocators) {
  struct Case {
    const char* call;
    const char* prefix;
    const char* locator;  // "" for none
  } cases[] = {
      {"DL1ABC", "DL", "JO40MM"}, {"F5XYZ", "F", "JN17MA"},   {"9A2AA", "9A", "JN75XM"},
      {"S51AB", "S5", "JN76MM"},  {"W1AW", "W", ""},          {"K1JT", "K", ""},
      {"DA0A", "DA", "JO40MM"},   {"DK5XY", "DK", "JO40MM"},  {"DO1XX", "DO", ""},
      {"FB1AB", "FB", "JN17MA"},  {"FF1AB", "FF", "JN17MA"},  {"G4ABC", "G", "IO92MM"},
      {"GB2RS", "GB", "IO92MM"},  {"GW4ABC", "GW", "IO81MM"}, {"GI3AB", "GI", "IO64TT"},
      {"GM3AB", "GM", "IO77MM"},  {"I1ABC", "I", "JN54MM"},   {"IW2AB", "IW", "JN54MM"},
      {"IT9AB", "IT", "JM77MM"},  {"OH2AB", "OH", "KP22MM"},  {"OG2AB", "OG", "KP22MM"},
      {"OL5A", "OL", "JN79MM"},   {"OM3AB", "OM", "JN98XM"},  {"OY1A", "OY", "IP61OX"},
      {"PB0A", "PB", "JO22MM"},   {"UW3A", "UW", "KO96MM"},   {"RW3A", "RW", "IO59MM"},
      {"RB5A", "RB", "KN68MM"},   {"RC2A", "RC", "KO33MM"},   {"UO5A", "UO", "KN45MM"},
      {"SO9A", "SO", "JO92MM"},   {"YL2A", "YL", "KO26XX"},   {"ZA1A", "ZA", "KN01AA"},
      {"4N7A", "4N", "JN84MM"},   {"4X4A", "4X", "KM72MM"},   {"9H1A", "9H", "JM75EA"},
      {"HB9AB", "HB", "JN47CD"},  {"CT1AB", "CT", "IM58XX"},  {"EI2A", "EI", "IO52XX"},
      {"TF3A", "TF", "IP14MM"},   {"HG5A", "HG", "JN97MM"},   {"SV1A", "SV", "KM25MM"},
      {"S52AB", "S5", "JN76MM"},  {"S5", "S5", "JN76MM"},     {"SM5AB", "SM", "JP70MM"},
      {"S7AB", "S", ""},          // S followed by another digit: not S5
      {"DLX1", "DL", "JO40MM"},   // the third character is never part of the prefix
      {"D", "D", ""},             {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callPrefixOf(c.call), c.prefix) << c.call;
    const auto locator = defaultLocator(c.call);
    EXPECT_EQ(locator.value_or(""), c.locator) << c.call;
  }
}

}  // namespace
