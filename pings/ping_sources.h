// Where the listed pings come from: recordings read whole, the folder the running station
// records into (polled), or a capture device of the program's own (live).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
// a day of periods; `pings rx/*.wav` lists them all). The files are read and decoded on a
// thread of the follower's own (a 5-minute period takes seconds), so the screen and its keys
// stay live; poll() lists what that thread has finished, in the order the files came.
class FolderFollower {
 public:
  inline static constexpr int64_t pollMicros = 500'000;  // twice a second
  // Reads one recording's pings; problem says why there are none.
  using Reader = std::function<std::vector<ListedPing>(const std::string& path, std::string& problem)>;
  explicit FolderFollower(const std::string& folder, const rx::FinderSettings& settings = {});
  FolderFollower(const std::string& folder, Reader reader);
  // Waits for the file being read; the files still waiting are left.
  ~FolderFollower();
  FolderFollower(const FolderFollower&) = delete;
  FolderFollower& operator=(const FolderFollower&) = delete;
  // Lists the files read since the last call; looks at the folder when its time has come
  // (monotonic microseconds).
  void poll(PingsState& state, int64_t nowMicros);
  // Blocks until every file handed to the reading thread is read (the next poll lists them).
  void waitUntilRead();

 private:
  struct Read {
    std::string path;
    std::string note;  // said after the file's count (the earlier files not read)
    std::vector<ListedPing> pings;
    std::string problem;
  };
  void readInTurn();
  void hand(PingsState& state, const std::string& path, const std::string& note = {});
  void list(PingsState& state, Read& read);

  RecordingFolder folder_;
  Reader reader_;
  int64_t nextLookMicros_ = 0;
  bool firstLook_ = true;
  // Shared with the reading thread.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Read> toRead_;
  std::deque<Read> done_;
  int reading_ = 0;  // files handed out and not yet done
  bool leaving_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

// Lists pings live from a capture device: its samples go to the live finder as they arrive;
// the last minute of them is kept for the tape playback of the pings that end.
class LiveCapture {
 public:
  inline static constexpr double keptSeconds = 60;
  LiveCapture(std::unique_ptr<SoundInput> input, std::string label,
              const rx::FinderSettings& settings = {});
  // Takes what arrived; utcNowMicros is the wall clock (UTC), which dates the first sample.
  // A device that fails is said once in the status line; the pings listed stay.
  void poll(PingsState& state, int64_t utcNowMicros);

 private:
  std::unique_ptr<SoundInput> input_;
  std::string label_;
  rx::LiveFinder finder_;
  std::vector<float> arrived_;
  std::vector<float> kept_;  // the newest samples, up to keptSeconds
  int64_t keptFrom_ = 0;     // the sample number of kept_[0] from the first sample
  std::optional<int64_t> firstSampleUtcMicros_;
  bool failureSaid_ = false;
};

}  // namespace pings
