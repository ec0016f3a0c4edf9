/*
 * Builds two shapes of ping as amplitude curves, one value per sample. Each builder first draws
 * its shape from the simulation's random numbers, then fills a vector and hands it to a shared
 * last step, which scales the peak to 1 and measures the length on the finished samples. The draws
 * advance the generator, so their number and order decide what a seed gives.
 */
#include "tools/channel_sim/ping_shapes.h"

#include <algorithm>
#include <cmath>

namespace channel_sim {
namespace {

// A half cosine, so the curve leaves 0 and reaches 1 without a corner: half way through the rise
// it is 0.5.
double riseAmplitude(double t, double rise) {
  if (t >= rise) return 1.0;
  return 0.5 - 0.5 * std::cos(M_PI * t / rise);
}

// The amplitude normalised to a peak of 1, with the peak's time and the measured length.
PingEnvelope normalised(std::vector<float> amplitude, int sampleRate) {
  PingEnvelope envelope;
  auto peak = std::max_element(amplitude.begin(), amplitude.end());
  // Copied first: the loop below also divides the peak itself, which becomes 1.
  float top = *peak;
  envelope.peakSeconds = double(peak - amplitude.begin()) / sampleRate;
  for (float& a : amplitude) a /= top;
  // Measured after the scaling, as the level 0.25 is relative to a peak of 1, and before the move
  // empties the vector.
  envelope.lengthSeconds = lastTimeAbove(amplitude, 0.25, sampleRate);
  envelope.amplitude = std::move(amplitude);
  return envelope;
}

}  // namespace

double lastTimeAbove(const std::vector<float>& amplitude, double powerLevel, int sampleRate) {
  // Counting down with n-- > 0 ends at index 0 without wrapping the unsigned index. The end of the
  // sample found is returned, or 0 when none reaches the level.
  for (size_t n = amplitude.size(); n-- > 0;)
    if (double(amplitude[n]) * amplitude[n] >= powerLevel) return double(n + 1) / sampleRate;
  return 0;
}

PingEnvelope underdenseEnvelope(double lengthSeconds, int sampleRate, Random& random) {
  double rise = random.uniform(0.002, 0.005);
  // The power falls to 1/4 after tau * ln 4. For 0.1 s with a rise of 0.004 s, tau is 0.096 /
  // 1.386 = 0.069 s. The floor keeps tau positive when the length is shorter than the rise.
  double tau = std::max(lengthSeconds - rise, 0.001) / std::log(4.0);  // of the power
  double span = rise + tau * std::log(1e5);
  std::vector<float> amplitude(size_t(span * sampleRate) + 1);
  for (size_t n = 0; n < amplitude.size(); ++n) {
    double t = double(n) / sampleRate;
    // Twice tau, as the amplitude is the square root of the power.
    double decay = t < rise ? 1.0 : std::exp(-(t - rise) / (2 * tau));
    amplitude[n] = float(riseAmplitude(t, rise) * decay);
  }
  return normalised(std::move(amplitude), sampleRate);
}

PingEnvelope overdenseEnvelope(double lengthSeconds, int sampleRate, Random& random) {
  double rise = random.uniform(0.010, 0.040);
  double tau = random.uniform(0.1, 0.3);  // of the power, after the top
  // The decay starts at half power and needs tau * ln 2 more to reach 1/4. For 1 s, a rise of 0.02
  // and a tau of 0.2, the top lasts 1 - 0.02 - 0.139 = 0.841 s. Below the floor of 0.05 s the ping
  // comes out longer than asked.
  double top = std::max(lengthSeconds - rise - tau * std::log(2.0), 0.05);
  struct Sine {
    double hz, db, phase;
  };
  Sine flutter[3];
  for (Sine& s : flutter)
    s = {random.uniform(0.3, 4.0), random.uniform(0.3, 0.8), random.uniform(0, 2 * M_PI)};
  double topEnd = rise + top;
  double span = topEnd + tau * std::log(1e5);
  std::vector<float> amplitude(size_t(span * sampleRate) + 1);
  for (size_t n = 0; n < amplitude.size(); ++n) {
    double t = double(n) / sampleRate;
    double power;
    if (t < topEnd) {
      double x = (t - topEnd / 2) / (topEnd / 2);  // -1 .. 1 over rise and top
      // 1 in the middle and 0.5 at both ends, so it meets the decay below without a step.
      power = 1.0 - 0.5 * x * x;
    } else {
      power = 0.5 * std::exp(-(t - topEnd) / tau);
    }
    double db = 0;
    for (const Sine& s : flutter) db += s.db * std::sin(2 * M_PI * s.hz * t + s.phase);
    power *= std::pow(10.0, db / 10);
    amplitude[n] = float(riseAmplitude(t, rise) * std::sqrt(power));
  }
  return normalised(std::move(amplitude), sampleRate);
}

}  // namespace channel_sim
