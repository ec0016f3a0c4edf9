#include "tools/setup_par/locator_position.h"

#include <cctype>

namespace {

int offsetFrom(char c, char first) {
  return std::toupper(static_cast<unsigned char>(c)) - first;
}

}  // namespace

// Field 20 x 10 degrees, square 2 x 1 degree, subsquare 5 x 2.5 minutes; the centre is
// half a subsquare in from its south-west corner.
GeoPosition centreOfLocator(std::string_view locator) {
  constexpr double subsquareLonDeg = 5.0 / 60;
  constexpr double subsquareLatDeg = 2.5 / 60;
  GeoPosition p;
  p.longitudeDeg = -180 + offsetFrom(locator[0], 'A') * 20 + offsetFrom(locator[2], '0') * 2 +
                   offsetFrom(locator[4], 'A') * subsquareLonDeg + subsquareLonDeg / 2;
  p.latitudeDeg = -90 + offsetFrom(locator[1], 'A') * 10 + offsetFrom(locator[3], '0') +
                  offsetFrom(locator[5], 'A') * subsquareLatDeg + subsquareLatDeg / 2;
  return p;
}
