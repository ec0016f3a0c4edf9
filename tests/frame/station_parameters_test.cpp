// Reading setup.par: the 13 items, the derived values, short and damaged files.
#include <gtest/gtest.h>

#include "frame/globals.h"
#include "frame/numeric.h"
#include "frame/station_parameters.h"
#include "platform/control.h"
#include "scenario.h"

namespace {

int errorOf(const std::string& text) {
  try {
    readStationParametersFrom(text);
  } catch (const pc::DeviceError& e) {
    return e.number;
  }
  return 0;
}

TEST(StationParameters, ReadsTheItemsInOrderAndDerivesValues) {
  g = Globals{};
  StationRecord r;
  r.longitude = "-4.5";
  r.cwId = "\"PA0XYZ/P\"";
  r.screenType = "VGA";
  readStationParametersFrom(r.text());
  EXPECT_EQ(g.ownLocator, "JO22AB");
  EXPECT_FLOAT_EQ(g.ownLongitudeDeg, -4.5f);
  EXPECT_FLOAT_EQ(g.ownLatitudeDeg, 52.0f);
  EXPECT_EQ(g.storedCall, "PA0XYZ");
  EXPECT_EQ(g.storedCwId, "PA0XYZ/P");
  EXPECT_FLOAT_EQ(g.periodMinutes, 2.5f);
  EXPECT_EQ(g.msgSpeedLpm, 1000);
  EXPECT_FLOAT_EQ(g.loopCalibration, 10.5f);
  EXPECT_EQ(g.keyingComNumber, 1);
  EXPECT_EQ(g.screenType, "VGA");
  EXPECT_EQ(g.idSpeedLpm, 60);
  EXPECT_EQ(g.logSwitch, "ON");
  EXPECT_EQ(g.keyingPort, 0x3FC);
  EXPECT_FLOAT_EQ(g.ownLongitudeWestRad, float(4.5 / radToDeg));
  EXPECT_FLOAT_EQ(g.ownLatitudeRad, float(52.0 / radToDeg));
}

TEST(StationParameters, AnyComNumberButOneKeysTheSecondPort) {
  for (const char* com : {"2", "3", "0", "-1"}) {
    StationRecord r;
    r.comNumber = com;
    readStationParametersFrom(r.text());
    EXPECT_EQ(g.keyingPort, 0x2FC) << "com " << com;
  }
}

TEST(StationParameters, CommaSeparatedOnOneLineReadsTheSame) {
  readStationParametersFrom("0,JO22AB,4.5,52,PA0XYZ,-,1,2000,10.5,2,CGA,50,OFF");
  EXPECT_EQ(g.storedCwId, "-");
  EXPECT_EQ(g.msgSpeedLpm, 2000);
  EXPECT_EQ(g.screenType, "CGA");
  EXPECT_EQ(g.logSwitch, "OFF");
}

TEST(StationParameters, ShortOrDamagedFilesAreErrors) {
  StationRecord r;
  std::string full = r.text();
  std::string twelve = full.substr(0, full.rfind("ON\r\n"));
  StationRecord damaged;
  damaged.msgSpeed = "fast";
  StationRecord overflow;
  overflow.msgSpeed = "40000";
  EXPECT_EQ(errorOf(twelve), 62) << "12 items";
  EXPECT_EQ(errorOf(""), 62) << "empty file";
  EXPECT_EQ(errorOf(damaged.text()), 62) << "text where a number belongs";
  EXPECT_EQ(errorOf(overflow.text()), 6) << "a speed beyond the 16-bit range";
  EXPECT_EQ(errorOf(full), 0);
}

TEST(StationParameters, MissingFileIsFileNotFound) {
  Scenario s;
  try {
    readStationParameters();
    FAIL() << "no error";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, 53);
  }
}

}  // namespace
