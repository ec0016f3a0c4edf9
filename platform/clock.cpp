/*
 * Turns the back end's UTC microseconds into the program's date, time of day and file stamps. The
 * texts, the timer and the setting of the time all read through clockMicros(), which adds the
 * zone's distance and the program-local offset. Each reading also publishes that sum in an atomic,
 * so a signal handler gets the shift without calling the back end or the zone functions.
 */
#include "platform/clock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "platform/backend.h"
#include "platform/settings.h"

namespace pc {

// Division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ: -1 by 86400 gives -1, while -86400 by 86400 stays -1. b must not be 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

namespace {

int64_t offsetMicros = 0;
// The program's clock less the system clock as last computed, for the signal handlers.
std::atomic<int64_t> lastShiftMicros{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "a signal handler reads the shift");
constexpr int64_t microsPerSecond = 1'000'000;
constexpr int64_t secondsPerDay = 86'400;

// The zone's distance from UTC at this moment, for the "local" clock setting.
int64_t zoneOffsetMicros(int64_t utcMicros) {
  if (platformSettings().clock != "local") return 0;
  time_t t = time_t(utcMicros / microsPerSecond);
  struct tm local{};
  localtime_r(&t, &local);
  return int64_t(local.tm_gmtoff) * microsPerSecond;
}

struct CivilDate {
  int year, month, day;
};

// Days since 1970-01-01 to a Gregorian date.
CivilDate civilFromDays(int64_t z) {
  // Years are counted from 1 March here, so a leap day falls at the end of its year. Day 0 becomes
  // 719468: era 4, day 135080 of it, year 369, day 306, which comes out as 1 January 1970.
  z += 719468;
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = int(doy - (153 * mp + 2) / 5 + 1);
  int m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  return {int(y + (m <= 2)), m, d};
}

int64_t secondOfDay(int64_t micros) {
  return floorDiv(micros, microsPerSecond) - floorDiv(micros, microsPerSecond * secondsPerDay) * secondsPerDay;
}

// Reads two characters from `at`, so the caller checks the length first.
bool twoDigits(const std::string& s, size_t at, int& value) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  value = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

}  // namespace

int64_t clockMicros() {
  int64_t utc = backend().nowMicros();
  int64_t shift = zoneOffsetMicros(utc) + offsetMicros;
  lastShiftMicros.store(shift, std::memory_order_relaxed);
  return utc + shift;
}

int64_t clockShiftMicros() { return lastShiftMicros.load(std::memory_order_relaxed); }

void resetClockOffset() {
  offsetMicros = 0;
  lastShiftMicros.store(0, std::memory_order_relaxed);
}

std::string dateText() {
  CivilDate d = civilFromDays(floorDiv(clockMicros(), microsPerSecond * secondsPerDay));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year % 10000);
  return buf;
}

std::string timeText() {
  int64_t s = secondOfDay(clockMicros());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
  return buf;
}

double timer() {
  int64_t now = clockMicros();
  int64_t dayStart = floorDiv(now, microsPerSecond * secondsPerDay) * microsPerSecond * secondsPerDay;
  return double(now - dayStart) / microsPerSecond;
}

bool setTimeOfDay(const std::string& hhmmss) {
  int h = 0, m = 0, s = 0;
  if (hhmmss.size() != 8 || hhmmss[2] != ':' || hhmmss[5] != ':' || !twoDigits(hhmmss, 0, h) ||
      !twoDigits(hhmmss, 3, m) || !twoDigits(hhmmss, 6, s) || h > 23 || m > 59 || s > 59)
    return false;
  int64_t now = clockMicros();
  int64_t dayStart = floorDiv(now, microsPerSecond * secondsPerDay) * microsPerSecond * secondsPerDay;
  int64_t target = dayStart + (int64_t(h) * 3600 + m * 60 + s) * microsPerSecond;
  // `now` already holds the earlier offset, so the difference is added to it: at 10:00:00, setting
  // 09:30:00 adds -1800 seconds.
  offsetMicros += target - now;
  // Read again only to publish the new shift for the signal handlers at once.
  clockMicros();
  return true;
}

int64_t utcMicrosOfClock(int64_t programClockMicros) {
  return programClockMicros - zoneOffsetMicros(programClockMicros);
}

std::string utcFileStamp(int64_t utcMicros) {
  const time_t t = time_t(floorDiv(utcMicros, microsPerSecond));
  struct tm utc{};
  gmtime_r(&t, &utc);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return stamp;
}

}  // namespace pc
