/*
 * Answers questions about slots 1 to g.skedCount: which sked comes next after the clock, which one
 * a text finds, and how many match it. Slots count from 1, so 0 is free to mean "none". The
 * searches run in table order, and what "first" means therefore depends on the last sort.
 */
#include "sked/sked_search.h"

#include <cstdlib>

#include "frame/globals.h"
#include "sked/sked_file.h"
#include "sked/sked_sort.h"

namespace {

// compare stops at the end of a shorter text, which then does not match. An empty start matches
// every text.
bool beginsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// Characters `length` from position `first` (counted from 1), as far as the text goes.
std::string part(const std::string& text, size_t first, size_t length) {
  if (first - 1 >= text.size()) return "";
  return text.substr(first - 1, length);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The speeds are compared as numbers, so "0800" matches 800 while "800.5" matches no sked.
bool matchesForCount(const SkedRecord& s, int field, const std::string& text) {
  switch (field) {
    case fieldDateTime:
      return beginsWith(s.dateTime, text);
    case fieldCall:
      return beginsWith(s.call, text);
    case fieldFreq:
      return s.freq == text;
    case fieldSpeed:
      return s.speed == numberValue(text);
    case fieldRxsp:
      return s.rxsp == numberValue(text);
    case fieldStr:
      return s.str == text;
    case fieldInfo:
      return beginsWith(s.info, text);
    default:
      return false;
  }
}

}  // namespace

// "08-12-1993" and "01:30:45" give "0812.0130"; the seconds are dropped, so a sked of the current
// minute is still not below the target.
std::string nextSkedTarget(const std::string& mmddyyyy, const std::string& hhmmss) {
  return part(mmddyyyy, 1, 2) + part(mmddyyyy, 4, 2) + "." + part(hhmmss, 1, 2) +
         part(hhmmss, 4, 2);
}

int nextSkedSlot(const std::string& target) {
  // All keys are set before the search, which returns early and would leave those of later slots
  // as they were.
  for (int i = 1; i <= g.skedCount; ++i) computeDateKey(i);
  for (int i = 1; i <= g.skedCount; ++i)
    if (!(g.skedTable[size_t(i)].dateKey < target)) return i;
  return 0;
}

// A findField other than the date-time or the call is taken as the freq.
int findSked(int findField, const std::string& text) {
  if (g.skedCount < 1) return 0;
  if (text.empty()) return 1;
  for (int i = 1; i <= g.skedCount; ++i) {
    const SkedRecord& s = g.skedTable[size_t(i)];
    const bool found = findField == findDateTime ? beginsWith(s.dateTime, text)
                       : findField == findCall   ? beginsWith(s.call, text)
                                                 : s.freq == text;
    if (found) return i;
  }
  return 0;
}

int countSkeds(int field, const std::string& text) {
  int found = 0;
  for (int i = 1; i <= g.skedCount; ++i)
    if (matchesForCount(g.skedTable[size_t(i)], field, text)) ++found;
  return found;
}

int countShare(int found, int total) {
  // In whole numbers: a floating-point quotient times 100 can fall just below the whole
  // percent (29 of 100).
  return total > 0 ? int(long(found) * 100 / total) : 0;
}

// Only the characters scanned here reach strtod, which by itself would also read exponents: "1e3"
// gives 1, and " 12.5x" gives 12.5.
double numberValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
  }
  const std::string number = text.substr(start, i - start);
  return std::strtod(number.c_str(), nullptr);  // "", "-" and "." give 0
}
