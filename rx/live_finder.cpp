// The finder fed live: the same detector and measurement as the offline finder, a block at
// a time. Each ping is measured as soon as the detector closes it (a tenth of a second or so
// after its tone has gone). Only the noise floor differs: live, it is learnt as the sound
// comes, so nothing is found in the first half second.
#include "rx/ping_finder.h"

#include "rx/ping_detection.h"
#include "rx/ping_measure.h"

namespace rx {

struct LiveFinder::State {
  State(int rate, const FinderSettings& s)
      : settings(s), detector(rate, s.lowestToneHz, s.highestToneHz) {}
  FinderSettings settings;
  PingDetector detector;
  std::vector<Ping> ended;
  void measureClosed() {
    for (const DetectedRegion& region : detector.takeRegions())
      if (auto ping = measurePing(region, settings)) ended.push_back(std::move(*ping));
  }
};

LiveFinder::LiveFinder(int sampleRate, const FinderSettings& settings)
    : state_(std::make_unique<State>(sampleRate, settings)) {}
LiveFinder::~LiveFinder() = default;

void LiveFinder::feed(const float* samples, size_t count) {
  state_->detector.feed(samples, count);
  state_->measureClosed();
}

std::vector<Ping> LiveFinder::takeEndedPings() {
  std::vector<Ping> out;
  out.swap(state_->ended);
  return out;
}

void LiveFinder::finish() {
  state_->detector.finish();
  state_->measureClosed();
}

}  // namespace rx
