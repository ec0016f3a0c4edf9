/*
 * Turns key edges into samples: addEdge queues each change of state, and render multiplies a
 * running sine by the level envelopeAt finds for the sample. Both go by next_, the next sample to
 * write, so edges must be added ahead of it to keep their times.
 */
#include "platform/keyed_tone.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {
constexpr double twoPi = 6.283185307179586476925286766559;
}

double raisedCosineRamp(double x, double h) {
  if (h <= 0) return x >= 0 ? 1.0 : 0.0;
  if (x <= -h) return 0.0;
  if (x >= h) return 1.0;
  return 0.5 - 0.5 * std::cos(twoPi / 2 * (x + h) / (2 * h));
}

KeyedTone::KeyedTone(const ToneShape& shape)
    : shape_(shape),
      halfRamp_(std::max(0.0, shape.riseMicros) * 1e-6 * shape.sampleRate / 2),
      phaseStep_(twoPi * shape.pitchHz / shape.sampleRate) {}

double KeyedTone::addEdge(double atSample, bool down) {
  if (down == lastDown_) return 0;
  lastDown_ = down;
  // With next_ at 100 and a half ramp of 7.2, an edge asked for at 103 goes to 107.2 and 4.2 is
  // returned.
  const double earliest = double(next_) + halfRamp_;
  const double at = std::max(atSample, earliest);
  // Ramps keep their order even when the caller's times crowd closer than a sample.
  const double placed = active_.empty() ? at : std::max(at, active_.back().at);
  active_.push_back({placed, down ? +1 : -1});
  return placed - atSample > 0 ? placed - atSample : 0;
}

double KeyedTone::envelopeAt(int64_t n) {
  // Ended ramps are dropped for good, so n must not go back.
  while (!active_.empty() && double(n) >= active_.front().at + halfRamp_) {
    settled_ += active_.front().sign;
    active_.pop_front();
  }
  double level = settled_;
  for (const Edge& e : active_) {
    if (double(n) <= e.at - halfRamp_) break;  // later edges have not begun either
    level += e.sign * raisedCosineRamp(double(n) - e.at, halfRamp_);
  }
  return std::clamp(level, 0.0, 1.0);
}

void KeyedTone::render(float* out, size_t count) {
  for (size_t i = 0; i < count; ++i, ++next_) {
    const double env = envelopeAt(next_);
    out[i] = env > 0 ? float(shape_.amplitude * env * std::sin(phase_)) : 0.0f;
    // The phase runs on through silence too.
    phase_ += phaseStep_;
    if (phase_ >= twoPi) phase_ -= twoPi;
  }
}

}  // namespace pc
