// Real time for the back ends on a real machine (the terminal, the window): the system clock
// in microseconds since 1970, the monotonic clock, and a wait that sleeps most of the way and
// spins the last stretch, so that a deadline is met within microseconds while an idle wait
// costs almost no processor time.
#pragma once

#include <cstdint>

namespace pc {

// The stretch before a deadline that is spun rather than slept. A sleep wakes up late by
// the scheduler's latency (the timer slack is at its least, realtime.h); a spin of a fixed
// length must cover the worst of it, and a spin before a thousand edges a second is then a
// large share of a core. So the spin is learnt: the lateness of every sleep before a spin
// is kept for the last few hundred sleeps, and the spin is a high quantile of it plus a
// margin, within bounds. Under ordinary scheduling that quantile is the 99th per cent:
// the rarer stalls are the scheduler taking the processor away, which no spin prevents.
// Under real-time scheduling nothing takes the processor from the spin, and the spin stays
// at a millisecond: a virtual machine's late wake-ups come seldom, fewer than one in the
// sleeps kept, but reach a millisecond, and a learnt spin misses the first of them after
// a quiet stretch (the benchmark saw edges up to 0.94 ms late with a learnt spin).
// tools/bench/keying_timing_bench measures both.
class SpinLength {
 public:
  struct Rule {
    double quantile;  // of the lateness kept, 0..1
    int64_t leastMicros, mostMicros;
  };
  static constexpr Rule ordinary{0.99, 20, 300};
  static constexpr Rule realtime{1.0, 1'000, 1'000};
  static constexpr int64_t marginMicros = 15;
  static constexpr int kept = 512;   // sleeps whose lateness is kept
  static constexpr int everyN = 32;  // the spin is worked out again after so many sleeps

  // How late a sleep woke up against the time it asked for, under the rule in force.
  void learn(int64_t lateMicros, const Rule& rule);
  int64_t micros(const Rule& rule) const;

 private:
  int32_t late_[kept] = {};
  int count_ = 0;       // sleeps learnt, up to `kept`
  int next_ = 0;        // where the next one goes
  int sinceWorkedOut_ = 0;
  int64_t quantileMicros_ = -1;  // -1 until learnt: the rule's most
  const Rule* workedOutFor_ = nullptr;
  void workOut(const Rule& rule);
};

// The spin the precise wait uses now (for the benchmark's figures).
int64_t currentSpinMicros();

int64_t realtimeMicros();
int64_t steadyMicros();

// Lets `micros` pass on the monotonic clock, never longer (a change of the system clock
// cannot stretch it). Returns early when stop() turns true during the sleep.
void passMicros(int64_t micros, bool (*stop)());
// Sleeps up to `micros` without spinning; returns early on a signal.
void sleepMicros(int64_t micros);

}  // namespace pc
