#include "rx/envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rx {
namespace {

constexpr double workingRate = 8000;

// The tone at a sample of the region, between the track's points linearly.
class ToneAt {
 public:
  explicit ToneAt(const std::vector<TonePoint>& track) : track_(track) {}
  double operator()(double sample) {
    if (track_.empty()) return 1000;
    if (sample <= track_.front().atSample) return track_.front().hz;
    if (sample >= track_.back().atSample) return track_.back().hz;
    while (next_ + 1 < track_.size() && track_[next_ + 1].atSample < sample) ++next_;
    const TonePoint& a = track_[next_];
    const TonePoint& b = track_[next_ + 1];
    double t = (sample - a.atSample) / (b.atSample - a.atSample);
    return a.hz + t * (b.hz - a.hz);
  }

 private:
  const std::vector<TonePoint>& track_;
  size_t next_ = 0;
};

// Sums run in double: a long burst has many samples.
template <class T> struct Wide { using type = double; };
template <> struct Wide<Complex> { using type = std::complex<double>; };

template <class T>
std::vector<T> centredAverage(const std::vector<T>& values, int length) {
  using Sum = typename Wide<T>::type;
  const size_t n = values.size();
  std::vector<T> out(n);
  if (n == 0) return out;
  length = std::max(1, length);
  std::vector<Sum> prefix(n + 1, Sum{});
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + static_cast<Sum>(values[i]);
  const int before = (length - 1) / 2;
  const int after = length - 1 - before;
  for (size_t i = 0; i < n; ++i) {
    int64_t lo = std::max<int64_t>(0, static_cast<int64_t>(i) - before);
    int64_t hi = std::min<int64_t>(static_cast<int64_t>(n) - 1, static_cast<int64_t>(i) + after);
    out[i] = static_cast<T>((prefix[static_cast<size_t>(hi + 1)] - prefix[static_cast<size_t>(lo)]) /
                            static_cast<double>(hi - lo + 1));
  }
  return out;
}

// What the spectra's track left of the tone: the mean turn of the phase of the baseband
// (averaged over a few ms) from one moment to the next, weighted by its strength, taken out.
void removeResidualTone(Baseband& baseband) {
  const int span = std::max(2, static_cast<int>(0.008 * baseband.rate));
  std::vector<Complex> smooth = centredAverage(baseband.z, span);
  std::complex<double> turn = 0;
  for (size_t i = 0; i + static_cast<size_t>(span) < smooth.size(); ++i)
    turn += std::complex<double>(smooth[i + static_cast<size_t>(span)]) * std::conj(std::complex<double>(smooth[i]));
  if (std::abs(turn) == 0) return;
  double step = std::arg(turn) / span;  // radians per sample
  for (size_t i = 0; i < baseband.z.size(); ++i) {
    double phase = step * static_cast<double>(i);
    baseband.z[i] *= Complex(static_cast<float>(std::cos(phase)), static_cast<float>(-std::sin(phase)));
  }
  baseband.residualHz = step * baseband.rate / (2 * std::numbers::pi);
}

}  // namespace

Baseband mixDown(const DetectedRegion& region) {
  Baseband out;
  const size_t n = region.samples.size();
  if (n == 0) return out;
  // The analytic signal: the positive frequencies only, doubled.
  size_t size = nextPowerOfTwo(n);
  std::vector<Complex> spectrum(size);
  for (size_t i = 0; i < n; ++i) spectrum[i] = Complex(region.samples[i], 0);
  fft(spectrum);
  for (size_t k = 1; k < size / 2; ++k) spectrum[k] *= 2.0f;
  for (size_t k = size / 2 + 1; k < size; ++k) spectrum[k] = 0;
  fft(spectrum, true);
  const float scale = 1.0f / static_cast<float>(size);

  const int decimation = std::max(1, static_cast<int>(region.sampleRate / workingRate));
  const double fs = region.sampleRate;
  out.rate = fs / decimation;
  out.firstOffset = (decimation - 1) / 2.0 / fs;
  ToneAt toneAt(region.track);
  double phase = 0;
  std::vector<Complex> mixed(n);
  for (size_t i = 0; i < n; ++i) {
    // The phase is kept in double: a long burst turns it millions of radians.
    mixed[i] = spectrum[i] * scale *
               Complex(static_cast<float>(std::cos(phase)), static_cast<float>(-std::sin(phase)));
    phase += 2 * std::numbers::pi * toneAt(static_cast<double>(i)) / fs;
    if (phase > 2 * std::numbers::pi) phase -= 2 * std::numbers::pi;
  }
  out.z.resize(n / static_cast<size_t>(decimation));
  for (size_t j = 0; j < out.z.size(); ++j) {
    Complex sum = 0;
    for (int d = 0; d < decimation; ++d) sum += mixed[j * static_cast<size_t>(decimation) + static_cast<size_t>(d)];
    out.z[j] = sum / static_cast<float>(decimation);
  }
  removeResidualTone(out);
  // White noise of one-sided density N: the in-phase part has a two-sided density of N,
  // so an average over D samples at fs has a variance of N fs / D.
  out.noisePerSample = region.noiseDensity * out.rate;
  return out;
}

std::vector<float> coherentEnvelope(const Baseband& baseband, int referenceSamples) {
  std::vector<Complex> reference = centredAverage(baseband.z, referenceSamples);
  std::vector<float> out(baseband.z.size());
  for (size_t i = 0; i < out.size(); ++i) {
    float size = std::abs(reference[i]);
    out[i] = size > 0 ? (baseband.z[i] * std::conj(reference[i])).real() / size : 0.0f;
  }
  return out;
}

std::vector<float> movingAverage(const std::vector<float>& values, int length) {
  return centredAverage(values, length);
}

std::vector<Complex> movingAverage(const std::vector<Complex>& values, int length) {
  return centredAverage(values, length);
}

}  // namespace rx
