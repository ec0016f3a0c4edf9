#include "frame/sked_locator.h"

#include "frame/globals.h"
#include "frame/text_case.h"

namespace {

constexpr size_t locatorLength = 6;

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letter, letter, digit, digit, letter, letter; the candidate is already upper-cased.
bool looksLikeLocator(const std::string& c) {
  return isLetter(c[0]) && isLetter(c[1]) && isDigit(c[2]) && isDigit(c[3]) && isLetter(c[4]) &&
         isLetter(c[5]);
}

bool tryCandidate(const std::string& info, size_t from) {
  const std::string candidate = upperCased(info.substr(from, locatorLength));
  if (!looksLikeLocator(candidate)) return false;
  g.hisLocator = candidate;
  g.locatorNotFound = 0;
  g.hisLocatorKnown = 1;
  return true;
}

bool findLocator(const std::string& info) {
  if (info.size() < locatorLength) return false;
  if (tryCandidate(info, 0)) return true;
  if (tryCandidate(info, info.size() - locatorLength)) return true;
  // Six characters with a blank on each side: the blanks at (0-based) i and i + 7.
  for (size_t i = 0; i + locatorLength < info.size(); ++i) {
    const size_t after = i + locatorLength + 1;
    if (after < info.size() && info[i] == ' ' && info[after] == ' ' && tryCandidate(info, i + 1))
      return true;
  }
  return false;
}

}  // namespace

void locatorFromSkedLine(const std::string& info) {
  if (findLocator(info)) return;
  g.locatorNotFound = 1;
  g.hisLocator.clear();
}
