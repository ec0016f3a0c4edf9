/*
 * Renders slowed-down sound in two ways: tapeSlowDown interpolates between the recorded samples,
 * while rekeyedSlowDown keys a new tone at the stretched times of the ping's marks. Both get their
 * slowness from more samples, not from a lower sample rate.
 */
#include "pings/slow_playback.h"

#include <algorithm>
#include <cmath>

#include "platform/keyed_tone.h"

namespace pings {
namespace {

// Positions past either end repeat the outer sample, so the cubic has four points at the edges
// too; s must not be empty.
float sampleAt(const std::vector<float>& s, int64_t i) {
  if (i < 0) return s.front();
  if (i >= int64_t(s.size())) return s.back();
  return s[size_t(i)];
}

// Catmull-Rom through the four samples around position i + t.
float cubicBetween(const std::vector<float>& s, int64_t i, double t) {
  float p0 = sampleAt(s, i - 1), p1 = sampleAt(s, i), p2 = sampleAt(s, i + 1), p3 = sampleAt(s, i + 2);
  double a = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
  double b = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
  double c = -0.5 * p0 + 0.5 * p2;
  return float(((a * t + b) * t + c) * t + p1);
}

constexpr double longestRiseMicros = 5000;
constexpr double shortestRiseMicros = 300;

}  // namespace

pc::Sound tapeSlowDown(const pc::Sound& clip, int factor) {
  pc::Sound slow;
  slow.sampleRate = clip.sampleRate;
  if (clip.samples.empty() || factor < 1) return slow;
  slow.samples.resize(clip.samples.size() * size_t(factor));
  for (size_t n = 0; n < slow.samples.size(); ++n) {
    // With factor 4, output sample 10 lies at i = 2, t = 0.5. The cubic can overshoot its samples,
    // hence the clamp below.
    int64_t i = int64_t(n / size_t(factor));
    double t = double(n % size_t(factor)) / factor;
    slow.samples[n] = std::clamp(cubicBetween(clip.samples, i, t), -1.0f, 1.0f);
  }
  return slow;
}

double rekeyedRiseMicros(const rx::Ping& ping, int factor) {
  double shortest = 1e9;
  for (const rx::Ping::Mark& m : ping.marks) shortest = std::min(shortest, m.lengthSeconds);
  if (ping.marks.empty()) return longestRiseMicros;
  // A quarter of the shortest stretched mark, within the limits: 0.002 s at factor 2 gives 1000
  // microseconds.
  return std::clamp(shortest * factor * 1e6 / 4, shortestRiseMicros, longestRiseMicros);
}

pc::Sound rekeyedSlowDown(const rx::Ping& ping, int factor, double pitchHz, int sampleRate) {
  pc::Sound out;
  out.sampleRate = sampleRate;
  pc::ToneShape shape;
  shape.sampleRate = sampleRate;
  shape.pitchHz = pitchHz;
  shape.riseMicros = rekeyedRiseMicros(ping, factor);
  shape.amplitude = 0.5;
  pc::KeyedTone tone(shape);
  double end = rekeyedLeadSeconds;
  for (const rx::Ping::Mark& m : ping.marks) {
    // A mark 0.01 s into the ping goes down at 0.05 + 0.01 * 8 = 0.13 s for factor 8.
    double down = rekeyedLeadSeconds + (m.startSeconds - ping.startSeconds) * factor;
    double up = down + m.lengthSeconds * factor;
    if (down < tone.halfRampSamples() / sampleRate) continue;  // a mark before the ping
    tone.addEdge(down * sampleRate, true);
    tone.addEdge(up * sampleRate, false);
    end = std::max(end, up);
  }
  // The sound covers the ping's full length even when its marks end earlier or there are none.
  end = std::max(end, rekeyedLeadSeconds + ping.lengthSeconds * factor);
  out.samples.resize(size_t(std::ceil((end + rekeyedLeadSeconds) * sampleRate)));
  tone.render(out.samples.data(), out.samples.size());
  return out;
}

}  // namespace pings
