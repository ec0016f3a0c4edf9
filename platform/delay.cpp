#include "platform/delay.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/poll_state.h"

namespace pc {

namespace {

double ratePerSecond = defaultCountRate;
// Backend microseconds with their fraction; long double, because a double holding the
// microseconds since 1970 resolves only an eighth of a microsecond.
long double chainDeadline = 0;

// Longest stretch a delay lets pass between two poll points, so a trap fires inside a
// long Morse element within a millisecond.
constexpr int64_t pollSliceMicros = 1'000;
// The stretch before a deadline handed to the back end's precise pass() in one piece; a
// sleep of one slice may overrun by far less than this.
constexpr int64_t finalStretchMicros = 500;
// A chain whose deadline lies further back than this was paused: start again from now.
constexpr double chainSlackMicros = 2'000;

void waitForBackendTime(long double deadline) {
  Backend& b = backend();
  for (;;) {
    pollPoint();
    int64_t now = b.nowMicros();
    long double left = deadline - (long double)now;
    if (left <= 0) return;
    // Far from the deadline the wait only sleeps, slice by slice, polling between slices;
    // the last stretch is left to pass(), which meets the deadline within microseconds.
    if (left > pollSliceMicros + finalStretchMicros)
      b.idle(pollSliceMicros);
    else
      b.pass(int64_t(std::ceil((double)left)));
  }
}

}  // namespace

double countsToMicros(double counts) {
  if (counts < 0) return 0;
  return (std::floor(counts) + 1) * 1e6 / ratePerSecond;
}

void setCountRate(double countsPerSecond) {
  if (countsPerSecond > 0) ratePerSecond = countsPerSecond;
}

double countRate() { return ratePerSecond; }

void delayCounts(double counts) {
  noteBusy();
  long double now = backend().nowMicros();
  // The chain goes on from the last deadline unless it was paused, or the clock went back
  // (a deadline ahead of now is left only by a delay that a nested one, run by a key trap
  // inside it, replaced).
  bool chained = chainDeadline <= now && chainDeadline >= now - chainSlackMicros;
  long double deadline = (chained ? chainDeadline : now) + countsToMicros(counts);
  chainDeadline = deadline;
  waitForBackendTime(deadline);
  chainDeadline = deadline;
}

void sleepSeconds(double seconds) {
  noteBusy();
  waitForBackendTime((long double)backend().nowMicros() + seconds * 1e6);
}

void waitUntilMicros(int64_t deadline) {
  // The deadline is on the program's clock; the back end's clock differs by the offset.
  int64_t shift = clockMicros() - backend().nowMicros();
  waitForBackendTime((long double)(deadline - shift));
}

}  // namespace pc
