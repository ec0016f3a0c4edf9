// Shared between the poll point, the key read and the delays: how many idle key polls have
// run in a row, so a polling loop sleeps instead of spinning, and the poll work a wait may
// do before its deadline.
#pragma once

#include <cstdint>

namespace pc {

// A key read that found nothing; after a few in a row each further one idles a slice.
// Clock reads are not polls: they never sleep.
void noteIdlePoll();
// A delay, tone, explicit wait or key arrived: the program is busy, the run of idle polls ends.
void noteBusy();

// The poll work of a wait whose deadline (monotonic microseconds) is ahead: takes the keys
// that arrived, renders the model and runs the handlers of fired traps, each only when the
// time it has cost before fits twice before the deadline. Nothing slow runs in the last
// stretch of a wait.
void pollPointBefore(long double deadline);
// The time left before a deadline below which a wait does no poll work at all.
int64_t pollWorkBoundMicros();

// True while Morse is being keyed: the last delay of the chain ended a moment ago. A poll
// point outside a wait then leaves the rendering to the next wait that has room for it.
bool delayChainHot();
// Forgets the chain (a back end, and so a clock, is put in place).
void resetDelayChain();
// The keying was interrupted on purpose (a pause, a trap handler that ran for long): the
// next delay starts the chain again from now instead of catching up on the lost time.
void breakDelayChain();

}  // namespace pc
