#include "astro/path.h"

#include <cmath>
#include <string>

#include "astro/locator.h"
#include "frame/globals.h"
#include "frame/numeric.h"
#include "frame/text_case.h"

namespace {

// The whole-degree figures of a bearing in radians.
void setBearing(PathFigures& p, float b) {
  p.bearingRad = b;
  p.bearingDegRounded = float(std::floor(b * radToDeg + 0.5));
  p.bearingDeg = int16_t(p.bearingDegRounded);
}

// Both ends at one place: no bearing (so no efficiency that depends on one), and the
// reflection point straight overhead.
PathFigures noPathFigures() {
  PathFigures p{};
  setBearing(p, 0);
  p.elevationDeg = 90;
  p.distanceKm = 0;
  return p;
}

// The bearing from the arctangent of sin(delta) over the denominator; a denominator of 0
// (a path along the equator) is due east or due west.
float bearingOf(float sinDelta, float denominator) {
  if (denominator == 0) return float(sinDelta > 0 ? piValue / 2 : 3 * piValue / 2);
  float b = std::atan(sinDelta / denominator);
  if (denominator <= 0)
    b = float(b + piValue);
  else if (b < 0)
    b = float(b + 2 * piValue);
  return b;
}

void setPathFigures(const PathFigures& p) {
  g.bearingRad = p.bearingRad;
  g.bearingDegRounded = p.bearingDegRounded;
  g.pathBearingDeg = p.bearingDeg;
  g.pathElevationDeg = p.elevationDeg;
  g.pathDistanceKm = p.distanceKm;
}

}  // namespace

float antennaElevationDeg(float distanceKm) {
  const float reflection = std::atan(2 * meteorHeightKm / distanceKm);
  const float curvature = distanceKm * 0.001f;
  return float(reflection * radToDeg - curvature * curvature);
}

PathFigures greatCirclePath(float ownLatitudeDeg, float ownLongitudeDeg, float hisLatitudeDeg,
                            float hisLongitudeDeg) {
  const float phi1 = float(ownLatitudeDeg * degToRad);
  const float phi2 = float(hisLatitudeDeg * degToRad);
  const float delta = float((hisLongitudeDeg - ownLongitudeDeg) * degToRad);

  if (ownLatitudeDeg == hisLatitudeDeg && ownLongitudeDeg == hisLongitudeDeg) return noPathFigures();
  const float w =
      std::cos(delta) * std::cos(phi2) * std::cos(phi1) + std::sin(phi2) * std::sin(phi1);
  // The arcsine of w built from the arctangent divides by zero at w = 1 (the same place, as
  // near as single precision tells) and at w = -1 (the antipode, half the earth round).
  const float radicand = 1 - w * w;
  if (radicand <= 0 && w > 0) return noPathFigures();
  const float central =
      radicand <= 0 ? float(piValue) : float(piValue / 2 - std::atan(w / std::sqrt(radicand)));
  const float distance = central * earthRadiusKm;

  PathFigures p{};
  setBearing(p, bearingOf(std::sin(delta),
                          std::tan(phi2) * std::cos(phi1) - std::sin(phi1) * std::cos(delta)));
  float e = antennaElevationDeg(distance);
  if (e < 0) e = 0;
  p.elevationDeg = int16_t(std::floor(e + 0.5));
  p.distanceKm = int16_t(std::floor(distance + 0.5));
  return p;
}

void computePath() {
  std::string locator;
  for (int i = 1; i <= 6; ++i) locator += g.locatorChars[i];
  // The own locator is the own place, wherever in its square the station record puts it
  // and in whichever case it is written there; single precision would make a path of a few
  // kilometres in a random direction of it.
  if (upperCased(locator) == upperCased(g.ownLocator)) {
    setPathFigures(noPathFigures());
    return;
  }
  const LatLon his = locatorToLatLon(locator);
  setPathFigures(
      greatCirclePath(g.ownLatitudeDeg, g.ownLongitudeDeg, his.latitudeDeg, his.longitudeDeg));
}
