// What the pings screen shows: the list of pings, the chosen one, how it is played back,
// and the status line. The keys change it (pings_keys.cpp); the screen draws it
// (pings_screen.cpp).
#pragma once

#include <string>
#include <vector>

#include "pings/listed_ping.h"
#include "pings/slow_playback.h"

namespace pings {

struct PingsState {
  std::vector<ListedPing> list;
  int chosen = -1;  // index into list; -1 while it is empty
  int top = 0;      // the first list entry on the screen
  int factorIndex = 2;  // into slowDownFactors: 8 times
  PlaybackKind kind = PlaybackKind::tape;
  double pitchHz = defaultRekeyPitchHz;
  std::string source;  // what is listed: the files, the folder followed, the capture device
  std::string status;
  bool statusIsProblem = false;

  int factor() const { return slowDownFactors[size_t(factorIndex)]; }
  void say(const std::string& text, bool problem = false) {
    status = text;
    statusIsProblem = problem;
  }
};

// Adds pings at the end of the list. When the newest ping was chosen (or none), the
// newest of these is chosen, so a list that follows the station stays on the latest.
void addPings(PingsState& state, std::vector<ListedPing> pings);

// Moves the choice by delta entries (clamped to the list) and keeps it on the screen.
void moveChoice(PingsState& state, int delta);
void keepChoiceShown(PingsState& state);

}  // namespace pings
