// The pings screen's loop: draws the state, acts on the keys, and lets the source add pings
// between key reads, until q or Esc (or the end of the display, or a signal).
#pragma once

#include <functional>

#include "pings/ping_player.h"
#include "pings/pings_state.h"

namespace pings {

// The source's turn: called on every pass with the monotonic and the wall clock (UTC), both
// in microseconds.
using SourcePoll = std::function<void(PingsState&, int64_t monotonicMicros, int64_t utcMicros)>;

// Returns the exit code: 0 after q or Esc, 128 plus the signal that ended it.
int runPingsScreen(PingsState& state, PingPlayer& player, const SourcePoll& poll);

}  // namespace pings
