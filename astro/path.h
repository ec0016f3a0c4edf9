// The great-circle path from the own station to the other one: bearing, distance and the
// antenna elevation for a reflection at meteor height half-way along the path.
#pragma once

#include <cstdint>

inline constexpr int earthRadiusKm = 6371;
inline constexpr int16_t meteorHeightKm = 100;

struct PathFigures {
  float bearingRad;         // 0 <= b < 2 pi
  float bearingDegRounded;  // whole degrees, 0..360
  int16_t bearingDeg;
  int16_t elevationDeg;     // never negative
  int16_t distanceKm;
};

// The path between two positions in degrees (north and east positive). Two positions that
// coincide give the figures of no path: distance 0, bearing 0, elevation 90. Two positions
// on opposite sides of the earth are half its circumference apart.
PathFigures greatCirclePath(float ownLatitudeDeg, float ownLongitudeDeg, float hisLatitudeDeg,
                            float hisLongitudeDeg);

// Antenna elevation in degrees for a path of distanceKm, before rounding: the reflection
// angle at meteor height less the earth's curvature (1 degree at 1000 km, 4 at 2000 km).
// Held in single precision: a path whose elevation lies a hair below a half degree in double
// precision is rounded up, as the old program rounded it.
float antennaElevationDeg(float distanceKm);

// Sets bearingRad, bearingDegRounded, pathBearingDeg, pathElevationDeg and pathDistanceKm
// from g.locatorChars and the own position of the station record. The own locator is a path
// of no length, as two positions that coincide.
void computePath();
