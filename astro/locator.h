// The other station's Maidenhead locator: the entry check, the position of a locator, and
// the default locator a callsign prefix gives when no locator is known.
#pragma once

#include <optional>
#include <string>

// Upper-cases the entry into g.hisLocator (a 4-character entry completed with "MM"), empties
// the entry and tells whether it is a locator: letters A..Z at positions 1, 2, 5, 6, digits at
// 3 and 4. The own locator is refused without a sound; any other refusal beeps once.
bool validateLocator(std::string& entry);

// g.locatorChars[1..6] <- the characters of the locator (empty beyond its end).
void takeLocatorChars(const std::string& locator);

struct LatLon {
  float latitudeDeg;   // north positive
  float longitudeDeg;  // east positive
};
// The centre of the sub-square of a 6-character locator (no check of its characters).
LatLon locatorToLatLon(const std::string& locator);

// The prefix a callsign is looked up by: "S5", or the first character, or the first two when
// the second is not a digit.
std::string callPrefixOf(const std::string& call);
// The default locator of a callsign's prefix; none for a prefix outside the table.
std::optional<std::string> defaultLocator(const std::string& call);
