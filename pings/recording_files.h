// The recordings pings reads: WAV files named by the UTC start of their receive period
// (YYYYMMDD_HHMMSS.wav, as the station writes them), or any WAV file given by name.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/wav_file.h"

namespace pings {

// Larger files are refused before they are read: the whole file and its samples are held
// in memory (256 MB of 16-bit sound at 48 kHz is over 45 minutes, a receive period 2.5).
inline constexpr uintmax_t recordingMaxBytes = 256u * 1024 * 1024;

struct LoadedRecording {
  pc::Sound sound;
  std::string problem;  // "" when read; else one line naming the file
};

// Reads a recording whole; a missing file, a folder, an empty or huge file or bytes that
// are not a WAV file are a problem, never a crash.
LoadedRecording loadRecording(const std::string& path);

// The UTC start of a recording named YYYYMMDD_HHMMSS.wav (any folder), in microseconds since
// 1970-01-01 00:00 UTC; none for other names or impossible dates.
std::optional<int64_t> utcStartOfRecording(const std::string& path);

// The name without its folder.
std::string baseName(const std::string& path);

// The recordings' folder of a running station: it polls the folder for WAV files it has not
// seen. The station's writer renames each file in whole (its temporary names do not end in
// .wav), so a file seen is complete.
class RecordingFolder {
 public:
  explicit RecordingFolder(std::string folder) : folder_(std::move(folder)) {}
  // The new recordings since the last look, oldest name first; a folder that is not there
  // (yet) has none.
  std::vector<std::string> newRecordings();
  bool exists() const;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::set<std::string> seen_;
};

}  // namespace pings
