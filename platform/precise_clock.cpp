/*
 * Reads the system clocks in microseconds and waits out lengths of time. passMicros takes from one
 * shared SpinLength how early its sleep must end, then feeds back how late that sleep woke. The
 * scheduling rule is looked up anew for each wait.
 */
#include "platform/precise_clock.h"

#include <algorithm>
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

// A negative time would give a negative tv_nsec, which the sleep calls refuse.
timespec timespecOf(int64_t us) {
  timespec ts{};
  ts.tv_sec = time_t(us / 1'000'000);
  ts.tv_nsec = long(us % 1'000'000) * 1000;
  return ts;
}

}  // namespace

void SpinLength::learn(int64_t lateMicros, const Rule& rule) {
  late_[next_] = int32_t(std::clamp<int64_t>(lateMicros, 0, 1'000'000));
  next_ = (next_ + 1) % kept;
  count_ = std::min(count_ + 1, kept);
  // The first sleeps are worked out at once, so a machine that wakes up late is covered
  // from its first edges on.
  if (++sinceWorkedOut_ >= everyN || count_ < everyN || workedOutFor_ != &rule) workOut(rule);
}

void SpinLength::workOut(const Rule& rule) {
  int32_t sorted[kept];
  std::copy(late_, late_ + count_, sorted);
  // With 512 sleeps kept, 0.99 picks index 506; 1.0 gives 512, which the min brings back to 511,
  // the largest.
  const int at = std::min(count_ - 1, int(rule.quantile * count_));
  std::nth_element(sorted, sorted + at, sorted + count_);
  quantileMicros_ = sorted[at];
  sinceWorkedOut_ = 0;
  workedOutFor_ = &rule;
}

int64_t SpinLength::micros(const Rule& rule) const {
  if (quantileMicros_ < 0) return rule.mostMicros;
  return std::clamp(quantileMicros_ + marginMicros, rule.leastMicros, rule.mostMicros);
}

namespace {

SpinLength spin;

const SpinLength::Rule& ruleInForce() {
  return realtimeSchedulingActive() ? SpinLength::realtime : SpinLength::ordinary;
}

}  // namespace

int64_t currentSpinMicros() { return spin.micros(ruleInForce()); }

int64_t realtimeMicros() { return micros(CLOCK_REALTIME); }
int64_t steadyMicros() { return micros(CLOCK_MONOTONIC); }

void passMicros(int64_t length, bool (*stop)()) {
  if (length <= 0) return;
  const SpinLength::Rule& rule = ruleInForce();
  int64_t start = micros(CLOCK_MONOTONIC);
  int64_t deadline = start + length;
  int64_t wakeAt = deadline - spin.micros(rule);
  // With nothing learnt under the ordinary rule, a 5000 wait sleeps 4700 and spins 300; one of 300
  // or less is all spin and teaches nothing.
  if (wakeAt > start) {
    timespec until = timespecOf(wakeAt);
    // The wake time is absolute, so a sleep resumed after a signal keeps its target.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
      if (stop && stop()) return;
    }
    spin.learn(micros(CLOCK_MONOTONIC) - wakeAt, rule);
  }
  while (micros(CLOCK_MONOTONIC) < deadline) {
  }
}

void sleepMicros(int64_t length) {
  if (length <= 0) return;
  timespec span = timespecOf(length);
  // Not resumed after a signal, and its lateness is not learnt.
  nanosleep(&span, nullptr);
}

}  // namespace pc
