// Where the listed pings come from: recordings read whole, the folder the running station
// records into (polled), or a capture device of the program's own (live).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pings/pings_state.h"
#include "pings/recording_files.h"
#include "pings/sound_devices.h"
#include "rx/ping_finder.h"

namespace pings {

// The pings of one recording, read whole; problem says why there are none when it could not
// be read.
std::vector<ListedPing> pingsOfRecording(const std::string& path, std::string& problem,
                                         const rx::FinderSettings& settings = {});

// Follows the station's recordings folder: each new file's pings are listed once it is
// there. Of the files already there at the start only the newest is read (a folder may hold
// a day of periods; `pings rx/*.wav` lists them all).
class FolderFollower {
 public:
  inline static constexpr int64_t pollMicros = 500'000;  // twice a second
  explicit FolderFollower(const std::string& folder, const rx::FinderSettings& settings = {});
  // Looks at the folder when its time has come (monotonic microseconds).
  void poll(PingsState& state, int64_t nowMicros);

 private:
  void read(PingsState& state, const std::string& path);
  RecordingFolder folder_;
  rx::FinderSettings settings_;
  int64_t nextLookMicros_ = 0;
  bool firstLook_ = true;
  int filesRead_ = 0;
};

// Lists pings live from a capture device: its samples go to the live finder as they arrive;
// the last minute of them is kept for the tape playback of the pings that end.
class LiveCapture {
 public:
  inline static constexpr double keptSeconds = 60;
  LiveCapture(std::unique_ptr<SoundInput> input, std::string label,
              const rx::FinderSettings& settings = {});
  // Takes what arrived; utcNowMicros is the wall clock (UTC), which dates the first sample.
  void poll(PingsState& state, int64_t utcNowMicros);

 private:
  std::unique_ptr<SoundInput> input_;
  std::string label_;
  rx::LiveFinder finder_;
  std::vector<float> arrived_;
  std::vector<float> kept_;  // the newest samples, up to keptSeconds
  int64_t keptFrom_ = 0;     // the sample number of kept_[0] from the first sample
  std::optional<int64_t> firstSampleUtcMicros_;
};

}  // namespace pings
