// The keyed tone of a ping brought down to a baseband: the region's samples as an analytic
// signal, turned down by the tracked tone (so the Doppler drift is taken out), averaged down
// to a working rate of about 8 kHz. Its real part against a phase reference taken over a
// few tens of milliseconds is the coherent envelope: a key-down reads as the tone's
// amplitude, a key-up as zero, and the noise is only the half that lies in phase.
#pragma once

#include <cstddef>
#include <vector>

#include "rx/fft.h"
#include "rx/ping_detection.h"

namespace rx {

struct Baseband {
  double rate = 0;            // samples per second
  double firstOffset = 0;     // seconds from the region's first sample to sample 0
  std::vector<Complex> z;     // amplitude of the tone (a tone of amplitude A reads A)
  double noisePerSample = 0;  // variance of the real part's noise per sample
  double residualHz = 0;      // what was left of the tone after the track, taken out
};

Baseband mixDown(const DetectedRegion& region);

// Re(z * conj(reference)), the reference z averaged over referenceSamples.
std::vector<float> coherentEnvelope(const Baseband& baseband, int referenceSamples);

// A centred moving average of length samples (a filter matched to a key-down of that
// length); the ends average what there is.
std::vector<float> movingAverage(const std::vector<float>& values, int length);
std::vector<Complex> movingAverage(const std::vector<Complex>& values, int length);

}  // namespace rx
