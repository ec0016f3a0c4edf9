// Pings made by hand for the tests: a keyed tone in a sound, and the rx::Ping that says
// where its marks are, as the decoder would hand it out.
#pragma once

#include <cmath>
#include <vector>

#include "platform/keyed_tone.h"
#include "platform/wav_file.h"
#include "rx/ping_finder.h"

namespace pings_test {

// A ping of the given marks (seconds from the sound's start) at pitchHz, with its envelope
// at 1 ms steps: 1 (the floor) off the marks, peak on them.
inline rx::Ping madePing(const std::vector<rx::Ping::Mark>& marks, double startSeconds, double lengthSeconds,
                         float peak = 8.0f) {
  rx::Ping p;
  p.startSeconds = startSeconds;
  p.lengthSeconds = lengthSeconds;
  p.strengthDb = 18;
  p.toneHz = 1000;
  p.lettersPerMinute = 2000;
  p.text = "OH5ABC";
  p.unsure.assign(p.text.size(), false);
  p.marks = marks;
  p.envelopeStepSeconds = 0.001;
  p.envelope.assign(size_t(std::lround(lengthSeconds / p.envelopeStepSeconds)), 1.0f);
  for (const rx::Ping::Mark& m : marks)
    for (size_t i = 0; i < p.envelope.size(); ++i) {
      double t = startSeconds + double(i) * p.envelopeStepSeconds;
      if (t >= m.startSeconds && t < m.startSeconds + m.lengthSeconds) p.envelope[i] = peak;
    }
  return p;
}

// The marks rendered as a tone at pitchHz (no noise).
inline pc::Sound keyedSound(const std::vector<rx::Ping::Mark>& marks, double seconds, int rate, double pitchHz) {
  pc::ToneShape shape;
  shape.sampleRate = rate;
  shape.pitchHz = pitchHz;
  shape.riseMicros = 500;
  pc::KeyedTone tone(shape);
  for (const rx::Ping::Mark& m : marks) {
    tone.addEdge(m.startSeconds * rate, true);
    tone.addEdge((m.startSeconds + m.lengthSeconds) * rate, false);
  }
  pc::Sound s;
  s.sampleRate = rate;
  s.samples.resize(size_t(seconds * rate));
  tone.render(s.samples.data(), s.samples.size());
  return s;
}

// Rising zero crossings per second over [from, to) samples: the pitch of a clean tone.
inline double pitchOf(const std::vector<float>& s, size_t from, size_t to, int rate) {
  size_t first = 0, last = 0;
  int crossings = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  if (crossings < 2) return 0;
  return double(crossings - 1) * rate / double(last - first);
}

}  // namespace pings_test
