// Delays in counts. All Morse and pause lengths of the program are counts; one count is
// a fixed time set by the count-rate setting (settings.h). A delay of n counts lasts
// floor(n) + 1 counts for n >= 0, and nothing for n < 0, as the old busy loop did.
//
// Delays run on the back end's monotonic clock, which neither NTP nor the time entry can
// move. They chain on deadlines: each delay ends at the previous delay's deadline plus its
// own length, so no error accumulates. The chain keeps its ideal schedule (where it started
// plus the nominal lengths since): after a stall (a late wake-up, slow work between two
// delays) the edges catch up by shortening each following element by at most a quarter of
// its length, until they are on the schedule again, so a late edge never eats the element
// after it and a whole message keeps its length. Keying that had stopped starts the chain
// again from now: a delay more than a quarter of a second after the last deadline or behind
// the schedule, a pause on purpose (sleepSeconds, idleSeconds, waitUntilMicros, the polling
// loops' pacedPass), a trap handler that ran for long or keyed inside a wait.
//
// Poll work (keys, the screen, trap handlers) is done early in a wait and only while the
// time it costs fits twice before the deadline (poll_state.h); the last stretch before a
// deadline is left to the back end's precise pass(), so an edge written right after a
// delay lands within microseconds of its deadline.
#pragma once

#include <cstdint>
#include <type_traits>

namespace pc {

void delayCounts(double counts);
// A delay with work done at its start, inside its length: the deadline is set first, so what
// the work costs is part of the delay and the edge after it is on time (the Morse sender
// serves the operator's input inside each letter gap this way). Work that outlasts the delay
// makes the next edge late, as a late start would; work that keys or pauses on its own (a
// tone, the tuning carrier) starts the chain again afterwards.
void delayCountsServing(double counts, void (*work)(void*), void* context);
template <class Work>
void delayCountsServing(double counts, Work&& work) {
  delayCountsServing(
      counts, [](void* w) { (*static_cast<std::remove_reference_t<Work>*>(w))(); }, &work);
}
double countsToMicros(double counts);

// Counts per second; the default makes a calibration of 10.5 give the nominal Morse speed
// (1000 letters per minute: a unit of 97 counts lasts 6 ms).
inline constexpr double defaultCountRate = 98.0 / 0.006;
void setCountRate(double countsPerSecond);
double countRate();

// A wait in real seconds that ends on time (a tone's length, a retry's pause), with poll
// points; like every deadline wait it spins its last stretch.
void sleepSeconds(double seconds);

// An idle wait that never spins, for a pace where no deadline is at stake (an animation's
// frames and polls, the farewell's frames, a message left to read): a poll point, then the
// back end's idle sleep, in slices of at most 10 ms until the time has passed. A length
// that is no number or not above 0 is none.
void idleSeconds(double seconds);

// One wake-up of a polling loop that waits for the clock or a key (the transmit mode's
// selection, waiting and receive loops): a poll point, then an idle sleep. A pass of such a
// loop took about a millisecond on a PC of its day, and counters tied to passes (the sked
// reminder) count in them; but a thousand wake-ups a second cost more than the idle loops
// may take of a core (a wake-up costs some 15 us of processor time on a virtual machine).
// So one call stands for passesPerWakeUp passes of pollingPassMicros: it sleeps to that
// many milliseconds after the previous call's end and returns how many passes it stood
// for, which a loop adds to its counters. Keys and the clock are looked at every 20 ms,
// finer than the old PC's 55 ms timer tick. A call that comes later than a pass after the
// previous one's end (the loop did slow work) starts the pace again from now. A loop that
// paces itself this way is busy, not idle: its key reads add no idle sleep of their own.
inline constexpr int64_t pollingPassMicros = 1'000;
inline constexpr int passesPerWakeUp = 20;
int pacedPass();

// Waits until the program's clock (clock.h) reaches a deadline, polling on the way. The
// deadline is turned into one on the monotonic clock once, at the start.
void waitUntilMicros(int64_t deadline);

// The monotonic deadline of the last delay, with its fraction (benchmarks measure each
// edge against it).
long double lastDelayDeadline();

// The ideal monotonic time at which the last delay ended: its end on the schedule (where the
// chain started plus the nominal lengths since), also while a stall is still being caught up
// and the deadline it waited for lies later or earlier. delaysEnded() counts the delays that
// have ended, so a caller sees whether one ended since it last looked. The audio keying
// places an edge written right after a delay at this time, so a late wake-up of the program
// never moves the tone.
long double lastDelayScheduledEnd();
uint64_t delaysEnded();

}  // namespace pc
