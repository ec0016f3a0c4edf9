// The whole finder: the detector over the sound, each region measured into a ping.
#include "rx/ping_finder.h"

#include <algorithm>
#include <cctype>

#include "rx/ping_detection.h"
#include "rx/ping_measure.h"

namespace rx {
namespace {

constexpr size_t offlineBlockSeconds = 1;

}  // namespace

std::string markedText(const Ping& ping) {
  std::string out = ping.text;
  for (size_t i = 0; i < out.size() && i < ping.unsure.size(); ++i)
    if (ping.unsure[i]) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

std::vector<Ping> findPings(const pc::Sound& sound, const FinderSettings& settings) {
  std::vector<Ping> pings;
  if (sound.sampleRate < 4000 || sound.samples.empty()) return pings;
  PingDetector detector(sound.sampleRate, settings.lowestToneHz, settings.highestToneHz);
  detector.learnNoiseFloor(sound.samples.data(), sound.samples.size());
  const size_t block = offlineBlockSeconds * static_cast<size_t>(sound.sampleRate);
  auto measureClosed = [&] {
    for (const DetectedRegion& region : detector.takeRegions())
      if (auto ping = measurePing(region, settings)) pings.push_back(std::move(*ping));
  };
  for (size_t at = 0; at < sound.samples.size(); at += block) {
    detector.feed(sound.samples.data() + at, std::min(block, sound.samples.size() - at));
    measureClosed();
  }
  detector.finish();
  measureClosed();
  // Pings on other tones close in the order they fade, not the order they began.
  std::stable_sort(pings.begin(), pings.end(),
                   [](const Ping& a, const Ping& b) { return a.startSeconds < b.startSeconds; });
  return pings;
}

}  // namespace rx
