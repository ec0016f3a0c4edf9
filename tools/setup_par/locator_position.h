// The geographic position of a Maidenhead locator: the centre of its 6-character square.
#pragma once

#include <string_view>

struct GeoPosition {
  double longitudeDeg = 0;  // east positive
  double latitudeDeg = 0;   // north positive
};

// The locator must already be checked (six characters, either case).
GeoPosition centreOfLocator(std::string_view locator);
