// The power of a ping over time, as the amplitude of its tone relative to its peak, one
// value per sample from the ping's start (the start of its rise).
#pragma once

#include <vector>

#include "tools/channel_sim/random.h"

namespace channel_sim {

struct PingEnvelope {
  std::vector<float> amplitude;  // 1 at the peak
  double lengthSeconds = 0;      // until the power is 6 dB below the peak for the last time
  double peakSeconds = 0;        // from the start
};

// A rise of 2 to 5 ms and an exponential decay of the power whose -6 dB point lies at the
// length. Rendered until the power is 50 dB below the peak.
PingEnvelope underdenseEnvelope(double lengthSeconds, int sampleRate, Random& random);

// A rise of 10 to 40 ms, a rounded top (the power 3 dB down at its ends) with a flutter of
// three slow sines (0.3 to 4 Hz, at most 2.4 dB together), then a decay of 0.1 to 0.3 s.
// The top is as long as puts the -6 dB point at the length without the flutter; the
// length returned is measured with it.
PingEnvelope overdenseEnvelope(double lengthSeconds, int sampleRate, Random& random);

// Where the power, relative to the peak, stands above the given level for the last time,
// in seconds from the start (the length at a level of 1/4).
double lastTimeAbove(const std::vector<float>& amplitude, double powerLevel, int sampleRate);

}  // namespace channel_sim
