/*
 * Playing goes in three steps, each of which can end it with a message in the state: render the
 * chosen ping, open the output if none is held, and hand it the sound. Rendering comes first, so a
 * ping with nothing to play never opens a device.
 */
#include "pings/ping_player.h"

#include <cstdio>

namespace pings {

pc::Sound renderChosen(const PingsState& state, std::string& problem) {
  if (state.chosen < 0) {
    problem = "no ping to play";
    return {};
  }
  const ListedPing& p = state.list[size_t(state.chosen)];
  if (state.kind == PlaybackKind::tape) {
    if (p.clip.samples.empty()) problem = "no sound kept of this ping";
    // problem must come in empty: a text already in it would make this return an empty sound.
    return problem.empty() ? tapeSlowDown(p.clip, state.factor()) : pc::Sound{};
  }
  if (p.ping.marks.empty()) {
    problem = "the decoder read no elements in this ping to re-key: T plays it as a tape";
    return {};
  }
  return rekeyedSlowDown(p.ping, state.factor(), state.pitchHz);
}

void PingPlayer::playChosen(PingsState& state) {
  std::string problem;
  pc::Sound sound = renderChosen(state, problem);
  if (!problem.empty()) {
    state.say(problem, true);
    return;
  }
  // A failed opening leaves output_ null, so the next play tries again.
  if (!output_) output_ = opener_(problem);
  if (!output_) {
    state.say(problem + "; the list and the pictures work without it", true);
    return;
  }
  if (std::string refused = output_->play(sound); !refused.empty()) {
    output_.reset();  // opened again at the next play
    state.say(refused, true);
    return;
  }
  char text[120];
  std::snprintf(text, sizeof text, "playing ping %d %dx slower: %.1f s", state.chosen + 1, state.factor(),
                double(sound.samples.size()) / sound.sampleRate);
  state.say(text);
}

void PingPlayer::stop(PingsState& state) {
  silence();
  state.say("stopped");
}

void PingPlayer::silence() {
  if (output_) output_->stop();
}

}  // namespace pings
