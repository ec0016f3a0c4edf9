/*
 * Sorts the sked table in place. sortSkedTable gives each sked its key as text, then runs
 * shellPass over ever smaller gaps; since the last gap is 1, neighbours are in order at the end.
 */
#include "sked/sked_sort.h"

#include <cmath>
#include <utility>

#include "sked/sked_file.h"

std::string speedSortKey(int speed) {
  constexpr int fourDigits = 1000;
  if (speed < fourDigits) return " 0" + std::to_string(speed);
  return " " + std::to_string(speed);
}

std::string sortKeyOf(const SkedRecord& sked, int field) {
  switch (field) {
    case fieldDateTime:
      return dateKeyOf(sked.dateTime);
    case fieldCall:
      return sked.call;
    case fieldFreq:
      return sked.freq;
    case fieldSpeed:
      return speedSortKey(sked.speed);
    case fieldRxsp:
      return speedSortKey(sked.rxsp);
    case fieldStr:
      return sked.str;
    case fieldInfo:
      return sked.info;
    default:
      return "";
  }
}

int firstShellGap(int count) {
  return int(std::nearbyint(count / 2.0));  // the default rounding takes a half to even
}

namespace {

// One pass over start, start + gap, ... ; the number of exchanges it made.
int shellPass(int start, int gap, int count) {
  // The bound keeps i + gap within the count. One pass carries a high key far up but a low key
  // only one gap down, so the caller repeats it until nothing is exchanged.
  int exchanges = 0;
  for (int i = start; i <= count - gap; i += gap) {
    SkedRecord& here = g.skedTable[size_t(i)];
    SkedRecord& there = g.skedTable[size_t(i + gap)];
    if (there.sortKey < here.sortKey) {
      std::swap(here, there);
      ++exchanges;
    }
  }
  return exchanges;
}

}  // namespace

int sortSkedTable(int field) {
  const int count = g.skedCount;
  for (int i = 1; i <= count; ++i) {
    SkedRecord& s = g.skedTable[size_t(i)];
    computeDateKey(i);
    s.sortKey = sortKeyOf(s, field);
  }
  int exchanges = 0;
  // A count of 0 or 1 gives gap 0 and no pass. Keys 3, 1, 2 start with gap 2, which gives 2, 1, 3;
  // gap 1 then gives 1, 2, 3, after two exchanges.
  for (int gap = firstShellGap(count); gap > 0; gap /= 2) {
    for (int start = 1; start <= gap; ++start) {
      int made = 0;
      do {
        made = shellPass(start, gap, count);
        exchanges += made;
      } while (made > 0);
    }
  }
  return exchanges;
}
