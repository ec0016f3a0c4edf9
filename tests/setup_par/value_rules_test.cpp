// The rule of every value, good and bad texts on both sides of each limit, and the
// one-line message that names the option and its rule.
#include <gtest/gtest.h>

#include <string>

#include "tools/setup_par/setup_fields.h"

namespace {

struct RuleCase {
  Field field;
  std::string text;
  bool good;
};

std::ostream& operator<<(std::ostream& os, const RuleCase& c) {
  return os << fieldInfo(c.field).option << " \"" << c.text << "\"";
}

const RuleCase ruleCases[] = {
    {Field::locator, "JO22AB", true},
    {Field::locator, "jo22ab", true},
    {Field::locator, "AA00AA", true},
    {Field::locator, "RR99XX", true},
    {Field::locator, "SA00AA", false},   // field letters stop at R
    {Field::locator, "AS00AA", false},
    {Field::locator, "JO22YA", false},   // subsquare letters stop at X
    {Field::locator, "JO22AY", false},
    {Field::locator, "JOA2AB", false},
    {Field::locator, "JO2BAB", false},
    {Field::locator, "JO22A1", false},
    {Field::locator, "JO22", false},     // the four-character form is not enough here
    {Field::locator, "JO22ABC", false},
    {Field::locator, "", false},
    {Field::longitude, "-180", true},
    {Field::longitude, "180", true},
    {Field::longitude, "+4.5", true},
    {Field::longitude, "180.001", false},
    {Field::longitude, "-180.5", false},
    {Field::longitude, "4.5E", false},
    {Field::longitude, "nan", false},
    {Field::longitude, "inf", false},
    {Field::longitude, "", false},
    {Field::latitude, "90", true},
    {Field::latitude, "-90", true},
    {Field::latitude, "90.01", false},
    {Field::latitude, "-91", false},
    {Field::call, "PA0XYZ", true},
    {Field::call, "K", true},
    {Field::call, "PA0XYZ/MM1", true},     // 10 characters, the room on the parameter screen
    {Field::call, "PA0XYZ/MM12", false},   // 11
    {Field::call, "PA0,XYZ", true},        // written in quotes
    {Field::call, " PA0XYZ", true},
    {Field::call, "", false},
    {Field::call, "   ", false},
    {Field::call, "PA0\"XYZ", false},
    {Field::call, "PA0\nXYZ", false},
    {Field::call, "PA0\rXYZ", false},
    {Field::call, "PA0\x1AXYZ", false},    // Ctrl+Z ends a DOS text file
    {Field::call, "PA0\xC3\xA9", false},
    {Field::cwId, "-", true},
    {Field::cwId, "PA0XYZ/P/MM1", true},
    {Field::cwId, "PA0XYZ/P/MM12", false},
    {Field::cwId, "", false},
    {Field::cwId, "\"", false},
    {Field::period, "1", true},
    {Field::period, "2", true},
    {Field::period, "2.5", true},
    {Field::period, "2.50", true},
    {Field::period, "5", true},
    {Field::period, "3", false},
    {Field::period, "0", false},
    {Field::period, "2.4", false},
    {Field::period, "-1", false},
    {Field::period, "", false},
    {Field::messageSpeed, "1", true},
    {Field::messageSpeed, "32767", true},
    {Field::messageSpeed, "0", false},
    {Field::messageSpeed, "32768", false},
    {Field::messageSpeed, "-5", false},
    {Field::messageSpeed, "12.5", false},
    {Field::messageSpeed, "99999999999999999999", false},
    {Field::messageSpeed, "fast", false},
    {Field::idSpeed, "1", true},
    {Field::idSpeed, "32767", true},
    {Field::idSpeed, "0", false},
    {Field::idSpeed, "32768", false},
    {Field::calibration, "10.5", true},
    {Field::calibration, "0.001", true},
    {Field::calibration, "0", false},
    {Field::calibration, "-1", false},
    {Field::calibration, "1e50", false},   // beyond single precision
    {Field::calibration, "1e-50", false},  // 0 in single precision
    {Field::comPort, "1", true},
    {Field::comPort, "2", true},
    {Field::comPort, "0", false},
    {Field::comPort, "3", false},
    {Field::display, "VGA", true},
    {Field::display, "cga", true},
    {Field::display, "Text", true},
    {Field::display, "EGA", false},
    {Field::display, "", false},
    {Field::logSwitch, "ON", true},
    {Field::logSwitch, "off", true},
    {Field::logSwitch, "YES", false},
    {Field::logSwitch, "", false},
};

TEST(SetupParRules, EachValueIsCheckedAgainstItsRule) {
  for (const RuleCase& c : ruleCases) {
    StationSetup setup;
    std::string broken = applyField(setup, c.field, c.text);
    EXPECT_EQ(broken.empty(), c.good) << c << " gave \"" << broken << "\"";
  }
}

// The given texts of a good station; a case changes one of them.
FieldTexts goodTexts() {
  FieldTexts t;
  givenText(t, Field::locator) = "JO22AB";
  givenText(t, Field::call) = "PA0XYZ";
  givenText(t, Field::period) = "2.5";
  givenText(t, Field::messageSpeed) = "1000";
  givenText(t, Field::idSpeed) = "60";
  return t;
}

struct MessageCase {
  Field field;
  std::optional<std::string> text;
  std::string message;
};

TEST(SetupParRules, TheFirstBadOrMissingValueIsNamedWithItsRule) {
  const MessageCase cases[] = {
      {Field::period, "3", "--period must be 1, 2, 2.5 or 5 (minutes), not \"3\""},
      {Field::locator, "JO22", "--locator must be six characters: two letters A-R, two digits, "
                               "two letters A-X (as JO22AB), not \"JO22\""},
      {Field::messageSpeed, "0", "--speed must be a whole number from 1 to 32767 "
                                 "(letters per minute), not \"0\""},
      {Field::idSpeed, "40000", "--id-speed must be a whole number from 1 to 32767 "
                                "(letters per minute), not \"40000\""},
      {Field::latitude, "95", "--latitude must be a number from -90 to 90 "
                              "(degrees, north positive), not \"95\""},
      {Field::cwId, "A\nB", "--cw-id may hold only printable ASCII characters and no double "
                            "quote, not \"A\\x0aB\""},
      {Field::call, std::nullopt,
       "--call is needed (own callsign, at most 10 characters; see --help)"},
      {Field::period, std::nullopt,
       "--period is needed (transmit/receive period: 1, 2, 2.5 or 5 minutes; see --help)"},
  };
  for (const MessageCase& c : cases) {
    FieldTexts texts = goodTexts();
    givenText(texts, c.field) = c.text;
    EXPECT_EQ(buildSetup(texts).error, c.message) << fieldInfo(c.field).option;
  }
}

TEST(SetupParRules, DefaultsFillWhatTheOperatorLeavesOut) {
  BuiltSetup built = buildSetup(goodTexts());
  ASSERT_EQ(built.error, "");
  EXPECT_EQ(built.setup.cwId, "-");
  EXPECT_EQ(built.setup.loopCalibration, 10.5);
  EXPECT_EQ(built.setup.comPort, 1);
  EXPECT_EQ(built.setup.display, "TEXT");
  EXPECT_EQ(built.setup.logSwitch, "ON");
}

}  // namespace
