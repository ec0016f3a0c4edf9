#include "astro/radiant.h"

#include <cmath>
#include <cstdlib>

#include "frame/globals.h"
#include "frame/numeric.h"

namespace {

constexpr double dayNumberOf1950 = 35735;

bool isManualRadiant() { return g.showerName.rfind("RA,", 0) == 0; }

// The square root of the arcsine steps; a radicand that single precision pushed below zero
// is the zero it stands for.
float rootOf(float radicand) { return radicand > 0 ? std::sqrt(radicand) : 0.0f; }

// A quotient whose divisor is 0 (the radiant in the zenith, where no azimuth exists) is 0.
float quotient(float a, float b) { return b != 0 ? a / b : 0.0f; }

}  // namespace

int fullYear(int yearValue) {
  if (yearValue >= 0 && yearValue <= 49) return 2000 + yearValue;
  return 1900 + yearValue;
}

int tableFullYear(int yearValue) {
  return g.tableYearIsPeakYear ? 1900 + yearValue : fullYear(yearValue);
}

double dayNumber(int year, double month, int day) {
  const double y = year;
  return 367 * y - std::floor(7 * (y + std::floor((month + 9) / 12)) / 4) +
         std::floor(275 * month / 9) + day - 676534;
}

void setDateBase(int year, double month, int day) {
  const double peak = dayNumber(year, g.peakMonth, g.peakDay);
  const double date = dayNumber(year, month, day);
  g.daysFromPeak = float(date - peak);
  g.daysSince1950 = float(date - dayNumberOf1950);
  g.siderealAdvanceHours = float(g.daysSince1950 * 0.0657098232);
}

void computeRadiant(float halfHour) {
  const float f = halfHour / 48;
  float ra = g.radiantRA;
  float de = g.radiantDE;
  if (!g.showerName.empty() && !isManualRadiant()) {
    const float t = f + g.daysFromPeak;
    ra = g.radiantRA + t * g.raDriftPerDay;
    de = g.radiantDE + t * g.deDriftPerDay;
  }
  const float alpha = ra / 57.29578f;
  const float delta = float(de * degToRad);

  // Greenwich sidereal time in hours, with the nutation of the Moon's node.
  const float s = g.siderealAdvanceHours;
  float gst = float((s - std::floor(s / 24) * 24) + 6.67170278 + f * 24.0657098232);
  const float node = float((372.1133117675781 - (f + g.daysSince1950) * 0.0529539f) * degToRad);
  gst = gst + std::sin(node) * 0.00029f;
  gst = gst - std::floor(gst / 24) * 24;

  float hourAngle = float(gst / 24 * twoPi - alpha);
  if (hourAngle < 0) hourAngle = float(hourAngle + twoPi);
  if (hourAngle > twoPi) hourAngle = float(hourAngle - twoPi);

  const float u = g.ownLongitudeWestRad - hourAngle;
  const float phi = g.ownLatitudeRad;

  const float sinA = std::cos(phi) * std::cos(u) * std::cos(delta) + std::sin(delta) * std::sin(phi);
  const float cosA = rootOf(1 - sinA * sinA);
  g.radiantAltitudeRad = float(quadrantArcTan(sinA, cosA));

  const float cosAz = quotient(std::sin(delta), cosA * std::cos(phi)) -
                      quotient(std::sin(phi) * sinA, std::cos(phi) * cosA);
  const float x = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(u);
  const float sinAz = quotient(std::sin(u) * std::cos(delta), rootOf(1 - x * x));
  float azimuth = float(quadrantArcTan(sinAz, cosAz));
  if (azimuth <= 0) azimuth = float(azimuth + twoPi);
  g.radiantAzimuthRad = azimuth;
}

int16_t roundedDegrees(float radians) { return int16_t(std::floor(radians * radToDeg + 0.5)); }

int16_t trailEfficiency(int16_t azimuthDeg, int16_t elevationDeg, float bearingDeg,
                        float bearingRad) {
  // The angle between the path line and the radiant's direction, 0..90 degrees, whichever
  // end of the path the radiant lies off.
  const float d = std::fabs(bearingDeg - azimuthDeg);
  float across = d;
  if (d >= 270)
    across = std::fabs(360 - d);
  else if (d >= 90)
    across = std::fabs(180 - d);

  if (elevationDeg < 0) return 0;
  if (bearingRad == 0) return 0;
  // Held in single precision as the old program held them: 45 degrees broadside gives 100
  // (double precision gives 99). 90 degrees in these radians lies a hair below a quarter
  // turn, so the zenith's cosine is a hair above 0 and its efficiency 0, never below.
  const float e = float(elevationDeg / 57.295781);
  const float a = float(across / 57.295781);
  return int16_t(std::floor(std::sin(e) * std::cos(e) * std::sin(a) * 100 / 0.5f));
}
