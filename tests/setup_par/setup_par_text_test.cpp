// The written file: 13 items in order, CR LF line ends, quotes only where the reader needs
// them; and every file read back through the program's own reader gives exactly the values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/globals.h"
#include "frame/station_parameters.h"
#include "platform/files.h"
#include "tools/setup_par/locator_position.h"
#include "tools/setup_par/setup_fields.h"
#include "tools/setup_par/setup_par_text.h"

namespace {

FieldTexts textsOf(const std::vector<std::pair<Field, std::string>>& given) {
  FieldTexts t;
  for (const auto& [field, text] : given) givenText(t, field) = text;
  return t;
}

StationSetup built(const std::vector<std::pair<Field, std::string>>& given) {
  BuiltSetup b = buildSetup(textsOf(given));
  EXPECT_EQ(b.error, "");
  return b.setup;
}

TEST(SetupParText, ThirteenItemsInOrderEachEndedByCrLf) {
  StationSetup s = built({{Field::locator, "jo22ab"}, {Field::longitude, "4.5"},
                          {Field::latitude, "-52.25"}, {Field::call, "pa0xyz"},
                          {Field::cwId, "pa0xyz/p"}, {Field::period, "2.5"},
                          {Field::messageSpeed, "1000"}, {Field::calibration, "12.75"},
                          {Field::comPort, "2"}, {Field::display, "vga"},
                          {Field::idSpeed, "60"}, {Field::logSwitch, "off"}});
  EXPECT_EQ(setupParText(s),
            "0\r\nJO22AB\r\n4.5\r\n-52.25\r\nPA0XYZ\r\nPA0XYZ/P\r\n2.5\r\n1000\r\n12.75\r\n"
            "2\r\nVGA\r\n60\r\nOFF\r\n");
}

TEST(SetupParText, QuotesOnlyWhereThePlainFormWouldReadBackOtherwise) {
  const std::pair<std::string, std::string> cases[] = {
      {"PA0XYZ", "PA0XYZ"},
      {"-", "-"},
      {"PA0 XYZ", "PA0 XYZ"},      // a blank inside is kept by the plain form
      {"PA0,XYZ", "\"PA0,XYZ\""},  // a comma would end the item
      {" PA0XYZ", "\" PA0XYZ\""},  // leading blanks are skipped
      {"PA0XYZ ", "\"PA0XYZ \""},  // trailing blanks are dropped
      {"\tPA0", "\"\tPA0\""},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(textItem(text), written) << "[" << text << "]";
    pc::ItemReader in = pc::itemReaderFromText(textItem(text) + "\r\n");
    EXPECT_EQ(pc::readTextItem(in), text) << "[" << text << "]";
  }
}

// The values velkora holds after reading a file, in its own types.
struct ReadValues {
  std::string locator;
  float longitudeDeg;
  float latitudeDeg;
  std::string call;
  std::string cwId;
  float periodMinutes;
  int messageSpeedLpm;
  float loopCalibration;
  int comNumber;
  std::string display;
  int idSpeedLpm;
  std::string logSwitch;
};

struct ReadBackCase {
  const char* name;
  std::vector<std::pair<Field, std::string>> given;
  ReadValues expected;
};

float centreLongitude(const char* locator) { return float(centreOfLocator(locator).longitudeDeg); }
float centreLatitude(const char* locator) { return float(centreOfLocator(locator).latitudeDeg); }

TEST(SetupParText, ReadsBackThroughTheProgramsReaderToExactlyTheValues) {
  const ReadBackCase cases[] = {
      {"demo station, position from the locator",
       {{Field::locator, "JO22AB"}, {Field::call, "PA0XYZ"}, {Field::cwId, "PA0XYZ"},
        {Field::period, "2.5"}, {Field::messageSpeed, "1000"}, {Field::idSpeed, "60"},
        {Field::display, "TEXT"}, {Field::logSwitch, "ON"}},
       {"JO22AB", centreLongitude("JO22AB"), centreLatitude("JO22AB"), "PA0XYZ", "PA0XYZ", 2.5f,
        1000, 10.5f, 1, "TEXT", 60, "ON"}},
      {"west and south, lower case typed",
       {{Field::locator, "gf05tj"}, {Field::call, "lu1abc"}, {Field::cwId, "-"},
        {Field::period, "1"}, {Field::messageSpeed, "32767"}, {Field::idSpeed, "1"},
        {Field::calibration, "0.25"}, {Field::comPort, "2"}, {Field::display, "cga"},
        {Field::logSwitch, "off"}},
       {"GF05TJ", centreLongitude("GF05TJ"), centreLatitude("GF05TJ"), "LU1ABC", "-", 1.0f,
        32767, 0.25f, 2, "CGA", 1, "OFF"}},
      {"position given, limits of the ranges",
       {{Field::locator, "RR99XX"}, {Field::longitude, "180"}, {Field::latitude, "-90"},
        {Field::call, "W1AW"}, {Field::period, "5"}, {Field::messageSpeed, "1"},
        {Field::idSpeed, "32767"}, {Field::display, "VGA"}},
       {"RR99XX", 180.0f, -90.0f, "W1AW", "-", 5.0f, 1, 10.5f, 1, "VGA", 32767, "ON"}},
      {"fractions that decimals cannot hold exactly",
       {{Field::locator, "QF56OD"}, {Field::longitude, "151.2083333"},
        {Field::latitude, "-33.8541667"}, {Field::call, "VK3AB"}, {Field::period, "2"},
        {Field::messageSpeed, "2000"}, {Field::idSpeed, "100"}, {Field::calibration, "3.1"}},
       {"QF56OD", 151.2083333f, -33.8541667f, "VK3AB", "-", 2.0f, 2000, 3.1f, 1, "TEXT", 100,
        "ON"}},
      {"texts that need quotes",
       {{Field::locator, "JO22AB"}, {Field::call, " PA0,XYZ"}, {Field::cwId, "PA0XYZ "},
        {Field::period, "2.5"}, {Field::messageSpeed, "1000"}, {Field::idSpeed, "60"}},
       {"JO22AB", centreLongitude("JO22AB"), centreLatitude("JO22AB"), " PA0,XYZ", "PA0XYZ ",
        2.5f, 1000, 10.5f, 1, "TEXT", 60, "ON"}},
  };
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = setupParText(built(c.given));
    SCOPED_TRACE(text);
    g = Globals{};
    readStationParametersFrom(text);
    const ReadValues& e = c.expected;
    EXPECT_EQ(g.ownLocator, e.locator);
    EXPECT_EQ(g.ownLongitudeDeg, e.longitudeDeg);
    EXPECT_EQ(g.ownLatitudeDeg, e.latitudeDeg);
    EXPECT_EQ(g.storedCall, e.call);
    EXPECT_EQ(g.storedCwId, e.cwId);
    EXPECT_EQ(g.periodMinutes, e.periodMinutes);
    EXPECT_EQ(g.msgSpeedLpm, e.messageSpeedLpm);
    EXPECT_EQ(g.loopCalibration, e.loopCalibration);
    EXPECT_EQ(g.keyingComNumber, e.comNumber);
    EXPECT_EQ(g.screenType, e.display);
    EXPECT_EQ(g.idSpeedLpm, e.idSpeedLpm);
    EXPECT_EQ(g.logSwitch, e.logSwitch);
  }
}

// Every subsquare centre of the grid, and more: the written number reads back through the
// program's number reader to the same single-precision value.
TEST(SetupParText, EveryPositionReadsBackToTheSameSinglePrecisionValue) {
  for (int step = 0; step <= 18 * 10 * 24 * 2; ++step) {
    for (double value : {-180 + step / 48.0, -90 + step / 96.0, step * 0.001, -step * 1.7e-7}) {
      std::string written = realItem(value);
      pc::ItemReader in = pc::itemReaderFromText(written + "\r\n");
      ASSERT_EQ(float(pc::readNumberItem(in)), float(value)) << written;
      ASSERT_EQ(written.find_first_of("eE"), std::string::npos) << written;
    }
  }
}

}  // namespace
