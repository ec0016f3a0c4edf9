// Where in the spectrum a tone stands: short overlapping spectra of the sound (about 20 ms
// each, a new one every quarter of that), and the noise floor of every frequency bin they
// cover, learnt from the frames outside the pings.
#pragma once

#include <cstddef>
#include <vector>

#include "rx/fft.h"

namespace rx {

struct SpectrumLayout {
  int sampleRate = 12000;
  int frameSize = 256;  // samples, a power of two
  int hop = 64;         // samples between frame starts
  int firstBin = 0;     // the bins of the tone range, both included
  int lastBin = 0;
  double binHz = 0;
  double windowPowerSum = 0;  // sum of the window's squares: white noise of variance s2
                              // has a mean bin power of s2 * windowPowerSum
  int binCount() const { return lastBin - firstBin + 1; }
  double binFrequency(double bin) const { return bin * binHz; }
};

SpectrumLayout spectrumLayout(int sampleRate, double lowestHz, double highestHz);

// The power of the bins of the tone range in the frame that starts at samples (frameSize
// of them), Hann-windowed.
class FrameSpectrum {
 public:
  explicit FrameSpectrum(const SpectrumLayout& layout);
  void power(const float* samples, std::vector<float>& out);
  // Two frames in one transform (the one as the real part, the other as the imaginary):
  // the same powers as two calls of power(), at about half the cost.
  void powers(const float* first, const float* second, std::vector<float>& outFirst,
              std::vector<float>& outSecond);

 private:
  SpectrumLayout layout_;
  std::vector<float> window_;
  std::vector<Complex> buffer_;
};

// The noise floor per bin: the median power of recent frames outside the pings (pings are
// rare and short, so the median is the noise's), as a mean power.
class NoiseFloor {
 public:
  NoiseFloor(int bins, int historyFrames);
  void add(const std::vector<float>& power);
  bool ready() const { return ready_; }
  // The mean noise power of a bin (the same units as FrameSpectrum::power).
  float meanPower(int bin) const { return mean_[static_cast<size_t>(bin)]; }
  // Sets the floor from a whole sound's frames at once (the offline finder learns it first).
  void learnFrom(const std::vector<std::vector<float>>& frames);

 private:
  void recompute();
  void smoothAcrossBins();
  int bins_;
  size_t historyFrames_;
  std::vector<std::vector<float>> history_;  // per bin, a ring
  size_t written_ = 0;
  size_t offered_ = 0;
  size_t sinceRecompute_ = 0;
  bool ready_ = false;
  std::vector<float> mean_;
};

}  // namespace rx
