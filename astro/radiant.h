// Where a shower's radiant stands in the own station's sky, half hour by half hour, and the
// trail efficiency of the path that this position gives.
#pragma once

#include <cstdint>

// The four-digit year of a year value as the dates hold it: 0..49 are 2000..2049, 50..99 are
// 1950..1999, and a value of 100 or more (today's year from 2050 on) is 1900 + the value.
int fullYear(int yearValue);

// The four-digit year of the table date's year value: a predicted peak's (tableYearIsPeakYear)
// is always 1900 + the value, 1900..1949 included; any other is read by fullYear.
int tableFullYear(int yearValue);

// The day count of a date (1 January 1950 is 35735).
double dayNumber(int year, double month, int day);

// Sets daysFromPeak (peak date peakDay-peakMonth of the same year), daysSince1950 and
// siderealAdvanceHours for the date day-month-year (year of four digits).
void setDateBase(int year, double month, int day);

// The radiant at half hour h (0 <= h < 48) of the date last set: radiantAltitudeRad and
// radiantAzimuthRad. A manual radiant (a name beginning "RA,") does not drift.
void computeRadiant(float halfHour);

// Radians as the whole degrees the tables hold: floor(x in degrees + 0.5).
int16_t roundedDegrees(float radians);

// The trail efficiency in percent, 0..100, of a radiant at azimuthDeg and elevationDeg (whole
// degrees) for a path of bearingDeg (whole degrees) and bearingRad: 100 at 45 degrees high
// and broadside to the path; 0 below the horizon, along the path, or with no bearing.
int16_t trailEfficiency(int16_t azimuthDeg, int16_t elevationDeg, float bearingDeg,
                        float bearingRad);
