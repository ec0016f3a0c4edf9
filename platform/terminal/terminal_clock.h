// Real time for the terminal back end: the system clock in microseconds since 1970, the
// monotonic clock, and a wait that sleeps most of the way and spins the last stretch, so
// that a deadline is met within microseconds while an idle wait costs almost no processor
// time.
#pragma once

#include <cstdint>

namespace pc {

// The stretch before a deadline that is spun rather than slept: a sleep wakes up late by
// the scheduler's latency (the timer slack is at its least, realtime.h), here 20 to 50 us
// nearly always, and a spin of an ordinary thread is what the scheduler holds against it.
// Under real-time scheduling nothing takes the processor from the spin, and the rarer late
// wake-ups of a virtual machine (up to a millisecond) are covered too: the keying then owns
// its core for the last millisecond of every element, as the old busy loop owned the PC
// (tools/bench/keying_timing_bench measures both).
inline constexpr int64_t spinMicros = 150;
inline constexpr int64_t realtimeSpinMicros = 1'000;

int64_t realtimeMicros();
int64_t steadyMicros();

// Lets `micros` pass on the monotonic clock, never longer (a change of the system clock
// cannot stretch it). Returns early when stop() turns true during the sleep.
void passMicros(int64_t micros, bool (*stop)());
// Sleeps up to `micros` without spinning; returns early on a signal.
void sleepMicros(int64_t micros);

}  // namespace pc
