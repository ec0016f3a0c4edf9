// The showers the planning knows besides the major-shower table of the peak prediction: the
// date windows that choose the shower active on a day, and the two lists of texts the
// shower-choice screen shows. Each is used unchanged; names and radiants differ between them
// where the old data differ.
#pragma once

#include <array>
#include <cstdint>

// One date window: the shower active on the days it covers, its radiant at the peak in
// degrees, the radiant's drift in degrees per day and the date of the peak.
struct DateWindow {
  bool (*holds)(int day, double month);
  const char* showerName;
  float radiantRA;
  float radiantDE;
  int16_t peakDay;
  int16_t peakMonth;
  float raDriftPerDay;
  float deDriftPerDay;
};

inline constexpr int dateWindowCount = 24;
// Tested in order; the first window that holds wins.
extern const std::array<DateWindow, dateWindowCount> dateWindowTable;

// The first window holding for the day gives showerName, radiantRA, radiantDE, peakDay,
// peakMonth, raDriftPerDay and deDriftPerDay; a day no window holds leaves all seven as they
// were (empty, the shower of an earlier date, or a manual radiant).
void selectShowerByDate(int day, double month);

// "LIST OF MAJOR SHOWERS AND DATES:" and its twelve lines, printed from row 2 at column 25.
inline constexpr int majorShowerMenuLines = 13;
extern const std::array<const char*, majorShowerMenuLines> majorShowerMenu;

// The two pages of smaller showers (peak, active period, radiant), each printed line after
// line from the top of a cleared screen; the empty text is an empty line.
inline constexpr int smallShowerPage1Lines = 20;
inline constexpr int smallShowerPage2Lines = 17;
extern const std::array<const char*, smallShowerPage1Lines> smallShowerListPage1;
extern const std::array<const char*, smallShowerPage2Lines> smallShowerListPage2;
