#include "frame/numeric.h"

#include <cmath>

#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/clock.h"
#include "platform/control.h"

namespace {


int sign(double v) { return (v > 0) - (v < 0); }

int field(const std::string& hhmmss, size_t at) {
  if (hhmmss.size() < at + 2) return 0;
  return (hhmmss[at] - '0') * 10 + (hhmmss[at + 1] - '0');
}

}  // namespace

double radToDegRounded(double x) { return std::floor(x * radToDeg * 10 + 0.5) / 10; }

double quadrantArcTan(double y, double x) {
  // On the y axis the plain arctangent would divide by zero; the angle is a quarter turn
  // by the sign of y (none at the origin).
  if (x == 0) return sign(y) * piValue / 2;
  return std::atan(y / x) - sign(y) * std::trunc(sign(x) - 0.5) * piValue;
}

int minuteDigitSecondsOf(const std::string& t) { return (field(t, 3) % 10) * 100 + field(t, 6); }

std::string clockHhmmssTextOf(const std::string& t) {
  return numberText(field(t, 0) * 10000.0 + field(t, 3) * 100.0 + field(t, 6));
}

double halfHourOfDayOf(const std::string& t) {
  return (field(t, 0) + field(t, 3) / 60.0 + field(t, 6) / 3600.0) * 2;
}

int minuteDigitSeconds() { return minuteDigitSecondsOf(pc::timeText()); }
std::string clockHhmmssText() { return clockHhmmssTextOf(pc::timeText()); }

double halfHourOfDay() {
  double h = halfHourOfDayOf(pc::timeText());
  g.halfHourNow = float(h);
  return h;
}
