// The own position taken from the locator when none is given: the centre of the
// 6-character square, east and north positive.
#include <gtest/gtest.h>

#include <string>

#include "tools/setup_par/locator_position.h"

namespace {

struct CentreCase {
  std::string locator;
  double longitudeDeg;
  double latitudeDeg;
};

TEST(SetupParLocator, PositionIsTheCentreOfTheSquare) {
  // Worked by hand: field 20 x 10 degrees, square 2 x 1, subsquare 5' x 2.5'.
  const CentreCase cases[] = {
      {"JO22AB", 4.0416667, 52.0625},        // 4 + 2.5'         52 + 2.5' + 1.25'
      {"jo22ab", 4.0416667, 52.0625},
      {"JO22MM", 5.0416667, 52.5208333},
      {"AA00AA", -179.9583333, -89.9791667}, // south-west corner of the grid
      {"RR99XX", 179.9583333, 89.9791667},   // north-east corner
      {"FN31PR", -72.7083333, 41.7291667},   // west and north
      {"GF05TJ", -58.375, -34.6041667},      // west and south
      {"QF56OD", 151.2083333, -33.8541667},  // east and south
      {"JJ00AA", 0.0416667, 0.0208333},      // just east and north of 0, 0
      {"II99XX", -0.0416667, -0.0208333},    // just west and south of 0, 0
  };
  for (const CentreCase& c : cases) {
    GeoPosition p = centreOfLocator(c.locator);
    EXPECT_NEAR(p.longitudeDeg, c.longitudeDeg, 1e-6) << c.locator;
    EXPECT_NEAR(p.latitudeDeg, c.latitudeDeg, 1e-6) << c.locator;
  }
}

}  // namespace
