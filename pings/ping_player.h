// Plays the chosen ping slowed down on the sound output, which it opens when first asked
// (no output: a plain message in the status line, and the rest of the program works).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pings/pings_state.h"
#include "pings/sound_devices.h"

namespace pings {

class PingPlayer {
 public:
  using Opener = std::function<std::unique_ptr<SoundOutput>(std::string& problem)>;
  explicit PingPlayer(Opener opener) : opener_(std::move(opener)) {}

  // Renders the chosen ping as the state asks (tape or re-keyed, the factor, the pitch)
  // and plays it; says what it plays, or why it cannot, in the status line.
  void playChosen(PingsState& state);
  void stop(PingsState& state);
  // Stops what plays without a word (the program is leaving).
  void silence();

 private:
  Opener opener_;
  std::unique_ptr<SoundOutput> output_;
};

// The sound the state asks for the chosen ping; an empty sound and the reason when there
// is nothing to play.
pc::Sound renderChosen(const PingsState& state, std::string& problem);

}  // namespace pings
