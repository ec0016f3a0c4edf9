/*
 * Checks and normalises a typed locator, turns a locator into coordinates, and supplies a fallback
 * locator from a callsign prefix. Validation leaves its result in g.hisLocator and
 * takeLocatorChars splits a locator into g.locatorChars, while the position and prefix lookups
 * work from their arguments alone.
 */
#include "astro/locator.h"

#include <array>

#include "frame/globals.h"
#include "frame/text_case.h"
#include "platform/speaker.h"

namespace {

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts capitals only, so the text must be upper-cased beforehand, as validateLocator does.
bool hasLocatorForm(const std::string& l) {
  if (l.size() != 6) return false;
  return isLetter(l[0]) && isLetter(l[1]) && isDigit(l[2]) && isDigit(l[3]) && isLetter(l[4]) &&
         isLetter(l[5]);
}

struct PrefixRow {
  std::array<const char*, 11> prefixes;  // unused slots stay null
  const char* locator;
};

// Searched in this order; the first equal prefix wins. "S5" is tested apart, before these.
const PrefixRow prefixLocatorTable[] = {
    {{"S5"}, "JN76MM"},
    {{"CT"}, "IM58XX"},
    {{"DA", "DB", "DC", "DD", "DE", "DF", "DG", "DH", "DJ", "DK", "DL"}, "JO40MM"},
    {{"EA"}, "IN80MM"},
    {{"EI"}, "IO52XX"},
    {{"ES"}, "KO28MM"},
    {{"F", "FB", "FC", "FD", "FE", "FF"}, "JN17MA"},
    {{"G", "GB"}, "IO92MM"},
    {{"GI"}, "IO64TT"},
    {{"GW"}, "IO81MM"},
    {{"GM"}, "IO77MM"},
    {{"HA", "HG"}, "JN97MM"},
    {{"HB"}, "JN47CD"},
    {{"I", "IN", "IK", "IV", "IW"}, "JN54MM"},
    {{"IT"}, "JM77MM"},
    {{"LA"}, "JP41MM"},
    {{"LX"}, "JN29MM"},
    {{"LY"}, "KO15MM"},
    {{"LZ"}, "KN22MM"},
    {{"OE"}, "JN77MM"},
    {{"OH", "OG"}, "KP22MM"},
    {{"OK", "OL"}, "JN79MM"},
    {{"OM"}, "JN98XM"},
    {{"ON"}, "JO20MM"},
    {{"OY"}, "IP61OX"},
    {{"OZ"}, "JO45MM"},
    {{"PA", "PE", "PB"}, "JO22MM"},
    {{"UA", "UK", "UV", "UW"}, "KO96MM"},
    {{"RA", "RK", "RV", "RW"}, "IO59MM"},
    {{"UB", "RB"}, "KN68MM"},
    {{"UC", "RC"}, "KO33MM"},
    {{"UO"}, "KN45MM"},
    {{"SM"}, "JP70MM"},
    {{"SP", "SO"}, "JO92MM"},
    {{"SV"}, "KM25MM"},
    {{"TA"}, "KN50MM"},
    {{"TF"}, "IP14MM"},
    {{"YL"}, "KO26XX"},
    {{"YO"}, "KN25MM"},
    {{"YU"}, "KN03MM"},
    {{"ZA"}, "KN01AA"},
    {{"4N"}, "JN84MM"},
    {{"4X"}, "KM72MM"},
    {{"9A"}, "JN75XM"},
    {{"9H"}, "JM75EA"},
};

}  // namespace

// g.hisLocator is overwritten even when the entry is refused, so callers must go by the return
// value.
bool validateLocator(std::string& entry) {
  g.hisLocator = upperCased(entry);
  entry.clear();
  if (g.hisLocator == g.ownLocator) return false;  // a path of no length; refused silently
  if (g.hisLocator.size() == 4) g.hisLocator += "MM";
  if (hasLocatorForm(g.hisLocator)) return true;
  pc::beep();
  return false;
}

// Characters sit at indices 1 to 6; index 0 is left untouched.
void takeLocatorChars(const std::string& locator) {
  for (size_t i = 0; i < 6; ++i) g.locatorChars[i + 1] = i < locator.size() ? locator.substr(i, 1) : "";
}

// "JO22MM" gives longitude 0 + 4 + 1 + 0.0417 = 5.0417 and latitude 50 + 2 + 0.5 + 0.0208 =
// 52.5208; the last term moves from the sub-square's corner to its centre. A missing character
// counts as 0, so a short text is never read past its end.
LatLon locatorToLatLon(const std::string& l) {
  auto c = [&](size_t i) { return i < l.size() ? int(static_cast<unsigned char>(l[i])) : 0; };
  const int d3 = c(2) - '0';
  const int d4 = c(3) - '0';
  // The two small constants are 1/24 and 1/48 degree as single precision held them.
  const float longitude =
      float(20 * c(0) - 1480 + 2 * d3 + float(c(4) - 65) / 12 + 0.0416666679084301);
  const float latitude =
      float(10 * c(1) - 740 + d4 + float(c(5) - 65) / 24 + 0.02083333395421505);
  return {latitude, longitude};
}

// "G3ABC" gives "G" and "9A1ABC" gives "9A". "S5" needs its own test because its second character
// is a digit and would be cut off.
std::string callPrefixOf(const std::string& call) {
  if (call.substr(0, 2) == "S5") return "S5";
  if (call.size() >= 2 && !isDigit(call[1])) return call.substr(0, 2);
  return call.substr(0, 1);
}

// Compares whole prefixes, so an empty call matches no row and gives nullopt.
std::optional<std::string> defaultLocator(const std::string& call) {
  const std::string prefix = callPrefixOf(call);
  for (const PrefixRow& row : prefixLocatorTable)
    for (const char* p : row.prefixes)
      if (p != nullptr && prefix == p) return std::string(row.locator);
  return std::nullopt;
}
