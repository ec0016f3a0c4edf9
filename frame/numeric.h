// The numeric constants and small functions the astronomy shares, and the clock readings
// the sequencer and the graphics share.
#pragma once

#include <string>

// The eight-digit value of pi is used everywhere, not the full-precision one.
inline constexpr double piValue = 3.1415926;
inline constexpr double degToRad = 2 * piValue / 360;
inline constexpr double radToDeg = 180 / 3.1415926;
inline constexpr double twoPi = 6.2831852;

// x radians in degrees rounded to one decimal.
double radToDegRounded(double x);
// The full-circle arctangent built from the plain one; with x = 0 it is +pi/2 or -pi/2 by the
// sign of y, and 0 when y is 0 too.
double quadrantArcTan(double y, double x);

// (last digit of the minutes) * 100 + seconds: 456 at 12:34:56.
int minuteDigitSeconds();
// hh * 10000 + mm * 100 + ss as a printed number: " 123456" at 12:34:56.
std::string clockHhmmssText();
// The time of day in half hours, 0 to just under 48; also kept in g.halfHourNow.
double halfHourOfDay();

// The same readings of a given "hh:mm:ss" text (the functions above read the clock once).
int minuteDigitSecondsOf(const std::string& hhmmss);
std::string clockHhmmssTextOf(const std::string& hhmmss);
double halfHourOfDayOf(const std::string& hhmmss);
