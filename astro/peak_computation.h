// The moment each major shower peaks in a given year: the Sun's longitude is interpolated
// over six days around the catalogue's search date until it reaches the shower's (the
// catalogue's equinox-1950 longitude carried forward by the precession).
#pragma once

#include <cstdint>
#include <string>

#include "frame/globals.h"

// Years the prediction accepts, four digits.
inline constexpr int firstPredictionYear = 1900;
inline constexpr int lastPredictionYear = 2099;
bool predictionYearAccepted(double year);

// Julian day of the catalogue's search date (month, day) in `year`.
double searchStartJulianDay(double year, double month, int day);

// The Sun's apparent longitude in degrees at Julian day `julianDay`, from the mean longitude
// and mean anomaly at the epoch J2000 given in degrees (their single- or double-precision
// forms give different last digits, and the old figures come from both).
double solarLongitudeDeg(double julianDay, double meanLongitudeAtEpoch,
                         double meanAnomalyAtEpoch);

// The shower's target longitude passed before the six days begin ("> n"), lies beyond
// them ("< n"), or was found. The six days move after the target, a few windows at most,
// before a shower is given up.
enum class PeakOutcome { found, passedBeforeWindow, beyondWindow };

struct ShowerPeak {
  PeakOutcome outcome = PeakOutcome::found;
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;      // four digits: the year the date falls in (the Quatrantids may
                         // peak in the December before the year asked for)
  std::string timeText;  // "0039", " 1338": four digits, leading zeros below 10:00
};

ShowerPeak predictShowerPeak(double year, const MajorShower& shower);

// A day of a month of `year` counted past the month's end (or back before its 1st) as the
// real date it falls on; December runs on into January of the next year, January back into
// December of the year before (the Quatrantids of the late 2060s on).
struct CalendarDay {
  int day, month, year;
};
CalendarDay calendarDay(int year, int month, int day);

// The time hhmm as the calculator shows it: the number text of t, padded to four digits with
// zeros when it is shorter; 10:00 and later keep their leading blank.
std::string peakTimeText(int hhmm);
