#include "rx/ping_detection.h"

#include <algorithm>
#include <cmath>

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
  while (nextFrame_ * layout_.hop + size <= bufferStart_ + static_cast<int64_t>(samples_.size()))
    processFrame();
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

void PingDetector::processFrame() {
  Frame frame;
  frame.index = nextFrame_++;
  const float* start = samples_.data() + (frame.index * layout_.hop - bufferStart_);
  spectrum_.power(start, frame.power);
  const size_t bins = frame.power.size();
  std::vector<float> ratio(bins);
  for (size_t b = 0; b < bins; ++b)
    ratio[b] = frame.power[b] / floor_.meanPower(static_cast<int>(b));
  recentRatios_.push_back(ratio);
  if (recentRatios_.size() > smoothingFrames) recentRatios_.pop_front();
  frame.smoothed.assign(bins, 0.0f);
  for (const auto& r : recentRatios_)
    for (size_t b = 0; b < bins; ++b) frame.smoothed[b] += r[b];
  for (auto& s : frame.smoothed) s /= static_cast<float>(recentRatios_.size());
  frames_.push_back(std::move(frame));
  Frame& current = frames_.back();

  if (open_) {
    followPing(current);
    return;
  }
  if (!floor_.ready()) return;
  auto peak = std::max_element(current.smoothed.begin(), current.smoothed.end());
  if (*peak >= openOverNoise) openPing(static_cast<int>(peak - current.smoothed.begin()));
}

void PingDetector::openPing(int bin) {
  open_ = true;
  pingBin_ = bin;
  const int64_t newest = frames_.back().index;
  pingLastAlive_ = newest;
  pingFirstFrame_ = newest;
  const int64_t lookBack = static_cast<int64_t>(lookBackSeconds * layout_.sampleRate / layout_.hop);
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (newest - it->index > lookBack || it->inPing) break;
    if (smoothedAround(*it, bin, nullptr) < aliveOverNoise && it->index != newest) break;
    pingFirstFrame_ = it->index;
  }
  for (auto& frame : frames_) {
    if (frame.index >= pingFirstFrame_) {
      frame.inPing = true;
      frame.bin = bin;
    }
  }
}

void PingDetector::followPing(Frame& frame) {
  frame.inPing = true;
  int best = pingBin_;
  double level = smoothedAround(frame, pingBin_, &best);
  if (level >= aliveOverNoise) pingLastAlive_ = frame.index;
  if (level >= followOverNoise) pingBin_ = best;
  frame.bin = pingBin_;
  const double hop = layout_.hop;
  const int64_t hang = static_cast<int64_t>(std::ceil(hangSeconds * layout_.sampleRate / hop));
  const int64_t longest = static_cast<int64_t>(longestPingSeconds * layout_.sampleRate / hop);
  if (frame.index - pingLastAlive_ > hang || frame.index - pingFirstFrame_ > longest) closePing();
}

void PingDetector::closePing() {
  open_ = false;
  DetectedRegion region;
  region.sampleRate = layout_.sampleRate;
  const int64_t margin = static_cast<int64_t>(marginSeconds * layout_.sampleRate);
  const int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(samples_.size());
  int64_t from = std::max(bufferStart_, pingFirstFrame_ * layout_.hop - margin);
  int64_t to = std::min(bufferEnd, pingLastAlive_ * layout_.hop + layout_.frameSize + margin);
  region.firstSample = from;
  region.detectedFrom = pingFirstFrame_ * layout_.hop;
  region.detectedTo = pingLastAlive_ * layout_.hop + layout_.frameSize;
  region.samples.assign(samples_.begin() + (from - bufferStart_), samples_.begin() + (to - bufferStart_));

  // The tone frame by frame: the strongest bin near the followed one, between bins by a
  // parabola through the log powers.
  double noise = 0;
  int noiseBins = 0;
  for (auto& frame : frames_) {
    if (frame.index < pingFirstFrame_ || frame.index > pingLastAlive_) {
      if (frame.index > pingLastAlive_) frame.inPing = false;
      continue;
    }
    int lowest = std::max(0, frame.bin - 2);
    int highest = std::min(layout_.binCount() - 1, frame.bin + 2);
    int peak = lowest;
    for (int b = lowest; b <= highest; ++b)
      if (frame.power[static_cast<size_t>(b)] > frame.power[static_cast<size_t>(peak)]) peak = b;
    double offset = 0;
    if (peak > 0 && peak < layout_.binCount() - 1) {
      double a = std::log(frame.power[static_cast<size_t>(peak - 1)] + 1e-30);
      double b = std::log(frame.power[static_cast<size_t>(peak)] + 1e-30);
      double c = std::log(frame.power[static_cast<size_t>(peak + 1)] + 1e-30);
      double denominator = a - 2 * b + c;
      if (denominator < 0) offset = std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
    }
    TonePoint point;
    point.atSample = static_cast<double>(frame.index * layout_.hop + layout_.frameSize / 2 - from);
    point.hz = layout_.binFrequency(peak + layout_.firstBin + offset);
    point.overNoise = frame.smoothed[static_cast<size_t>(peak)];
    region.track.push_back(point);
  }
  // The floor near the tone, as a density per Hz.
  int centre = pingBin_;
  for (int b = std::max(0, centre - 3); b <= std::min(layout_.binCount() - 1, centre + 3); ++b) {
    noise += floor_.meanPower(b);
    ++noiseBins;
  }
  noise /= std::max(1, noiseBins);
  region.noiseDensity = noise / (layout_.windowPowerSum * layout_.sampleRate / 2.0);

  steadyTrack(region.track, layout_.sampleRate);
  closed_.push_back(std::move(region));
}

void PingDetector::finish() {
  if (open_) closePing();
  retireOldFrames();
}

void PingDetector::retireOldFrames() {
  const int64_t lookBack = static_cast<int64_t>(lookBackSeconds * layout_.sampleRate / layout_.hop) + 1;
  const int64_t newest = frames_.empty() ? 0 : frames_.back().index;
  while (!frames_.empty()) {
    const Frame& oldest = frames_.front();
    bool needed = newest - oldest.index <= lookBack || (open_ && oldest.index >= pingFirstFrame_);
    if (needed) break;
    if (!oldest.inPing) floor_.add(oldest.power);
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
