#include "rx/ping_detection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rx {
namespace {

// The spectra are averaged over this many frames (about 30 ms) before the test.
constexpr size_t smoothingFrames = 3;
// A ping opens where one bin stands this far over its floor (noise alone reaches it about
// once in many minutes over the whole tone range), and stays open while a bin at its tone
// stands at least aliveOverNoise over it.
constexpr float openOverNoise = 10.0f;
constexpr float aliveOverNoise = 4.0f;
// The tone's bin moves only to a clearly stronger neighbour: Doppler drifts it slowly.
constexpr float followOverNoise = 6.0f;
// Word gaps and the deep fades of a burst do not end a ping.
constexpr double hangSeconds = 0.12;
// A ping is measured at its -6 dB point, and its letters after that are not read: so it is
// handed out once its level (the power over the noise, averaged over a few letters' worth of
// keying so that a word gap does not count) has stayed under a sixth of its peak for a
// while, not when the last of its tail has sunk into the noise, which for a strong ping
// comes seconds later. The margin below -6 dB allows for the keying's changing share of
// key-down from letter to letter.
constexpr double sustainSeconds = 0.05;
constexpr float fadeRatio = 6.0f;
constexpr double fadeHangSeconds = 0.08;
// A tail that rises this far (power) over its lowest is a new ping on the same tone.
constexpr float reopenRise = 4.0f;
// Tones closer than this (bins) are one ping's.
constexpr int guardBins = 2;
// A strong keyed tone spreads over hundreds of Hz (its keying's sidebands, wider the faster
// the keying): a second ping opens beside a standing one only where its bin stands this far
// over what the standing one's own spread puts there (learnt from its frames so far, and
// never less than a sidelobe 13 dB down), out of a valley between the two.
constexpr float overSpread = 10.0f;
constexpr float leastSpread = 0.05f;
constexpr float valleyRatio = 4.0f;
// Another ping standing at the same time is filtered out of a ping's samples: the band kept
// reaches half way to the other tone, never narrower than a keyed tone at the highest speeds
// needs (at 6000 letters per minute a dot lasts 1 ms: most of its power lies within 600 Hz of
// the tone), with soft edges. A tone nearer than that stays.
constexpr double narrowestHalfBandHz = 600;
constexpr double widestHalfBandHz = 1000;
constexpr double bandEdgeHz = 40;
constexpr double marginSeconds = 0.03;
constexpr double lookBackSeconds = 0.1;
constexpr double longestPingSeconds = 15;
constexpr double floorHistorySeconds = 10;

// The tone of each frame from a straight line fitted, weighted by strength, to the strong
// frames within half a second each side: a single frame's peak wanders by several Hz in
// the noise, the Doppler drift of a trail is slow and smooth.
void steadyTrack(std::vector<TonePoint>& track, int sampleRate) {
  const double reach = 0.5 * sampleRate;
  std::vector<double> fitted(track.size());
  for (size_t i = 0; i < track.size(); ++i) {
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const TonePoint& p : track) {
      double x = p.atSample - track[i].atSample;
      if (std::abs(x) > reach || p.overNoise < aliveOverNoise) continue;
      double w = p.overNoise;
      x /= sampleRate;
      sw += w; sx += w * x; sy += w * p.hz; sxx += w * x * x; sxy += w * x * p.hz;
    }
    if (sw <= 0) {
      fitted[i] = track[i].hz;
      continue;
    }
    double spread = sw * sxx - sx * sx;
    double slope = spread > 1e-9 * sw * sw ? (sw * sxy - sx * sy) / spread : 0;
    fitted[i] = (sy - slope * sx) / sw;
  }
  for (size_t i = 0; i < track.size(); ++i) track[i].hz = fitted[i];
}

// Keeps the band of halfWidthHz either side of centreHz (soft edges of bandEdgeHz).
void keepBandAround(std::vector<float>& samples, int sampleRate, double centreHz, double halfWidthHz) {
  const size_t n = samples.size();
  if (n < 2) return;
  const size_t size = nextPowerOfTwo(n);
  std::vector<Complex> spectrum(size);
  for (size_t i = 0; i < n; ++i) spectrum[i] = Complex(samples[i], 0);
  fft(spectrum);
  for (size_t k = 0; k <= size / 2; ++k) {
    double distance = std::abs(static_cast<double>(k) * sampleRate / static_cast<double>(size) - centreHz);
    float gain = 1;
    if (distance >= halfWidthHz + bandEdgeHz) gain = 0;
    else if (distance > halfWidthHz)
      gain = static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * (distance - halfWidthHz) / bandEdgeHz));
    spectrum[k] *= gain;
    if (k > 0 && k < size / 2) spectrum[size - k] *= gain;
  }
  fft(spectrum, true);
  const float scale = 1.0f / static_cast<float>(size);
  for (size_t i = 0; i < n; ++i) samples[i] = spectrum[i].real() * scale;
}

}  // namespace

PingDetector::PingDetector(int sampleRate, double lowestHz, double highestHz)
    : layout_(spectrumLayout(sampleRate, lowestHz, highestHz)), spectrum_(layout_),
      floor_(layout_.binCount(),
             static_cast<int>(floorHistorySeconds * sampleRate / layout_.frameSize)) {}

void PingDetector::learnNoiseFloor(const float* samples, size_t count) {
  // Frames side by side (not overlapping) are enough for a median.
  std::vector<std::vector<float>> frames;
  size_t size = static_cast<size_t>(layout_.frameSize);
  for (size_t at = 0; at + size <= count; at += size) {
    frames.emplace_back();
    spectrum_.power(samples + at, frames.back());
  }
  floor_.learnFrom(frames);
}

void PingDetector::feed(const float* samples, size_t count) {
  samples_.insert(samples_.end(), samples, samples + count);
  const int64_t size = layout_.frameSize;
  const int64_t end = bufferStart_ + static_cast<int64_t>(samples_.size());
  while (nextFrame_ * layout_.hop + size <= end) {
    if (!pendingPower_.empty()) {
      processFrame(std::move(pendingPower_));
      pendingPower_.clear();
      continue;
    }
    // Two frames a transform where the sound has both; the second waits its turn.
    const float* first = samples_.data() + (nextFrame_ * layout_.hop - bufferStart_);
    std::vector<float> power;
    if ((nextFrame_ + 1) * layout_.hop + size <= end) {
      spectrum_.powers(first, first + layout_.hop, power, pendingPower_);
    } else {
      spectrum_.power(first, power);
    }
    processFrame(std::move(power));
  }
  retireOldFrames();
  dropOldSamples();
}

double PingDetector::smoothedAround(const Frame& frame, int bin, int* best) const {
  double strongest = 0;
  int at = bin;
  for (int b = std::max(0, bin - 1); b <= std::min(layout_.binCount() - 1, bin + 1); ++b) {
    if (frame.smoothed[static_cast<size_t>(b)] > strongest) {
      strongest = frame.smoothed[static_cast<size_t>(b)];
      at = b;
    }
  }
  if (best) *best = at;
  return strongest;
}

void PingDetector::processFrame(std::vector<float> power) {
  Frame frame;
  frame.index = nextFrame_++;
  frame.power = std::move(power);
  frames_.push_back(std::move(frame));
  if (floor_.ready()) {
    searchFrame(frames_.back());
    return;
  }
  // Live, the first frames teach the floor; once it is known they are searched in turn.
  floor_.add(frames_.back().power);
  frames_.back().inFloor = true;
  if (floor_.ready())
    for (Frame& held : frames_) searchFrame(held);
}

void PingDetector::searchFrame(Frame& frame) {
  const size_t bins = frame.power.size();
  std::vector<float> ratio(bins);
  for (size_t b = 0; b < bins; ++b)
    ratio[b] = frame.power[b] / floor_.meanPower(static_cast<int>(b));
  recentRatios_.push_back(std::move(ratio));
  if (recentRatios_.size() > smoothingFrames) recentRatios_.pop_front();
  frame.smoothed.assign(bins, 0.0f);
  for (const auto& r : recentRatios_)
    for (size_t b = 0; b < bins; ++b) frame.smoothed[b] += r[b];
  for (auto& s : frame.smoothed) s /= static_cast<float>(recentRatios_.size());

  for (Track& track : tracks_) followTrack(track, frame);
  const int64_t hang = static_cast<int64_t>(std::ceil(hangSeconds * layout_.sampleRate / layout_.hop));
  std::erase_if(tracks_, [&](const Track& t) { return t.handedOut && frame.index - t.lastAlive > hang; });

  int peak = -1;
  for (int b = 0; b < static_cast<int>(bins); ++b)
    if (!nearATrack(b) && (peak < 0 || frame.smoothed[static_cast<size_t>(b)] > frame.smoothed[static_cast<size_t>(peak)]))
      peak = b;
  if (peak >= 0 && frame.smoothed[static_cast<size_t>(peak)] >= openOverNoise && !inAShadow(frame, peak))
    openTrack(peak, frame);
  noteNeighbours();
  if (!tracks_.empty()) frame.inPing = true;
}

bool PingDetector::nearATrack(int bin) const {
  for (const Track& t : tracks_)
    if (std::abs(t.bin - bin) <= guardBins) return true;
  return false;
}

bool PingDetector::inAShadow(const Frame& frame, int bin) const {
  const float level = frame.smoothed[static_cast<size_t>(bin)];
  for (const Track& t : tracks_) {
    const float standing = std::max(frame.smoothed[static_cast<size_t>(t.bin)], t.sustained) - 1;
    const size_t distance = static_cast<size_t>(std::abs(bin - t.bin));
    float spread = leastSpread;
    if (t.carrierSum > 0 && distance < t.spreadSum.size())
      spread = std::max(spread, t.spreadSum[distance] / t.carrierSum);
    if (level - 1 < overSpread * spread * standing) return true;
    float valley = level;
    for (int b = std::min(bin, t.bin) + 1; b < std::max(bin, t.bin); ++b)
      valley = std::min(valley, frame.smoothed[static_cast<size_t>(b)]);
    if (valley * valleyRatio > level) return true;
  }
  return false;
}

void PingDetector::learnSpread(Track& track, const Frame& frame) {
  // The power either side of the tone, the larger side, over the tone's own: a keyed tone's
  // sidebands are even, another ping beside it is not.
  const int bins = layout_.binCount();
  track.spreadSum.resize(static_cast<size_t>(bins), 0.0f);
  track.carrierSum += std::max(0.0f, frame.smoothed[static_cast<size_t>(track.bin)] - 1);
  for (int d = 1; d < bins; ++d) {
    float below = track.bin - d >= 0 ? frame.smoothed[static_cast<size_t>(track.bin - d)] - 1 : 0;
    float above = track.bin + d < bins ? frame.smoothed[static_cast<size_t>(track.bin + d)] - 1 : 0;
    track.spreadSum[static_cast<size_t>(d)] += std::max(0.0f, std::min(std::max(below, above), 2 * std::min(below, above) + 1));
  }
}

void PingDetector::openTrack(int bin, const Frame& newestFrame) {
  // newestFrame is the frame searched now: the last one, or live, one of the first frames
  // searched once the floor is known.
  Track track;
  track.bin = bin;
  const int64_t newest = newestFrame.index;
  track.lastAlive = track.lastStrong = track.firstFrame = newest;
  const int64_t lookBack = static_cast<int64_t>(lookBackSeconds * layout_.sampleRate / layout_.hop);
  for (int64_t index = newest - 1; index >= newest - lookBack; --index) {
    const Frame* frame = frameAt(index);
    if (!frame || frame->smoothed.empty() || smoothedAround(*frame, bin, nullptr) < aliveOverNoise) break;
    track.firstFrame = index;
  }
  for (auto& frame : frames_)
    if (frame.index >= track.firstFrame && frame.index <= newest) frame.inPing = true;
  track.bins.assign(static_cast<size_t>(newest - track.firstFrame + 1), bin);
  const float level = static_cast<float>(smoothedAround(newestFrame, bin, nullptr));
  track.recent.push_back(level);
  track.peak = level;
  tracks_.push_back(std::move(track));
}

void PingDetector::followTrack(Track& track, const Frame& frame) {
  int best = track.bin;
  const float level = static_cast<float>(smoothedAround(frame, track.bin, &best));
  if (level >= aliveOverNoise) track.lastAlive = frame.index;
  if (level >= followOverNoise) track.bin = best;
  const size_t sustainFrames =
      std::max<size_t>(1, static_cast<size_t>(sustainSeconds * layout_.sampleRate / layout_.hop));
  track.recent.push_back(level);
  if (track.recent.size() > sustainFrames) track.recent.pop_front();
  float sustained = 0;
  for (float r : track.recent) sustained += r;
  sustained /= static_cast<float>(track.recent.size());
  track.sustained = sustained;
  learnSpread(track, frame);

  if (track.handedOut) {
    track.tailLow = std::min(track.tailLow, sustained);
    if (sustained < openOverNoise || sustained < reopenRise * std::max(1.0f, track.tailLow)) return;
    // Risen again: a new ping on the same tone, from where the rise began.
    track.handedOut = false;
    track.firstFrame = frame.index - static_cast<int64_t>(track.recent.size()) + 1;
    track.bins.assign(track.recent.size(), track.bin);
    track.peak = sustained;
    track.lastAlive = track.lastStrong = frame.index;
    track.nearestOtherBins = 0;
    return;
  }
  track.bins.push_back(track.bin);
  track.peak = std::max(track.peak, sustained);
  if (sustained - 1 >= (track.peak - 1) / fadeRatio) track.lastStrong = frame.index;
  const double hop = layout_.hop;
  const int64_t hang = static_cast<int64_t>(std::ceil(hangSeconds * layout_.sampleRate / hop));
  const int64_t fadeHang = static_cast<int64_t>(std::ceil(fadeHangSeconds * layout_.sampleRate / hop));
  const int64_t longest = static_cast<int64_t>(longestPingSeconds * layout_.sampleRate / hop);
  bool gone = frame.index - track.lastAlive > hang;
  bool faded = frame.index - track.lastStrong > fadeHang;
  bool tooLong = frame.index - track.firstFrame > longest;
  if (!gone && !faded && !tooLong) return;
  closeTrack(track);
  track.handedOut = true;
  track.tailLow = sustained;
  track.bins.clear();
}

void PingDetector::noteNeighbours() {
  // Two followed tones that have come together are one ping: the one found later (on the
  // other's flank) goes, unmeasured.
  for (size_t i = 0; i < tracks_.size(); ++i)
    for (size_t j = i + 1; j < tracks_.size(); ++j)
      if (std::abs(tracks_[i].bin - tracks_[j].bin) <= guardBins) tracks_[j].merged = true;
  std::erase_if(tracks_, [](const Track& t) { return t.merged; });
  // Only the tones far enough to be filtered out count: a tone nearer than the band a keyed
  // tone needs stays in the samples anyway, and counted it would leave in a far, stronger
  // ping standing at the same time too (a neighbour opened on a burst's flank for a frame,
  // then merged, did that).
  for (Track& a : tracks_) {
    if (a.handedOut) continue;
    for (const Track& b : tracks_) {
      if (&a == &b) continue;
      int distance = std::abs(a.bin - b.bin);
      if (distance * layout_.binHz <= narrowestHalfBandHz + bandEdgeHz) continue;
      if (a.nearestOtherBins == 0 || distance < a.nearestOtherBins) a.nearestOtherBins = distance;
    }
  }
}

const PingDetector::Frame* PingDetector::frameAt(int64_t index) const {
  if (frames_.empty() || index < frames_.front().index || index > frames_.back().index) return nullptr;
  return &frames_[static_cast<size_t>(index - frames_.front().index)];
}

void PingDetector::closeTrack(Track& track) {
  DetectedRegion region;
  region.sampleRate = layout_.sampleRate;
  const int64_t last = std::max(track.firstFrame, std::min(track.lastAlive, track.lastStrong));
  const int64_t margin = static_cast<int64_t>(marginSeconds * layout_.sampleRate);
  const int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(samples_.size());
  int64_t from = std::max(bufferStart_, track.firstFrame * layout_.hop - margin);
  int64_t to = std::min(bufferEnd, last * layout_.hop + layout_.frameSize + margin);
  region.firstSample = from;
  region.samples.assign(samples_.begin() + (from - bufferStart_), samples_.begin() + (to - bufferStart_));

  // The tone frame by frame: the strongest bin near the followed one, between bins by a
  // parabola through the log powers.
  for (int64_t index = track.firstFrame; index <= last; ++index) {
    const Frame* frame = frameAt(index);
    const size_t at = static_cast<size_t>(index - track.firstFrame);
    if (!frame || frame->smoothed.empty() || at >= track.bins.size()) continue;
    const int bin = track.bins[at];
    int lowest = std::max(0, bin - 2);
    int highest = std::min(layout_.binCount() - 1, bin + 2);
    int peak = lowest;
    for (int b = lowest; b <= highest; ++b)
      if (frame->power[static_cast<size_t>(b)] > frame->power[static_cast<size_t>(peak)]) peak = b;
    double offset = 0;
    if (peak > 0 && peak < layout_.binCount() - 1) {
      double a = std::log(frame->power[static_cast<size_t>(peak - 1)] + 1e-30);
      double b = std::log(frame->power[static_cast<size_t>(peak)] + 1e-30);
      double c = std::log(frame->power[static_cast<size_t>(peak + 1)] + 1e-30);
      double denominator = a - 2 * b + c;
      if (denominator < 0) offset = std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
    }
    TonePoint point;
    point.atSample = static_cast<double>(index * layout_.hop + layout_.frameSize / 2 - from);
    point.hz = layout_.binFrequency(peak + layout_.firstBin + offset);
    point.overNoise = frame->smoothed[static_cast<size_t>(peak)];
    region.track.push_back(point);
  }
  // The floor near the tone, as a density per Hz.
  double noise = 0;
  int noiseBins = 0;
  for (int b = std::max(0, track.bin - 3); b <= std::min(layout_.binCount() - 1, track.bin + 3); ++b) {
    noise += floor_.meanPower(b);
    ++noiseBins;
  }
  noise /= std::max(1, noiseBins);
  region.noiseDensity = noise / (layout_.windowPowerSum * layout_.sampleRate / 2.0);

  steadyTrack(region.track, layout_.sampleRate);
  if (track.nearestOtherBins > 0 && !region.track.empty()) {
    std::vector<double> tones;
    for (const TonePoint& p : region.track) tones.push_back(p.hz);
    std::nth_element(tones.begin(), tones.begin() + static_cast<std::ptrdiff_t>(tones.size() / 2), tones.end());
    const double otherHz = track.nearestOtherBins * layout_.binHz;
    const double halfBand = std::clamp(otherHz / 2, narrowestHalfBandHz, widestHalfBandHz);
    if (otherHz > halfBand + bandEdgeHz)
      keepBandAround(region.samples, layout_.sampleRate, tones[tones.size() / 2], halfBand);
  }
  closed_.push_back(std::move(region));
}

void PingDetector::finish() {
  if (!floor_.ready())
    for (Frame& held : frames_) searchFrame(held);
  for (Track& track : tracks_)
    if (!track.handedOut) closeTrack(track);
  tracks_.clear();
  retireOldFrames();
}

void PingDetector::retireOldFrames() {
  if (!floor_.ready()) return;
  const int64_t lookBack = static_cast<int64_t>(lookBackSeconds * layout_.sampleRate / layout_.hop) + 1;
  const int64_t newest = frames_.empty() ? 0 : frames_.back().index;
  int64_t oldestNeeded = newest - lookBack;
  for (const Track& t : tracks_)
    if (!t.handedOut) oldestNeeded = std::min(oldestNeeded, t.firstFrame);
  while (!frames_.empty() && frames_.front().index < oldestNeeded) {
    const Frame& oldest = frames_.front();
    if (!oldest.inPing && !oldest.inFloor) floor_.add(oldest.power);
    frames_.pop_front();
  }
}

void PingDetector::dropOldSamples() {
  const int64_t margin = static_cast<int64_t>(marginSeconds * layout_.sampleRate);
  int64_t keepFrom = nextFrame_ * layout_.hop;
  if (!frames_.empty()) keepFrom = std::min(keepFrom, frames_.front().index * layout_.hop);
  keepFrom -= margin;
  int64_t drop = keepFrom - bufferStart_;
  // Drop in large pieces only: the copy is then rare.
  if (drop > layout_.sampleRate) {
    samples_.erase(samples_.begin(), samples_.begin() + drop);
    bufferStart_ += drop;
  }
}

std::vector<DetectedRegion> PingDetector::takeRegions() {
  std::vector<DetectedRegion> out;
  out.swap(closed_);
  return out;
}

}  // namespace rx
