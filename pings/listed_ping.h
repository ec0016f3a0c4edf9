// A ping as the list holds it: the finder's measurements, where it came from, and its own
// samples for the slowed-down playback (the recording itself is not kept).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/wav_file.h"
#include "rx/ping_finder.h"

namespace pings {

// The sound kept around a ping, before its start and after its end, so that its rise and
// its last element are heard whole.
inline constexpr double clipMarginSeconds = 0.05;

struct ListedPing {
  rx::Ping ping;
  std::string source;                    // the file's name, or the capture device
  std::optional<int64_t> sourceUtcMicros;  // UTC of the source's first sample, when known
  pc::Sound clip;                        // the ping's samples with the margins
  double clipStartSeconds = 0;           // where the clip starts in the source
};

// The samples of [from, to) seconds of a sound, clipped to the sound.
pc::Sound cutSound(const pc::Sound& sound, double fromSeconds, double toSeconds);

// The list entries of the pings found in a source; sound holds its samples from
// soundStartSeconds on (a live capture keeps only the latest of them).
std::vector<ListedPing> listedPings(const pc::Sound& sound, const std::vector<rx::Ping>& pings,
                                    const std::string& source,
                                    std::optional<int64_t> sourceUtcMicros,
                                    double soundStartSeconds = 0);

// One line of --tsv: start, length, strength, tone, speed, text, tab-separated; with the
// file name first when one is given.
std::string tsvLine(const rx::Ping& ping, const std::string& fileName = {});

}  // namespace pings
