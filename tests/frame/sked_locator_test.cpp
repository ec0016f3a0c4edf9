// Picking the other station's locator out of a sked's info text.
#include <gtest/gtest.h>

#include <string>

#include "frame/globals.h"
#include "frame/sked_locator.h"

namespace {

struct Case {
  std::string info;
  std::string locator;  // "" when none is to be found
};

const Case cases[] = {
    // found between blanks, after a callsign, before a time
    {"PA0XYZ KP20LE 1200", "KP20LE"},
    // the first six characters
    {"JO22AB sked on 144.370", "JO22AB"},
    {"JO22AB KP20LE", "JO22AB"},  // the first six win over any later one
    // the last six characters, upper-cased
    {"call at kp20le", "KP20LE"},
    {"KP20LE", "KP20LE"},
    // between blanks at the very end of the line
    {"x KP20LE ", "KP20LE"},
    {"sked 144.370 io91wm 5 min", "IO91WM"},
    // the letter O typed for the digit zero is no locator
    {"PA0XYZ KP2OLE 1200", ""},
    // six characters that are not set off by blanks
    {"xKP20LEx and more", ""},
    {"PA0XYZ-KP20LE-1200", ""},
    {"at KP20LEx 1200", ""},  // a blank before is not enough
    {"atKP20LE 1200", ""},    // nor one after
    // lines too short to hold one
    {"", ""},
    {"KP20L", ""},
    {"     ", ""},
    // the pattern letter, letter, digit, digit, letter, letter
    {"K120LE", ""},
    {"KP2XLE", ""},
    {"KP20L1", ""},
};

TEST(LocatorFromSkedLine, FindsTheLocatorOfTheLine) {
  for (const Case& c : cases) {
    SCOPED_TRACE("info \"" + c.info + "\"");
    g = Globals{};
    g.hisLocator = "AA00AA";  // left from an earlier sked
    g.locatorNotFound = c.locator.empty() ? 0 : 1;
    locatorFromSkedLine(c.info);
    EXPECT_EQ(g.hisLocator, c.locator);
    EXPECT_EQ(g.locatorNotFound, c.locator.empty() ? 1 : 0);
    EXPECT_EQ(g.hisLocatorKnown, c.locator.empty() ? 0 : 1);
  }
}

// A line without a locator empties hisLocator but does not take back hisLocatorKnown:
// clearing that flag is the transmit mode's business.
TEST(LocatorFromSkedLine, NotFoundLeavesTheKnownFlagAlone) {
  g = Globals{};
  g.hisLocator = "KP20LE";
  g.hisLocatorKnown = 1;
  locatorFromSkedLine("no locator here");
  EXPECT_EQ(g.hisLocator, "");
  EXPECT_EQ(g.locatorNotFound, 1);
  EXPECT_EQ(g.hisLocatorKnown, 1);
}

}  // namespace
