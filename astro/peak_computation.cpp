#include "astro/peak_computation.h"

#include <cmath>

#include "frame/number_text.h"

namespace {

// The Sun's mean longitude and mean anomaly at J2000, degrees, as they were held in single
// precision: the two ends of the window are computed with these (the centre, with the
// double forms 280.46 and 357.528, decides nothing and is not computed).
constexpr double meanLongitudeSingle = 280.4599914550781;
constexpr double meanAnomalySingle = 357.52801513671875;

constexpr double julianDayJ2000 = 2451545.0;
constexpr double julianDay1950 = 2433283.0;       // the catalogue's equinox
constexpr double precessionDegPerDay = 3.8242300310663616e-05;  // about 50.3" a year
constexpr double windowHalfDays = 3;
constexpr int windowDays = 6;
constexpr double windowHours = 144;
// Far more than the drift of two centuries needs (one window from 1900 to 2099); a shower
// still outside after these is reported.
constexpr int maxWindowMoves = 4;

// An angle reduced into 0..360. Before 2000 the mean angles are negative and a few turns
// of +360 reduce them; after 2000 they are positive and grow, so both sides are reduced.
// Every step is exact in double precision, so the figures before 2000 do not change.
double fullCircle(double degrees) {
  double reduced = degrees - 360.0 * std::floor(degrees / 360.0);
  return reduced >= 360.0 ? reduced - 360.0 : reduced;
}

}  // namespace

bool predictionYearAccepted(double year) {
  return year >= firstPredictionYear && year <= lastPredictionYear;
}

double searchStartJulianDay(double year, double month, int day) {
  double l = std::floor((month + 9.5) / 12);  // 0 for January and February
  double y = year - 1 + l;
  double m = (1 - l) * 12 + month;
  double a = std::floor(y / 100);
  double b = 2 - a + std::floor(a / 4);
  return std::floor(365.25 * y) + std::floor(30.6001 * m + 30.6001) + day + b + 1720994.5;
}

double solarLongitudeDeg(double julianDay, double meanLongitudeAtEpoch,
                         double meanAnomalyAtEpoch) {
  double n = julianDay - julianDayJ2000;
  double meanLongitude = fullCircle(n * 0.9856474 + meanLongitudeAtEpoch);
  double meanAnomaly = fullCircle(n * 0.9856003 + meanAnomalyAtEpoch);
  return 1.915 * std::sin(meanAnomaly / 57.295781) + meanLongitude +
         0.02 * std::sin(meanAnomaly * 0.03490658413400456);
}

std::string peakTimeText(int hhmm) {
  std::string text = numberText(hhmm);
  switch (text.size()) {
    case 2: return "000" + text.substr(1);
    case 3: return "00" + text.substr(1);
    case 4: return "0" + text.substr(1);
    default: return text;
  }
}

namespace {

// The six days around one search date: the Sun's longitude at their ends and the shower's
// target longitude, carried from 1950 to the search date by the precession.
struct SearchWindow {
  int day;            // the search day the day count starts from; may leave the month
  double julianDay;   // its Julian day
  double before, after, target;
};

SearchWindow searchWindow(int day, double julianDay, double solarLongitude1950) {
  return {day, julianDay,
          solarLongitudeDeg(julianDay - windowHalfDays, meanLongitudeSingle, meanAnomalySingle),
          solarLongitudeDeg(julianDay + windowHalfDays, meanLongitudeSingle, meanAnomalySingle),
          solarLongitude1950 + (julianDay1950 - julianDay) * precessionDegPerDay};
}

PeakOutcome windowOutcome(const SearchWindow& w) {
  if (w.before > w.target) return PeakOutcome::passedBeforeWindow;
  if (w.target > w.after) return PeakOutcome::beyondWindow;
  return PeakOutcome::found;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int monthLength(int year, int month) {
  static const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : lengths[month];
}

}  // namespace

CalendarDay calendarDay(int year, int month, int day) {
  while (day < 1) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    day += monthLength(year, month);
  }
  while (day > monthLength(year, month)) {
    day -= monthLength(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return {day, month, year};
}

ShowerPeak predictShowerPeak(double year, const MajorShower& shower) {
  SearchWindow w = searchWindow(shower.searchDay,
                                searchStartJulianDay(year, shower.searchMonth, shower.searchDay),
                                shower.solarLongitude);
  PeakOutcome first = windowOutcome(w);
  // The catalogue's search dates were fitted to one epoch; over the years the calendar and
  // the precession carry the peak out of the six days, so the window follows the target in
  // steps of its own width, each step a search from a date six days on (or back).
  for (int moves = 0; moves < maxWindowMoves && windowOutcome(w) == first &&
                      first != PeakOutcome::found;
       ++moves) {
    int step = first == PeakOutcome::passedBeforeWindow ? -windowDays : windowDays;
    w = searchWindow(w.day + step, w.julianDay + step, shower.solarLongitude);
  }
  ShowerPeak peak;
  peak.outcome = windowOutcome(w);
  if (peak.outcome != PeakOutcome::found) return peak;
  // Hours counted from the start of the window, but the days from the search date: the
  // catalogue's longitudes were fitted to this count.
  double hours = (w.target - w.before) / (w.after - w.before) * windowHours;
  int day = w.day;
  while (hours > 24) {
    hours -= 24;
    ++day;
  }
  double wholeHours = std::floor(hours);
  double minutes = std::floor((hours - wholeHours) * 60 + 0.5);
  // A time that rounds up to the next whole hour is that hour ("0900", not "0860"), and
  // midnight is the next day's 0000.
  if (minutes >= 60) {
    minutes -= 60;
    wholeHours += 1;
  }
  if (wholeHours >= 24) {
    wholeHours -= 24;
    ++day;
  }
  int hhmm = int(wholeHours * 100 + minutes);
  CalendarDay date = calendarDay(int(year), int(std::lround(shower.searchMonth)), day);
  peak.day = int16_t(date.day);
  peak.month = int16_t(date.month);
  peak.year = int16_t(date.year);
  peak.timeText = peakTimeText(hhmm);
  return peak;
}
