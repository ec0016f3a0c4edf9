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
//
// The chain keeps two times: where its ideal schedule stands (the start of the chain plus
// the nominal lengths of every delay since), and the deadline the last delay waited for,
// which lies on the schedule unless a stall is still being caught up.
long double scheduleDeadline = 0;
long double chainDeadline = 0;
// Set when the keying was interrupted on purpose (a pause, a trap handler that ran for
// long, a keyed stretch of a handler inside a wait): the next delay starts from now.
bool chainBroken = true;
// Counts the delays started, so a delay sees that a trap handler keyed inside its wait.
uint64_t delaysStarted = 0;
// The schedule's end of the last delay that ended, and how many have ended.
long double scheduledEndOfLastDelay = 0;
uint64_t delaysEndedCount = 0;

// Longest stretch a wait sleeps between two poll points, so a trap fires inside a long
// Morse element within a millisecond.
constexpr int64_t pollSliceMicros = 1'000;
// The stretch before a deadline that is left to pass() in one piece: longer than the spin of
// any back end, so that a late wake-up from an idle slice still ends before the spin.
constexpr int64_t preciseStretchMicros = 2'000;
// After a stall every following element gives up at most this share of its length until
// the edges are back on the schedule, so a letter stays readable while it catches up.
constexpr long double shortestShare = 0.75L;
// A delay that starts this long after the last deadline, or this far behind the schedule,
// belongs to keying that had stopped: it starts the chain again from now rather than
// hurrying through the lost time.
constexpr long double chainBreakMicros = 250'000;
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

namespace {

bool chainStillRuns(long double now) {
  if (chainBroken) return false;
  const long double sinceLastDeadline = now - chainDeadline;
  return sinceLastDeadline >= 0 && sinceLastDeadline <= chainBreakMicros &&
         now - scheduleDeadline <= chainBreakMicros;
}

// The deadline of a delay of `length` that starts now: its place on the schedule, or, while
// a stall is caught up, three quarters of its length from now.
long double nextDeadline(long double now, long double length) {
  if (!chainStillRuns(now)) scheduleDeadline = now;
  chainBroken = false;
  scheduleDeadline += length;
  return std::max(scheduleDeadline, now + shortestShare * length);
}

}  // namespace

void delayCounts(double counts) { delayCountsServing(counts, nullptr, nullptr); }

void delayCountsServing(double counts, void (*work)(void*), void* context) {
  noteBusy();
  long double now = monotonicNow();
  long double length = countsToMicros(counts);
  if (length <= 0) {
    if (work) work(context);
    return;
  }
  const long double deadline = nextDeadline(now, length);
  const long double scheduledEnd = scheduleDeadline;
  const uint64_t started = ++delaysStarted;
  chainDeadline = deadline;
  if (work) work(context);
  waitForDeadline(deadline);
  // A trap handler keyed inside the wait (the tuning carrier): its delays replaced the
  // chain, and the keying after this one starts again from now.
  if (delaysStarted != started) chainBroken = true;
  chainDeadline = deadline;
  scheduledEndOfLastDelay = scheduledEnd;
  ++delaysEndedCount;
}

void breakDelayChain() { chainBroken = true; }

long double lastDelayDeadline() { return chainDeadline; }

long double lastDelayScheduledEnd() { return scheduledEndOfLastDelay; }

uint64_t delaysEnded() { return delaysEndedCount; }

void resetDelayChain() {
  chainDeadline = 0;
  scheduleDeadline = 0;
  chainBroken = true;
}

// Also true inside a delay's wait, where the deadline is still ahead.
bool delayChainHot() { return chainDeadline != 0 && monotonicNow() - chainDeadline < chainHotMicros; }

void sleepSeconds(double seconds) {
  noteBusy();
  breakDelayChain();  // a pause on purpose: the keying after it is not behind
  waitForDeadline(monotonicNow() + (long double)seconds * 1e6L);
}

// The slice is the menu's idle read's: a hundred wake-ups a second cost a fraction of a
// per cent of a core, where the precise waits' millisecond slices and final spin cost more.
constexpr int64_t idleWaitSliceMicros = 10'000;

void idleSeconds(double seconds) {
  noteBusy();
  breakDelayChain();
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
  breakDelayChain();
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
  breakDelayChain();
  waitForDeadline(monotonicNow() + (long double)(deadline - clockMicros()));
}

}  // namespace pc
