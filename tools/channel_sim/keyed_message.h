// The other station's message as the station's own Morse sender keys it: edges and
// letters on the sender's clock (seconds from its first write).
#pragma once

#include <string>
#include <vector>

#include "tools/channel_sim/channel_sim.h"

namespace channel_sim {

struct KeyedMessage {
  std::vector<double> downSeconds;  // key-down edges
  std::vector<double> upSeconds;    // the key-up after each
  std::vector<KeyedLetter> letters;
};

// Keys the text (a word gap appended when it ends without one) repetition after
// repetition until at least the given seconds are keyed. Throws std::invalid_argument
// when the text keys nothing.
KeyedMessage keyMessage(const std::string& text, int lettersPerMinute, double seconds);

}  // namespace channel_sim
