/*
 * Builds the list's entries from the finder's pings by cutting each ping's samples, with a margin,
 * out of the sound at hand, and formats a ping as a line for scripts. Each entry owns its copy of
 * the samples, so the sound can be dropped afterwards.
 */
#include "pings/listed_ping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pings {

pc::Sound cutSound(const pc::Sound& sound, double fromSeconds, double toSeconds) {
  pc::Sound cut;
  cut.sampleRate = sound.sampleRate;
  const double total = double(sound.samples.size());
  double first = std::clamp(std::floor(fromSeconds * sound.sampleRate), 0.0, total);
  // Rounding outwards keeps partly covered samples: 0.05 s at 11025 Hz is 551.25, which starts at
  // 551 or ends at 552. Using first as the lower bound keeps the range from running backwards.
  double last = std::clamp(std::ceil(toSeconds * sound.sampleRate), first, total);
  cut.samples.assign(sound.samples.begin() + size_t(first), sound.samples.begin() + size_t(last));
  return cut;
}

std::vector<ListedPing> listedPings(const pc::Sound& sound, const std::vector<rx::Ping>& pings,
                                    const std::string& source,
                                    std::optional<int64_t> sourceUtcMicros,
                                    double soundStartSeconds) {
  std::vector<ListedPing> list;
  for (const rx::Ping& p : pings) {
    ListedPing e;
    e.ping = p;
    e.source = source;
    e.sourceUtcMicros = sourceUtcMicros;
    e.clipStartSeconds = std::max(soundStartSeconds, p.startSeconds - clipMarginSeconds);
    // Ping times count from the source's start, but cutSound counts from the sound's. If the sound
    // starts at 30 s, a ping at 40 s has its clip start at 39.95 s in the source and 9.95 s in the
    // sound.
    e.clip = cutSound(sound, e.clipStartSeconds - soundStartSeconds,
                      p.startSeconds + p.lengthSeconds + clipMarginSeconds - soundStartSeconds);
    list.push_back(std::move(e));
  }
  return list;
}

std::string tsvLine(const rx::Ping& ping, const std::string& fileName) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "%.3f\t%.3f\t%.1f\t%.0f\t%.0f\t", ping.startSeconds,
                ping.lengthSeconds, ping.strengthDb, ping.toneHz, ping.lettersPerMinute);
  std::string line = fileName.empty() ? std::string() : fileName + "\t";
  line += numbers;
  // A tab or a line end in the text would split the line for a script: shown as a blank.
  for (char c : rx::markedText(ping)) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return line;
}

}  // namespace pings
