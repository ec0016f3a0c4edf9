// The keys of the pings screen.
#pragma once

#include <string>

#include "pings/ping_player.h"
#include "pings/pings_state.h"

namespace pings {

// Acts on one key as pc::inkey() gives it; false for the keys that quit (q, Esc).
bool handlePingsKey(PingsState& state, PingPlayer& player, const std::string& key);

inline constexpr double pitchStepHz = 50;

}  // namespace pings
