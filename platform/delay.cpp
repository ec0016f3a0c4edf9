#include "platform/delay.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/poll_state.h"

namespace pc {

namespace {

double ratePerSecond = defaultCountRate;
// Monotonic microseconds with their fraction: a count is not a whole number of them, and
// the chain must not round each one.
long double chainDeadline = 0;

// Longest stretch a wait sleeps between two poll points, so a trap fires inside a long
// Morse element within a millisecond.
constexpr int64_t pollSliceMicros = 1'000;
// The stretch before a deadline that is left to pass() in one piece: longer than the spin of
// any back end, so that a late wake-up from an idle slice still ends before the spin.
constexpr int64_t preciseStretchMicros = 2'000;
// A delay that starts this fraction of its length late or less catches up; a later one
// starts the chain again from now.
constexpr long double largestCatchUp = 0.25L;
// The chain counts as running (poll_state.h) this long after its last deadline: longer
// than the widest gap the keying leaves between two delays.
constexpr long double chainHotMicros = 20'000;

long double monotonicNow() { return (long double)backend().monotonicMicros(); }

// Waits for a monotonic deadline. The deadline is checked before anything else; poll work
// runs only while there is room for it. Far from the deadline the wait sleeps slice by
// slice; the last stretch goes to the back end's precise pass() in one piece, which sleeps
// to a short spin before the deadline: a slice of idle sleep may wake up far later than
// a spin covers.
void waitForDeadline(long double deadline) {
  Backend& b = backend();
  for (;;) {
    long double left = deadline - monotonicNow();
    if (left <= 0) return;
    int64_t bound = pollWorkBoundMicros();
    if (left > bound) {
      pollPointBefore(deadline);
      left = deadline - monotonicNow();
      if (left <= 0) return;
    }
    long double sleepable = left - std::max(bound, preciseStretchMicros);
    if (sleepable > 0) {
      // Bounded before it becomes a whole number: a wait of centuries (a huge calibration,
      // an infinite length) does not fit one.
      b.idle(int64_t(std::ceil(std::min<long double>(pollSliceMicros, sleepable))));
      continue;
    }
    b.pass(int64_t(std::ceil((double)left)));
  }
}

}  // namespace

double countsToMicros(double counts) {
  if (!(counts >= 0)) return 0;  // also a length that is no number (0 times infinity)
  return (std::floor(counts) + 1) * 1e6 / ratePerSecond;
}

void setCountRate(double countsPerSecond) {
  if (countsPerSecond > 0) ratePerSecond = countsPerSecond;
}

double countRate() { return ratePerSecond; }

void delayCounts(double counts) {
  noteBusy();
  long double now = monotonicNow();
  long double length = countsToMicros(counts);
  if (length <= 0) return;
  // A deadline ahead of now is left only by a delay that a nested one, run by a key trap
  // inside it, replaced: that one starts from now.
  long double late = now - chainDeadline;
  bool chained = late >= 0 && late <= length * largestCatchUp;
  long double deadline = (chained ? chainDeadline : now) + length;
  chainDeadline = deadline;
  waitForDeadline(deadline);
  chainDeadline = deadline;
}

long double lastDelayDeadline() { return chainDeadline; }

void resetDelayChain() { chainDeadline = 0; }

// Also true inside a delay's wait, where the deadline is still ahead.
bool delayChainHot() { return chainDeadline != 0 && monotonicNow() - chainDeadline < chainHotMicros; }

void sleepSeconds(double seconds) {
  noteBusy();
  waitForDeadline(monotonicNow() + (long double)seconds * 1e6L);
}

// The slice is the menu's idle read's: a hundred wake-ups a second cost a fraction of a
// per cent of a core, where the precise waits' millisecond slices and final spin cost more.
constexpr int64_t idleWaitSliceMicros = 10'000;

void idleSeconds(double seconds) {
  noteBusy();
  if (!(seconds > 0)) return;
  const long double deadline = monotonicNow() + (long double)seconds * 1e6L;
  for (;;) {
    pollPoint();
    const long double left = deadline - monotonicNow();
    if (left <= 0) return;
    backend().idle(int64_t(std::ceil(std::min<long double>(idleWaitSliceMicros, left))));
  }
}

namespace {
long double lastPassDue = 0;
}  // namespace

int pacedPass() {
  pollPoint();
  long double now = monotonicNow();
  // A clock behind the last pass's end is another back end's.
  const long double late = now - lastPassDue;
  if (lastPassDue == 0 || late < 0 || late > pollingPassMicros) lastPassDue = now;
  const long double due = lastPassDue + (long double)passesPerWakeUp * pollingPassMicros;
  lastPassDue = due;
  for (long double left = due - now; left > 0; left = due - monotonicNow())
    backend().idle(int64_t(std::ceil(left)));
  noteBusy();
  return passesPerWakeUp;
}

void waitUntilMicros(int64_t deadline) {
  noteBusy();
  waitForDeadline(monotonicNow() + (long double)(deadline - clockMicros()));
}

}  // namespace pc
