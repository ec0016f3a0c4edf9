/*
 * Checks one typed text at a time and gives back either the value to store or the phrase of the
 * rule it breaks. Numbers go through a parser that must use up the whole text, then through a
 * range or list test; the locator and the fixed words are trimmed and turned to upper case. The
 * callsign and the identification keep their blanks. An empty phrase is the only sign of success,
 * so each failing return must carry a non-empty one.
 */
#include "tools/setup_par/value_rules.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The parameter screen shows the callsign in ten places and the identification in twelve.
constexpr size_t longestCall = 10;
constexpr size_t longestCwId = 12;
constexpr long long highestSpeed = std::numeric_limits<int16_t>::max();  // kept in 16 bits

// Gives a view into the caller's bytes, so it must not outlive them. Only spaces and tabs go; a CR
// stays and makes the number, word and locator checks fail.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Changes only a to z, whatever the locale; other bytes pass through unchanged.
std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// from_chars takes no leading plus sign; operators may well type one.
std::string_view withoutPlus(std::string_view s) {
  // Takes off a single sign: "++5" becomes "+5", which from_chars then refuses.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return s;
}

// A finite decimal number making up the whole text (blanks around it allowed).
bool parseNumber(std::string_view text, double& value) {
  std::string_view s = withoutPlus(trimBlanks(text));
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars stops at the first character that does not fit, so "2,5" yields 2 with end at the
  // comma, and the end test refuses it. It also reads "inf" and "nan", which isfinite keeps out.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

bool parseWholeNumber(std::string_view text, long long& value) {
  std::string_view s = withoutPlus(trimBlanks(text));
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "2.0" stops at the point and fails; a number too large for long long fails through ec.
  return ec == std::errc() && end == s.data() + s.size();
}

// last must be upper case, because c is folded to upper case before the comparison.
bool isLetterIn(char c, char last) {
  char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  return u >= 'A' && u <= last;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// setup.par has no escape for a double quote, and a line end or Ctrl+Z would end the
// item or the file; other bytes the old PC would show as something else.
bool isWritableInText(char c) { return c >= ' ' && c <= '~' && c != '"'; }

Checked<double> numberWithin(std::string_view text, double lowest, double highest,
                             const char* rule) {
  // Both bounds are allowed values. A NaN would slip through the two comparisons, so this relies
  // on parseNumber having refused it.
  double v = 0;
  if (!parseNumber(text, v) || v < lowest || v > highest) return {0, rule};
  return {v, ""};
}

// The words must be listed in upper case, since the typed text is folded before it is compared: "
// vga " matches "VGA" and is returned as "VGA".
Checked<std::string> oneOf(std::string_view text, std::initializer_list<const char*> words,
                           const char* rule) {
  std::string word = upperCase(trimBlanks(text));
  for (const char* w : words)
    if (word == w) return {word, ""};
  return {"", rule};
}

}  // namespace

Checked<std::string> checkLocator(std::string_view text) {
  constexpr const char* rule =
      "must be six characters: two letters A-R, two digits, two letters A-X (as JO22AB)";
  std::string_view s = trimBlanks(text);
  // The length test comes first and guards the indexing after it. The letter ranges keep the
  // centre on the globe: 18 fields of 20 degrees make 360, and 24 subsquares of 5 minutes make one
  // 2-degree square.
  bool good = s.size() == 6 && isLetterIn(s[0], 'R') && isLetterIn(s[1], 'R') &&
              isDigit(s[2]) && isDigit(s[3]) && isLetterIn(s[4], 'X') && isLetterIn(s[5], 'X');
  if (!good) return {"", rule};
  return {upperCase(s), ""};
}

Checked<double> checkLongitude(std::string_view text) {
  return numberWithin(text, -180, 180, "must be a number from -180 to 180 (degrees, east positive)");
}

Checked<double> checkLatitude(std::string_view text) {
  return numberWithin(text, -90, 90, "must be a number from -90 to 90 (degrees, north positive)");
}

namespace {

Checked<std::string> checkCallText(std::string_view text, size_t longest) {
  // Trimming serves only this test for an all-blank text. The length below counts blanks at the
  // ends too, and they stay in the value; textItem later quotes such a text.
  if (trimBlanks(text).empty()) return {"", "must not be empty"};
  if (text.size() > longest)
    return {"", "must be at most " + std::to_string(longest) + " characters long"};
  for (char c : text)
    if (!isWritableInText(c))
      return {"", "may hold only printable ASCII characters and no double quote"};
  return {upperCase(text), ""};
}

}  // namespace

Checked<std::string> checkCall(std::string_view text) { return checkCallText(text, longestCall); }

Checked<std::string> checkCwId(std::string_view text) { return checkCallText(text, longestCwId); }

Checked<double> checkPeriod(std::string_view text) {
  constexpr const char* rule = "must be 1, 2, 2.5 or 5 (minutes)";
  double v = 0;
  if (!parseNumber(text, v)) return {0, rule};
  // Exact comparison works because all four values have an exact binary form, so "2.50" and "5.0"
  // match as well.
  for (double allowed : {1.0, 2.0, 2.5, 5.0})
    if (v == allowed) return {v, ""};
  return {0, rule};
}

Checked<int> checkSpeed(std::string_view text) {
  long long v = 0;
  // The range test comes before the narrowing to int, so the cast cannot lose digits.
  if (!parseWholeNumber(text, v) || v < 1 || v > highestSpeed)
    return {0, "must be a whole number from 1 to 32767 (letters per minute)"};
  return {int(v), ""};
}

Checked<double> checkCalibration(std::string_view text) {
  constexpr const char* rule = "must be a number above 0 (10.5 is the reference PC)";
  // The upper limit is tested before the cast, as converting a double beyond the float range is
  // undefined. The last test catches tiny values: 1e-50 is above 0 as a double but becomes 0 as a
  // float.
  double v = 0;
  // The program keeps it in single precision: it must stay above 0 and finite there.
  if (!parseNumber(text, v) || !(v > 0 && v <= std::numeric_limits<float>::max()) ||
      !(float(v) > 0))
    return {0, rule};
  return {v, ""};
}

Checked<int> checkComPort(std::string_view text) {
  long long v = 0;
  if (!parseWholeNumber(text, v) || (v != 1 && v != 2))
    return {0, "must be 1 or 2 (the first or the second serial port)"};
  return {int(v), ""};
}

Checked<std::string> checkDisplay(std::string_view text) {
  return oneOf(text, {"VGA", "CGA", "TEXT"}, "must be VGA, CGA or TEXT");
}

Checked<std::string> checkLogSwitch(std::string_view text) {
  return oneOf(text, {"ON", "OFF"}, "must be ON or OFF");
}
