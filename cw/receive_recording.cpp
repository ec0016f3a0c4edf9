#include "cw/receive_recording.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <future>
#include <optional>
#include <thread>

#include "cw/period_rules.h"
#include "frame/globals.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/wav_file.h"

namespace {

constexpr int64_t microsPerSecond = 1'000'000;
constexpr int64_t rate = pc::captureSampleRate;
// The ring holds 400 s: a whole transmit period and its end window, should the recording's
// thread be held up that long (it drains the ring every few milliseconds).
constexpr size_t ringBlocks = 10'000;
// Samples kept while no period is open: a period may start this far back (a boundary some
// seconds before the transmit period's last letter, the sked time before its pause).
constexpr int64_t historySamples = 30 * rate;
// A block that arrives within this of where the stream expects it continues the stream
// (the times of a real device's blocks jitter); a later one leaves a gap of silence.
constexpr int64_t jitterSamples = rate / 50;
// A gap longer than this starts the stream anew.
constexpr int64_t longestGapSamples = 60 * rate;
constexpr auto threadWake = std::chrono::milliseconds(10);
// At close, samples still on their way from the device are waited for this long.
constexpr auto closingGrace = std::chrono::milliseconds(500);
// How far back the start of a receive period looks for its boundary.
constexpr int boundarySearchSeconds = 10;

using pc::floorDiv;
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

struct Command {
  enum Kind { begin, end, deviceFailed, stop, caughtUp } kind;
  int64_t atMicros = 0;  // monotonic
  std::string text;      // begin: the file name; deviceFailed: what happened
  std::promise<void>* passDone = nullptr;  // caughtUp: kept once the pass is through
};

pc::WholeFileResult defaultWrite(const std::string& path, std::string_view bytes) {
  // A name that is there already (a clock set back) is another recording: it stays.
  return pc::writeWholeFile(path, bytes, pc::IfExists::keep);
}

RecordingWriter& writer() {
  static RecordingWriter w = defaultWrite;
  return w;
}

// The recording's own thread: the stream of samples from the ring, the open period, and
// the files.
class Recorder {
 public:
  Recorder(std::unique_ptr<pc::CaptureDevice> device, RecordingSettings settings)
      : device_(std::move(device)), settings_(std::move(settings)), ring_(ringBlocks) {}

  ~Recorder() {
    if (thread_.joinable()) close();  // a program that returned before its close
  }

  std::string start() {
    std::string problem = device_->start(ring_);
    if (!problem.empty()) return problem;
    thread_ = std::thread([this] { run(); });
    return "";
  }

  void post(Command c) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back(std::move(c));
    }
    wake_.notify_one();
  }

  std::vector<std::string> close() {
    post({Command::stop, 0, ""});
    if (thread_.joinable()) thread_.join();
    device_->stop();
    std::vector<std::string> lines;
    if (!deviceFailure_.empty()) lines.push_back(deviceFailure_);
    if (failedWrites_ > 0)
      lines.push_back(std::to_string(failedWrites_) + " receive period" +
                      (failedWrites_ == 1 ? " was" : "s were") +
                      " not recorded: " + lastWriteProblem_);
    return lines;
  }

  pc::CaptureDevice& device() { return *device_; }

  void waitUntilCaughtUp() {
    std::promise<void> done;
    std::future<void> seen = done.get_future();
    Command c{Command::caughtUp, 0, ""};
    c.passDone = &done;
    post(std::move(c));
    seen.wait();
  }

 private:
  struct Period {
    int64_t startMicros = 0;
    int64_t endMicros = INT64_MAX;
    std::string name;
  };

  void run() {
    bool stopping = false;
    std::chrono::steady_clock::time_point stopAsked;
    for (;;) {
      // The ring first, then the commands: a command posted after this drain never refers
      // to samples older than the history kept.
      drainRing();
      std::deque<Command> commands;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        commands.swap(commands_);
      }
      std::vector<std::promise<void>*> caughtUp;
      for (Command& c : commands) {
        if (c.kind == Command::caughtUp) {
          caughtUp.push_back(c.passDone);
        } else if (c.kind == Command::stop && !stopping) {
          stopping = true;
          stopAsked = std::chrono::steady_clock::now();
        } else {
          handle(c);
        }
      }
      finishWhenComplete(false);
      trimHistory();
      for (std::promise<void>* p : caughtUp) p->set_value();
      if (stopping) {
        drainRing();
        bool graceOver = std::chrono::steady_clock::now() - stopAsked > closingGrace;
        finishWhenComplete(graceOver);
        if (periods_.empty()) return;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait_for(lock, threadWake, [this] { return !commands_.empty(); });
    }
  }

  void handle(const Command& c) {
    switch (c.kind) {
      case Command::begin:
        if (!periods_.empty()) endLastAt(c.atMicros);
        if (!failed_) periods_.push_back(Period{c.atMicros, INT64_MAX, c.text});
        break;
      case Command::end:
        if (!periods_.empty()) endLastAt(c.atMicros);
        break;
      case Command::deviceFailed:
        // What the device delivered before it failed is recorded; nothing after it.
        failed_ = true;
        deviceFailure_ = c.text;
        drainRing();
        finishWhenComplete(true);
        break;
      case Command::stop:
      case Command::caughtUp:
        break;
    }
  }

  void endLastAt(int64_t micros) {
    periods_.back().endMicros = std::min(periods_.back().endMicros, micros);
  }

  // --- The stream: samples by absolute index, index 0 at anchorMicros ---

  int64_t indexAt(int64_t micros) const {
    return ceilDiv((micros - anchorMicros_) * rate, microsPerSecond);
  }
  int64_t timeOfIndex(int64_t index) const {
    return anchorMicros_ + ceilDiv(index * microsPerSecond, rate);
  }
  int64_t endIndex() const { return baseIndex_ + int64_t(samples_.size() - dead_); }

  void drainRing() {
    while (ring_.pop(block_)) append(block_);
  }

  void append(const pc::CaptureBlock& b) {
    if (b.count <= 0) return;
    if (!streamStarted_) startStream(b.firstSampleMicros);
    int64_t at = floorDiv((b.firstSampleMicros - anchorMicros_) * rate + microsPerSecond / 2,
                          microsPerSecond);
    int64_t gap = at - endIndex();
    const int16_t* from = b.samples;
    int count = b.count;
    if (gap > longestGapSamples) {
      finishWhenComplete(true);
      startStream(b.firstSampleMicros);
    } else if (gap > jitterSamples) {
      samples_.insert(samples_.end(), size_t(gap), int16_t(0));  // silence where none came
    } else if (gap < -jitterSamples) {
      int64_t overlap = std::min<int64_t>(-gap, count);  // there already: the rest only
      from += overlap;
      count -= int(overlap);
    }
    samples_.insert(samples_.end(), from, from + count);
    // A period that has reached the size limit ends there.
    for (Period& p : periods_) {
      int64_t limitIndex = indexAt(p.startMicros) + maxPeriodSamples();
      if (endIndex() >= limitIndex) p.endMicros = std::min(p.endMicros, timeOfIndex(limitIndex));
    }
  }

  void startStream(int64_t firstSampleMicros) {
    samples_.clear();
    dead_ = 0;
    baseIndex_ = 0;
    anchorMicros_ = firstSampleMicros;
    streamStarted_ = true;
  }

  int64_t maxPeriodSamples() const {
    uint64_t limit = settings_.fileLimitBytes > 44 ? (settings_.fileLimitBytes - 44) / 2 : 0;
    return int64_t(std::min<uint64_t>(limit, uint64_t(INT32_MAX)));
  }

  void trimHistory() {
    int64_t keepFrom = endIndex() - historySamples;
    if (!periods_.empty()) keepFrom = std::min(keepFrom, indexAt(periods_.front().startMicros));
    int64_t drop = std::min(keepFrom, endIndex()) - baseIndex_;
    if (drop <= 0) return;
    dead_ += size_t(drop);
    baseIndex_ += drop;
    if (dead_ > samples_.size() / 2 && dead_ > size_t(rate)) {
      samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(dead_));
      dead_ = 0;
    }
  }

  // --- Periods ---

  // Writes the periods, oldest first, whose end the stream has reached; with
  // `whateverIsThere` all of them, each to its end or to where the data ends.
  void finishWhenComplete(bool whateverIsThere) {
    while (!periods_.empty()) {
      const Period& p = periods_.front();
      bool covered = p.endMicros != INT64_MAX && endIndex() >= indexAt(p.endMicros);
      if (!covered && !whateverIsThere) return;
      Period done = p;
      periods_.pop_front();
      finish(done);
    }
  }

  // Cuts the period from the stream (to its end, or to where the data ends) and writes it.
  void finish(const Period& p) {
    if (!streamStarted_) return;
    int64_t from = indexAt(p.startMicros);
    int64_t to = p.endMicros == INT64_MAX ? endIndex() : indexAt(p.endMicros);
    to = std::min({to, endIndex(), from + maxPeriodSamples()});
    if (to <= from) return;
    std::vector<int16_t> cut(size_t(to - from), 0);
    // Before the stream's first sample kept (the device started after the period did) the
    // period is silent, so every sample stays at its time from the period's start.
    for (int64_t i = std::max(from, baseIndex_); i < to; ++i)
      cut[size_t(i - from)] = samples_[dead_ + size_t(i - baseIndex_)];
    write(p.name, cut);
  }

  void write(const std::string& name, const std::vector<int16_t>& samples) {
    std::error_code ignored;
    std::filesystem::create_directories(settings_.folder, ignored);
    std::string path = settings_.folder + "/" + name;
    pc::WholeFileResult r =
        writer()(path, pc::wavBytes(int(rate), samples.data(), samples.size()));
    if (r.outcome == pc::WholeFileOutcome::written) {
      removeOldestRecordings(settings_.folder, settings_.totalBytes);
      return;
    }
    ++failedWrites_;
    lastWriteProblem_ = r.outcome == pc::WholeFileOutcome::keptExisting
                            ? path + " is there already and was kept"
                            : r.problem;
  }

  std::unique_ptr<pc::CaptureDevice> device_;
  RecordingSettings settings_;
  pc::CaptureRing ring_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Command> commands_;

  // The thread's own state (read by close() only after the join).
  pc::CaptureBlock block_;
  std::vector<int16_t> samples_;
  size_t dead_ = 0;        // samples at the front of samples_ no longer kept
  int64_t baseIndex_ = 0;  // the index of the first sample kept
  int64_t anchorMicros_ = 0;
  bool streamStarted_ = false;
  std::deque<Period> periods_;  // oldest first; only the last may still be open
  bool failed_ = false;
  std::string deviceFailure_;
  int failedWrites_ = 0;
  std::string lastWriteProblem_;
};

std::unique_ptr<Recorder>& recorder() {
  static std::unique_ptr<Recorder> r;
  return r;
}

// The program thread's view: whether a period is open, and whether the device has failed.
bool periodOpen = false;
bool deviceFailureSeen = false;

// The program's clock less the monotonic clock, now.
int64_t clockLessMonotonic() { return pc::clockMicros() - pc::backend().monotonicMicros(); }

int minuteDigitSecondsAt(int64_t clockSecond) {
  int64_t ofDay = clockSecond - floorDiv(clockSecond, 86400) * 86400;
  return int(ofDay / 60 % 10 * 100 + ofDay % 60);
}

// The start of the latest boundary second at or before `clockMicros`; the moment itself
// when none is near (manual mode, a period length without boundaries).
int64_t lastBoundaryAtOrBefore(int64_t clockMicros) {
  int64_t second = floorDiv(clockMicros, microsPerSecond);
  for (int back = 0; back <= boundarySearchSeconds; ++back)
    if (isPeriodBoundary(g.periodCode, minuteDigitSecondsAt(second - back)))
      return (second - back) * microsPerSecond;
  return clockMicros;
}

void serveDevice() {
  Recorder& r = *recorder();
  r.device().serve(pc::backend().monotonicMicros());
  if (deviceFailureSeen) return;
  std::string failure = r.device().failure();
  if (failure.empty()) return;
  deviceFailureSeen = true;
  periodOpen = false;
  r.post({Command::deviceFailed, 0,
          "the capture device failed at " + pc::timeText() + " (" + failure +
              "); the receive periods after it were not recorded"});
}

}  // namespace

RecordingSettings recordingSettingsFrom(const pc::PlatformSettings& settings) {
  RecordingSettings r;
  r.folder = settings.rxFolder;
  r.fileLimitBytes = uint64_t(settings.rxFileLimitMb * double(1 << 20));
  r.totalBytes = uint64_t(settings.rxTotalMb * double(1 << 20));
  return r;
}

std::string openReceiveRecording(const pc::PlatformSettings& settings) {
  std::string problem;
  std::unique_ptr<pc::CaptureDevice> device = pc::openCaptureDevice(settings.capture, problem);
  if (!device) return problem;
  return openReceiveRecording(std::move(device), recordingSettingsFrom(settings));
}

std::string openReceiveRecording(std::unique_ptr<pc::CaptureDevice> device,
                                 const RecordingSettings& settings) {
  closeReceiveRecording();
  RecordingSettings s = settings;
  std::error_code ignored;
  // The station folder is the current one now; the thread writes there whatever happens later.
  s.folder = std::filesystem::absolute(s.folder, ignored).string();
  auto r = std::make_unique<Recorder>(std::move(device), s);
  if (std::string problem = r->start(); !problem.empty())
    return "the capture device \"" + pc::platformSettings().capture + "\" cannot record: " +
           problem + "; the receive periods are not recorded";
  recorder() = std::move(r);
  periodOpen = false;
  deviceFailureSeen = false;
  return "";
}

std::vector<std::string> closeReceiveRecording() {
  if (!recorder()) return {};
  if (periodOpen) receivePeriodEnds(RecordTo::now);
  std::vector<std::string> lines = recorder()->close();
  recorder().reset();
  return lines;
}

bool receiveRecordingOpen() { return recorder() != nullptr; }

void waitForReceiveRecording() {
  if (recorder()) recorder()->waitUntilCaughtUp();
}

void receivePeriodStarts(RecordFrom from) {
  if (!recorder() || deviceFailureSeen) return;
  serveDevice();
  if (deviceFailureSeen) return;
  int64_t now = pc::clockMicros();
  int64_t start = now;
  if (from == RecordFrom::lastBoundary) start = lastBoundaryAtOrBefore(now);
  if (from == RecordFrom::thisSecond) start = floorDiv(now, microsPerSecond) * microsPerSecond;
  recorder()->post({Command::begin, start - clockLessMonotonic(),
                    recordingFileName(pc::utcMicrosOfClock(start))});
  periodOpen = true;
}

void receivePeriodEnds(RecordTo to) {
  if (!recorder() || !periodOpen) return;
  serveDevice();
  int64_t now = pc::clockMicros();
  int64_t end = to == RecordTo::lastBoundary ? lastBoundaryAtOrBefore(now) : now;
  recorder()->post({Command::end, end - clockLessMonotonic(), ""});
  periodOpen = false;
}

void serveReceiveRecording() {
  if (recorder()) serveDevice();
}

ReceiveRecordingScope::~ReceiveRecordingScope() {
  try {
    receivePeriodEnds(RecordTo::now);
  } catch (...) {
    // Leaving the mode goes on whatever the recording does.
  }
}

std::string recordingFileName(int64_t utcMicros) { return pc::utcFileStamp(utcMicros) + ".wav"; }

bool isRecordingFileName(std::string_view name) {
  static constexpr std::string_view pattern = "dddddddd_dddddd.wav";
  if (name.size() != pattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] == 'd' ? (name[i] < '0' || name[i] > '9') : name[i] != pattern[i]) return false;
  }
  return true;
}

std::vector<std::string> removeOldestRecordings(const std::string& folder, uint64_t totalBytes) {
  struct Found {
    std::string name;
    uint64_t bytes;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (!isRecordingFileName(name)) continue;
    struct stat st{};
    // Only ordinary files: a link or a folder of that name is not a recording of ours.
    if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({name, uint64_t(st.st_size)});
  }
  // The names are the UTC starts: in order of names is in order of time.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
  uint64_t total = 0;
  for (const Found& f : found) total += f.bytes;
  std::vector<std::string> removed;
  for (size_t i = 0; i + 1 < found.size() && total > totalBytes; ++i) {
    if (std::filesystem::remove(folder + "/" + found[i].name, ec)) removed.push_back(found[i].name);
    total -= found[i].bytes;
  }
  return removed;
}

void setRecordingWriter(RecordingWriter w) { writer() = w ? std::move(w) : RecordingWriter(defaultWrite); }
