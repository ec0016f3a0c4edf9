#include "rx/tone_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rx {
namespace {

// The median of exponentially distributed power (one bin of noise) is ln 2 of its mean.
constexpr float medianToMean = 1.0f / std::numbers::ln2_v<float>;
// The floor follows the noise this often (frames) once it has enough history.
constexpr size_t keepEvery = 4;
constexpr size_t recomputeEvery = 50;
// Live, the floor is first known from about a quarter of a second of sound. A dozen frames
// give a rough median per bin; while the history is that short each bin takes the median of
// its neighbours' as well: the receiver's noise is smooth across the band, a ping fills one
// to three bins, so it cannot lift the floor of its own bins.
constexpr size_t framesBeforeReady = 12;
constexpr size_t shortHistory = 100;
constexpr int neighbourReach = 3;

}  // namespace

SpectrumLayout spectrumLayout(int sampleRate, double lowestHz, double highestHz) {
  SpectrumLayout layout;
  layout.sampleRate = sampleRate;
  // About 20 ms: bins of about 50 Hz, narrow enough to lift a tone well out of the noise,
  // short enough to see a ping of a few letters at the highest speeds.
  layout.frameSize = static_cast<int>(nextPowerOfTwo(static_cast<size_t>(sampleRate * 0.016)));
  layout.hop = layout.frameSize / 4;
  layout.binHz = static_cast<double>(sampleRate) / layout.frameSize;
  double nyquist = sampleRate / 2.0;
  double high = std::min(highestHz, nyquist - 2 * layout.binHz);
  layout.firstBin = std::max(1, static_cast<int>(std::floor(lowestHz / layout.binHz)));
  layout.lastBin = std::max(layout.firstBin, static_cast<int>(std::ceil(high / layout.binHz)));
  double sum = 0;
  for (int n = 0; n < layout.frameSize; ++n) {
    double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / layout.frameSize);
    sum += w * w;
  }
  layout.windowPowerSum = sum;
  return layout;
}

FrameSpectrum::FrameSpectrum(const SpectrumLayout& layout)
    : layout_(layout), window_(static_cast<size_t>(layout.frameSize)),
      buffer_(static_cast<size_t>(layout.frameSize)) {
  for (int n = 0; n < layout.frameSize; ++n)
    window_[static_cast<size_t>(n)] =
        static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / layout.frameSize));
}

void FrameSpectrum::power(const float* samples, std::vector<float>& out) {
  for (size_t n = 0; n < buffer_.size(); ++n) buffer_[n] = Complex(samples[n] * window_[n], 0);
  fft(buffer_);
  out.resize(static_cast<size_t>(layout_.binCount()));
  for (int b = layout_.firstBin; b <= layout_.lastBin; ++b)
    out[static_cast<size_t>(b - layout_.firstBin)] = std::norm(buffer_[static_cast<size_t>(b)]);
}

void FrameSpectrum::powers(const float* first, const float* second, std::vector<float>& outFirst,
                           std::vector<float>& outSecond) {
  const size_t n = buffer_.size();
  for (size_t i = 0; i < n; ++i) buffer_[i] = Complex(first[i] * window_[i], second[i] * window_[i]);
  fft(buffer_);
  outFirst.resize(static_cast<size_t>(layout_.binCount()));
  outSecond.resize(static_cast<size_t>(layout_.binCount()));
  for (int b = layout_.firstBin; b <= layout_.lastBin; ++b) {
    const Complex z = buffer_[static_cast<size_t>(b)];
    const Complex mirror = std::conj(buffer_[(n - static_cast<size_t>(b)) % n]);
    // Z[k] = A[k] + i B[k], with A and B the spectra of real frames: A = (Z[k] + Z*[N-k]) / 2,
    // B = (Z[k] - Z*[N-k]) / 2i.
    outFirst[static_cast<size_t>(b - layout_.firstBin)] = std::norm(z + mirror) * 0.25f;
    outSecond[static_cast<size_t>(b - layout_.firstBin)] = std::norm(z - mirror) * 0.25f;
  }
}

NoiseFloor::NoiseFloor(int bins, int historyFrames)
    : bins_(bins), historyFrames_(static_cast<size_t>(historyFrames)),
      history_(static_cast<size_t>(bins)), mean_(static_cast<size_t>(bins), 1.0f) {
  for (auto& ring : history_) ring.reserve(historyFrames_);
}

void NoiseFloor::add(const std::vector<float>& power) {
  // Frames overlap by three quarters: every fourth is as good for a median, at a quarter of
  // the cost.
  if (offered_++ % keepEvery != 0) return;
  size_t slot = written_ % historyFrames_;
  for (int b = 0; b < bins_; ++b) {
    auto& ring = history_[static_cast<size_t>(b)];
    if (ring.size() < historyFrames_) ring.push_back(power[static_cast<size_t>(b)]);
    else ring[slot] = power[static_cast<size_t>(b)];
  }
  ++written_;
  ++sinceRecompute_;
  if ((!ready_ && written_ >= framesBeforeReady) || (ready_ && sinceRecompute_ >= recomputeEvery))
    recompute();
}

void NoiseFloor::recompute() {
  std::vector<float> scratch;
  for (int b = 0; b < bins_; ++b) {
    scratch = history_[static_cast<size_t>(b)];
    if (scratch.empty()) continue;
    auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), middle, scratch.end());
    mean_[static_cast<size_t>(b)] = std::max(*middle * medianToMean, 1e-20f);
  }
  if (written_ < shortHistory) smoothAcrossBins();
  sinceRecompute_ = 0;
  ready_ = true;
}

void NoiseFloor::smoothAcrossBins() {
  std::vector<float> own = mean_;
  std::vector<float> near;
  for (int b = 0; b < bins_; ++b) {
    near.clear();
    for (int n = std::max(0, b - neighbourReach); n <= std::min(bins_ - 1, b + neighbourReach); ++n)
      near.push_back(own[static_cast<size_t>(n)]);
    auto middle = near.begin() + static_cast<std::ptrdiff_t>(near.size() / 2);
    std::nth_element(near.begin(), middle, near.end());
    mean_[static_cast<size_t>(b)] = *middle;
  }
}

void NoiseFloor::learnFrom(const std::vector<std::vector<float>>& frames) {
  if (frames.empty()) return;
  std::vector<float> column(frames.size());
  for (int b = 0; b < bins_; ++b) {
    for (size_t f = 0; f < frames.size(); ++f) column[f] = frames[f][static_cast<size_t>(b)];
    auto middle = column.begin() + static_cast<std::ptrdiff_t>(column.size() / 2);
    std::nth_element(column.begin(), middle, column.end());
    mean_[static_cast<size_t>(b)] = std::max(*middle * medianToMean, 1e-20f);
  }
  ready_ = true;
  sinceRecompute_ = 0;
}

}  // namespace rx
