/*
 * Reads the system clocks in microseconds and waits on them, either precisely with a final spin or
 * roughly with a plain sleep.
 */
#include "platform/terminal/terminal_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/realtime.h"

namespace pc {
namespace {

int64_t micros(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

timespec timespecOf(int64_t us) {
  timespec ts{};
  ts.tv_sec = time_t(us / 1'000'000);
  ts.tv_nsec = long(us % 1'000'000) * 1000;
  return ts;
}

}  // namespace

int64_t realtimeMicros() { return micros(CLOCK_REALTIME); }
int64_t steadyMicros() { return micros(CLOCK_MONOTONIC); }

void passMicros(int64_t length, bool (*stop)()) {
  if (length <= 0) return;
  int64_t start = micros(CLOCK_MONOTONIC);
  int64_t deadline = start + length;
  // With 1000 us to pass and a 150 us spin, the sleep ends at 850; with the 1000 us real-time spin
  // it is skipped altogether.
  int64_t wakeAt = deadline - (realtimeSchedulingActive() ? realtimeSpinMicros : spinMicros);
  if (wakeAt > start) {
    timespec until = timespecOf(wakeAt);
    // The wake-up time is absolute, so going back to sleep after a signal does not lengthen the
    // wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
      if (stop && stop()) return;
    }
  }
  while (micros(CLOCK_MONOTONIC) < deadline) {
  }
}

void sleepMicros(int64_t length) {
  if (length <= 0) return;
  timespec span = timespecOf(length);
  nanosleep(&span, nullptr);
}

}  // namespace pc
