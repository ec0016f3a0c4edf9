#include "platform/delay.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/poll_state.h"

namespace pc {

namespace {

double ratePerSecond = defaultCountRate;
double chainDeadline = 0;  // backend microseconds, fractional so no rounding accumulates

// Longest stretch a delay lets pass between two poll points, so a trap fires inside a
// long Morse element within a millisecond.
constexpr int64_t pollSliceMicros = 1'000;
// A chain whose deadline lies further back than this was paused: start again from now.
constexpr double chainSlackMicros = 2'000;

void waitForBackendTime(double deadline) {
  Backend& b = backend();
  for (;;) {
    pollPoint();
    int64_t now = b.nowMicros();
    double left = deadline - double(now);
    if (left <= 0) return;
    b.pass(std::min<int64_t>(pollSliceMicros, int64_t(std::ceil(left))));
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
  double now = double(backend().nowMicros());
  if (chainDeadline < now - chainSlackMicros) chainDeadline = now;
  chainDeadline += countsToMicros(counts);
  waitForBackendTime(chainDeadline);
}

void sleepSeconds(double seconds) {
  noteBusy();
  waitForBackendTime(double(backend().nowMicros()) + seconds * 1e6);
}

void waitUntilMicros(int64_t deadline) {
  // The deadline is on the program's clock; the back end's clock differs by the offset.
  int64_t shift = clockMicros() - backend().nowMicros();
  waitForBackendTime(double(deadline - shift));
}

}  // namespace pc
