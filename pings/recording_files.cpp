/*
 * Loads recordings into memory, derives their UTC start from the file name and polls a folder for
 * new ones. Expected failures come back as values: a problem line, nullopt or an empty list.
 * RecordingFolder remembers the names it has handed out, so each object returns a name once,
 * whether or not the caller then manages to load it.
 */
#include "pings/recording_files.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace pings {
namespace fs = std::filesystem;

namespace {

std::string megabytes(uintmax_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// std::all_of is true for an empty string, hence the first test; the unsigned char keeps negative
// char values away from std::isdigit.
bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The match is case-sensitive, and a bare ".wav" does not count as a name.
bool endsWithWav(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
}

}  // namespace

std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

LoadedRecording loadRecording(const std::string& path) {
  LoadedRecording r;
  // One bounded read: what is checked is what is read (a FIFO put in the file's place is
  // never opened, a file that grows is read only to the bound).
  pc::FileRead file = pc::readBoundedFile(path, recordingMaxBytes);
  switch (file.failure) {
    case pc::ReadFailure::none:
      break;
    case pc::ReadFailure::missing:
      r.problem = path + ": no such file";
      return r;
    case pc::ReadFailure::notAFile:
      r.problem = path + ": not a file";
      return r;
    case pc::ReadFailure::tooLarge:
      r.problem = path + ": larger than the " + megabytes(recordingMaxBytes) + " pings reads";
      return r;
    default:
      r.problem = file.problem;
      return r;
  }
  if (file.bytes.empty()) {
    r.problem = path + ": the file is empty";
    return r;
  }
  pc::WavReadResult read = pc::parseWav(file.bytes);
  if (!read.problem.empty()) r.problem = path + ": " + read.problem;
  // The sound is handed over even when parsing reported a problem, so callers must look at problem
  // first.
  r.sound = std::move(read.sound);
  if (r.problem.empty() && r.sound.sampleRate <= 0) r.problem = path + ": no sample rate";
  return r;
}

std::optional<int64_t> utcStartOfRecording(const std::string& path) {
  std::string name = baseName(path);
  // 8 digits, the underscore, 6 digits and ".wav" make 19. The size is tested first so that
  // name[8] and substr(15) are in range.
  if (name.size() != 19 || name[8] != '_' || name.substr(15) != ".wav") return std::nullopt;
  std::string date = name.substr(0, 8), time = name.substr(9, 6);
  // Past this line the fields hold digits only, so std::stoi cannot throw or meet a sign.
  if (!allDigits(date) || !allDigits(time)) return std::nullopt;
  std::tm t{};
  t.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(date.substr(4, 2)) - 1;
  t.tm_mday = std::stoi(date.substr(6, 2));
  t.tm_hour = std::stoi(time.substr(0, 2));
  t.tm_min = std::stoi(time.substr(2, 2));
  t.tm_sec = std::stoi(time.substr(4, 2));
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 ||
      t.tm_min > 59 || t.tm_sec > 59)
    return std::nullopt;
  // timegm() rewrites t in place, so the fields as read are kept for comparison: 20240230 comes
  // back as 1 March.
  std::tm asked = t;
  time_t seconds = timegm(&t);
  // timegm() carries a 31st of a short month into the next: such a name is no date.
  if (t.tm_mday != asked.tm_mday || t.tm_mon != asked.tm_mon) return std::nullopt;
  return int64_t(seconds) * 1'000'000;
}

bool RecordingFolder::exists() const {
  std::error_code ec;
  return fs::is_directory(folder_, ec);
}

std::vector<std::string> RecordingFolder::newRecordings() {
  std::vector<std::string> found;
  std::error_code ec;
  fs::directory_iterator it(folder_, ec);
  if (ec) return found;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !endsWithWav(name)) continue;
    // A name is remembered only once it is a regular file; until then every look tests it again.
    if (!it->is_regular_file(ec) || seen_.count(name)) continue;
    seen_.insert(name);
    found.push_back((fs::path(folder_) / name).string());
  }
  // Directory order is unspecified; names of the form YYYYMMDD_HHMMSS sort by time.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace pings
