// Reading a keyed tone back from its samples: the envelope demodulated at the known pitch,
// every edge found where the envelope crosses half its height (to a fraction of a sample),
// and the edges read back as Morse text.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "platform/wav_file.h"

namespace audio_test {

struct FoundEdge {
  double atSample;
  bool down;
};

// The tone mixed down to 0 Hz and low-passed by a Hann window over exactly one of its
// periods (the pitch must divide the rate): a steady tone gives a steady level, the term at
// twice the pitch falls on a zero of the window, and the smooth window keeps what a ramp
// leaves of that term small. The window is symmetric and centred, so a ramp, symmetric
// about its edge, keeps its half-height point in place.
inline std::vector<double> envelope(const pc::Sound& sound, double pitchHz) {
  const int period = int(std::lround(sound.sampleRate / pitchHz));
  const int half = period / 2;
  const size_t n = sound.samples.size();
  std::vector<std::complex<double>> mixed(n);
  const double step = 2 * M_PI * pitchHz / sound.sampleRate;
  for (size_t i = 0; i < n; ++i)
    mixed[i] = double(sound.samples[i]) * std::polar(1.0, -step * double(i));
  std::vector<double> weight(size_t(period) + 1);
  double total = 0;
  for (int k = 0; k <= period; ++k) total += weight[size_t(k)] = 0.5 - 0.5 * std::cos(2 * M_PI * k / period);
  std::vector<double> level(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    std::complex<double> sum = 0;
    for (int k = -half; k <= half; ++k) {
      const long j = long(i) + k;
      if (j >= 0 && j < long(n)) sum += weight[size_t(k + half)] * mixed[size_t(j)];
    }
    level[i] = 2.0 * std::abs(sum) / total;
  }
  return level;
}

// Every crossing of half of `fullLevel` in the envelope: where a ramp is, within a few
// samples (the term at twice the pitch that a ramp leaves is not filtered away).
inline std::vector<FoundEdge> roughEdges(const std::vector<double>& level, double fullLevel) {
  std::vector<FoundEdge> edges;
  bool down = false;
  for (size_t i = 1; i < level.size(); ++i) {
    const bool above = level[i] >= fullLevel / 2;
    if (above == down) continue;
    edges.push_back({double(i), above});
    down = above;
  }
  return edges;
}

// Every edge to a fraction of a sample. The tone is one sine whose phase runs on through the
// gaps: fitted (a sin + b cos at the pitch) over the samples well inside the marks, it gives
// the carrier, and the sample divided by the carrier is the envelope itself wherever the
// carrier is not near a zero. Each edge is the half-height crossing of that envelope between
// the two samples nearest to it, where a ramp symmetric about its edge is straightest.
inline std::vector<FoundEdge> findEdges(const pc::Sound& sound, double pitchHz, double fullLevel) {
  const std::vector<double> level = envelope(sound, pitchHz);
  std::vector<FoundEdge> edges = roughEdges(level, fullLevel);
  const double step = 2 * M_PI * pitchHz / sound.sampleRate;
  const long margin = long(std::lround(sound.sampleRate / pitchHz / 2));  // half a period
  double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
  for (size_t e = 0; e + 1 < edges.size(); e += 2)
    for (long n = long(edges[e].atSample) + margin; n < long(edges[e + 1].atSample) - margin; ++n) {
      const double sn = std::sin(step * double(n)), cn = std::cos(step * double(n));
      const double x = sound.samples[size_t(n)];
      ss += sn * sn, sc += sn * cn, cc += cn * cn, xs += x * sn, xc += x * cn;
    }
  const double det = ss * cc - sc * sc;
  if (det <= 0) return edges;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  const double carrierLevel = std::hypot(a, b);
  auto carrier = [&](long n) { return a * std::sin(step * double(n)) + b * std::cos(step * double(n)); };
  auto usable = [&](long n) {
    return n >= 0 && n < long(sound.samples.size()) && std::abs(carrier(n)) >= 0.25 * carrierLevel;
  };
  auto envelopeAt = [&](long n) { return double(sound.samples[size_t(n)]) / carrier(n); };
  for (FoundEdge& e : edges) {
    const long rough = long(e.atSample);
    double best = e.atSample;
    for (long n = rough - margin; n <= rough + margin; ++n) {
      if (!usable(n)) continue;
      long next = n + 1;
      while (next <= rough + 2 * margin && !usable(next)) ++next;
      if (next > rough + 2 * margin) break;
      const double v0 = envelopeAt(n), v1 = envelopeAt(next);
      if ((v0 < 0.5) == (v1 < 0.5)) continue;
      best = double(n) + double(next - n) * (0.5 - v0) / (v1 - v0);
      break;
    }
    e.atSample = best;
  }
  return edges;
}

// Morse text from the edges, the unit given in samples: a mark over two units is a dash, a
// space over two units ends a letter, over four and a half a word.
inline std::string morseText(const std::vector<FoundEdge>& edges, double unitSamples,
                             const std::vector<std::string>& table, const std::string& characters) {
  std::string text, letter;
  auto endLetter = [&] {
    if (letter.empty()) return;
    char c = '?';
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i] == letter) c = characters[i];
    text += c;
    letter.clear();
  };
  for (size_t i = 0; i + 1 < edges.size(); i += 2) {
    const double mark = edges[i + 1].atSample - edges[i].atSample;
    letter += mark > 2 * unitSamples ? '-' : '.';
    if (i + 2 >= edges.size()) break;
    const double space = edges[i + 2].atSample - edges[i + 1].atSample;
    if (space > 2 * unitSamples) endLetter();
    if (space > 4.5 * unitSamples) text += ' ';
  }
  endLetter();
  return text;
}

}  // namespace audio_test
