// The great-circle path: bearing, distance and antenna elevation.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/locator.h"
#include "astro/path.h"
#include "frame/globals.h"

namespace {

// Ten degrees of arc are 1112 km. The elevation there is atan(200 / 1112), 10.20 degrees, less
// 1.24 for the curvature: 8.96, shown as 9.
TEST(GreatCirclePath, BearingDistanceAndElevation) {
  struct Case {
    const char* what;
    float lat1, lon1, lat2, lon2;
    int bearing, distance, elevation;
  } cases[] = {
      {"due east on the equator", 0, 0, 0, 10, 90, 1112, 9},
      {"due west on the equator", 0, 0, 0, -10, 270, 1112, 9},
      {"due north", 0, 0, 10, 0, 0, 1112, 9},
      {"due south: denominator negative, pi added", 50, 0, 40, 0, 180, 1112, 9},
      {"south-east", 10, 0, 0, 10, 135, 1569, 5},
      {"south-west", 10, 0, 0, -10, 225, 1569, 5},
      {"north-west", 0, 10, 10, 0, 315, 1569, 5},
      {"PA to DL", 52.0f, 4.5f, 50.5208333f, 9.0416667f, 116, 356, 29},
      {"2300 km: elevation below zero shown as 0", 0, 0, 0, 20.6844f, 90, 2300, 0},
      {"359.7 degrees is shown as 360", 0, 0, 10, -0.05f, 360, 1112, 9},
      {"359.4 degrees stays 359", 0, 0, 10, -0.1f, 359, 1112, 9},
      {"the antipode: half the earth round, not a path of no length", 0, 0, 0, 180, 90, 20015, 0},
  };
  for (const Case& c : cases) {
    const PathFigures p = greatCirclePath(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_EQ(p.bearingDeg, c.bearing) << c.what;
    EXPECT_EQ(p.bearingDegRounded, c.bearing) << c.what;
    EXPECT_EQ(p.distanceKm, c.distance) << c.what;
    // The 2300 km row comes to -0.32, which rounds to 0 by itself. The antipode comes to about
    // -400, so that row is the one that needs the limit at 0.
    EXPECT_EQ(p.elevationDeg, c.elevation) << c.what;
    EXPECT_GE(p.bearingRad, 0) << c.what;
    // Rounded degrees may reach 360 and are not turned back to 0, but the radians must stay below
    // a full turn.
    EXPECT_LT(p.bearingRad, 2 * 3.1415926) << c.what;
  }
}

// The curvature term is the square of the distance in km divided by a million: 1 degree at 1000
// km, 5.29 at 2300.
TEST(GreatCirclePath, ElevationAtMeteorHeightLessTheCurvature) {
  struct Case {
    float distanceKm;
    double degrees;  // before rounding
  } cases[] = {
      {1000, std::atan(0.2) * 57.29578 - 1},      // 10.31: shown as 10
      {2000, std::atan(0.1) * 57.29578 - 4},      // 1.71
      {2300, std::atan(200 / 2300.0) * 57.29578 - 5.29},  // below zero
      {100, std::atan(2.0) * 57.29578 - 0.01},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(antennaElevationDeg(c.distanceKm), c.degrees, 1e-4) << c.distanceKm;
  EXPECT_EQ(std::floor(antennaElevationDeg(1000) + 0.5), 10);
  // This function returns negative elevations as they are; greatCirclePath is where they become 0.
  EXPECT_LT(antennaElevationDeg(2300), 0);
}

TEST(GreatCirclePath, ElevationsAHairBelowAHalfRoundUpInSinglePrecision) {
  // In double precision these elevations lie 3e-7 or less below the half degree and would
  // be rounded down.
  struct Case {
    float distanceKm;
    int degrees;
  } cases[] = {{914.498291f, 12}, {985.556213f, 11}, {1065.1405f, 10}, {1885.46619f, 3},
               {985.5f, 11}, {985.6f, 10}};  // and either side of one edge
  // The elevation falls with distance and crosses 10.5 near 985.556 km, hence 11 at 985.5 and 10
  // at 985.6. The 0.5 is added in double precision, so the returned value itself must already have
  // reached the half.
  for (const Case& c : cases)
    EXPECT_EQ(std::floor(antennaElevationDeg(c.distanceKm) + 0.5), c.degrees) << c.distanceKm;
}

// Equal coordinates are enough here, no locator is involved. 90 degrees is the limit of atan(200 /
// distance) as the distance goes to 0.
TEST(GreatCirclePath, TheSamePlaceIsAPathOfNoLength) {
  const float places[][2] = {{50.5208333f, 9.0416667f}, {0, 0}, {-33.9f, 151.2f}, {65.2f, -20}};
  for (const auto& p : places) {
    const PathFigures f = greatCirclePath(p[0], p[1], p[0], p[1]);
    EXPECT_EQ(f.distanceKm, 0) << p[0] << "," << p[1];
    EXPECT_EQ(f.bearingRad, 0) << p[0] << "," << p[1];
    EXPECT_EQ(f.bearingDeg, 0) << p[0] << "," << p[1];
    EXPECT_EQ(f.elevationDeg, 90) << p[0] << "," << p[1];
  }
}

TEST(ComputePath, FromTheLocatorCharactersAndTheOwnPosition) {
  g = Globals{};
  // Only the degrees are set; the radian fields stay at their reset values, so correct figures
  // show that computePath works from the degrees.
  g.ownLatitudeDeg = 52.0f;
  g.ownLongitudeDeg = 4.5f;
  takeLocatorChars("JO40MM");
  // The characters are numbered from 1 to 6, not from 0.
  EXPECT_EQ(g.locatorChars[1], "J");
  EXPECT_EQ(g.locatorChars[6], "M");
  computePath();
  EXPECT_EQ(g.pathBearingDeg, 116);
  EXPECT_EQ(g.pathDistanceKm, 356);
  EXPECT_EQ(g.pathElevationDeg, 29);
  // The bearing in radians keeps its fraction: 115.71 degrees here, against 116 in the rounded
  // fields.
  EXPECT_NEAR(g.bearingRad * 57.29578, 115.71, 0.05);
  EXPECT_EQ(g.bearingDegRounded, 116);
}

TEST(ComputePath, TheOwnLocatorInEitherCaseIsAPathOfNoLength) {
  for (const char* own : {"JO40MM", "jo40mm", "Jo40Mm"}) {
    g = Globals{};
    g.ownLocator = own;
    // About 3 km from the centre, so the coordinates differ and the path has no length only
    // because the locators match, whatever the case of the own one.
    g.ownLatitudeDeg = 50.51f;  // off the centre of the sub-square
    g.ownLongitudeDeg = 9.0f;
    takeLocatorChars("JO40MM");
    computePath();
    EXPECT_EQ(g.pathDistanceKm, 0) << own;
    EXPECT_EQ(g.bearingRad, 0) << own;
    EXPECT_EQ(g.pathElevationDeg, 90) << own;
  }
}

}  // namespace
