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
constexpr double windowHours = 144;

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

ShowerPeak predictShowerPeak(double year, const MajorShower& shower) {
  double jd = searchStartJulianDay(year, shower.searchMonth, shower.searchDay);
  double before = solarLongitudeDeg(jd - windowHalfDays, meanLongitudeSingle, meanAnomalySingle);
  double after = solarLongitudeDeg(jd + windowHalfDays, meanLongitudeSingle, meanAnomalySingle);
  double target = shower.solarLongitude + (julianDay1950 - jd) * precessionDegPerDay;
  ShowerPeak peak;
  if (before > target) {
    peak.outcome = PeakOutcome::passedBeforeWindow;
    return peak;
  }
  if (target > after) {
    peak.outcome = PeakOutcome::beyondWindow;
    return peak;
  }
  // Hours counted from the start of the window, but the days from the search date: the
  // catalogue's longitudes were fitted to this count.
  double hours = (target - before) / (after - before) * windowHours;
  int day = shower.searchDay;
  while (hours > 24) {
    hours -= 24;
    ++day;
  }
  double wholeHours = std::floor(hours);
  double minutes = std::floor((hours - wholeHours) * 60 + 0.5);
  int hhmm = int(wholeHours * 100 + minutes);
  int month = int(std::lround(shower.searchMonth));
  if (day > 30) {
    day -= 31;
    month += 1;
  }
  peak.day = int16_t(day);
  peak.month = int16_t(month);
  peak.timeText = peakTimeText(hhmm);
  return peak;
}
