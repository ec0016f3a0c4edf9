// A keyed tone rendered to the sample: key-down and key-up edges at their exact times
// (fractions of a sample too) become a sine tone switched on and off with raised-cosine
// ramps, so the keying does not splatter. Each ramp is centred on its edge: the tone's
// envelope passes half its height at the edge's own time, whatever the rise time. Ramps of
// edges closer together than the rise time overlap and add up, so the envelope stays
// between 0 and 1 and every edge keeps its place. Standalone and pure (no device, no
// clock): the audio keying renders the station's tone with it, the channel simulator its
// keyed signal, the ping player its re-keyed copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace pc {

struct ToneShape {
  int sampleRate = 48000;
  double pitchHz = 1000.0;
  double riseMicros = 300.0;  // the whole ramp, 0 to full; 0 switches hard at the edge
  double amplitude = 0.5;     // of full scale
};

class KeyedTone {
 public:
  explicit KeyedTone(const ToneShape& shape);

  // An edge at a sample position of the stream (sample 0 is the first render()ed). Edges
  // come in time order and alternate, down first; a repeated state is ignored. An edge whose
  // ramp would start before the next sample to render (it came too late) is moved to the
  // earliest place it can still have its whole ramp: the return value is how many samples
  // later than asked it lies (0 on time).
  double addEdge(double atSample, bool down);

  // Renders the next count samples, as -amplitude..amplitude.
  void render(float* out, size_t count);

  // Half the ramp in samples: the earliest edge still on time lies this far after the next
  // sample render() writes.
  double halfRampSamples() const { return halfRamp_; }

 private:
  struct Edge {
    double at;   // the sample of the half-height point
    int sign;    // +1 down, -1 up
  };
  double envelopeAt(int64_t n);

  ToneShape shape_;
  double halfRamp_;
  double phaseStep_;
  double phase_ = 0;
  int64_t next_ = 0;
  int settled_ = 0;         // the envelope of every edge whose ramp has ended: 0 or 1
  std::deque<Edge> active_; // edges whose ramps have not ended by next_
  bool lastDown_ = false;
};

// The envelope of one raised-cosine ramp of half length h at distance x from its centre:
// 0 before, 1 after, 0.5 at the centre.
double raisedCosineRamp(double x, double h);

}  // namespace pc
