/*
 * Feeds pings into the screen's state from whole recordings, a watched folder or a live device.
 * The folder follower hands paths to its thread through toRead_ and takes results back through
 * done_, both under mutex_; the thread never touches PingsState, which only poll() and its helpers
 * change. The live capture has no thread here and does its work within poll().
 */
#include "pings/ping_sources.h"

#include <algorithm>

namespace pings {

std::vector<ListedPing> pingsOfRecording(const std::string& path, std::string& problem,
                                         const rx::FinderSettings& settings) {
  LoadedRecording r = loadRecording(path);
  problem = r.problem;
  if (!problem.empty()) return {};
  return listedPings(r.sound, rx::findPings(r.sound, settings), baseName(path), utcStartOfRecording(path));
}

FolderFollower::FolderFollower(const std::string& folder, const rx::FinderSettings& settings)
    : FolderFollower(folder, [settings](const std::string& path, std::string& problem) {
        // The settings are captured by value, since the reader runs long after the constructor's
        // reference may have ended.
        return pingsOfRecording(path, problem, settings);
      }) {}

FolderFollower::FolderFollower(const std::string& folder, Reader reader)
    : folder_(folder), reader_(std::move(reader)), thread_([this] { readInTurn(); }) {}

FolderFollower::~FolderFollower() {
  {
    // Set under the lock, so the thread cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    leaving_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The reading thread: one file at a time, in the order they were handed over.
void FolderFollower::readInTurn() {
  for (;;) {
    Read job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return leaving_ || !toRead_.empty(); });
      // Tested before the queue is used, so files still waiting are dropped on leaving.
      if (leaving_) return;
      job = std::move(toRead_.front());
      toRead_.pop_front();
    }
    // Runs without the lock, so poll() and hand() do not wait while a file is decoded.
    job.pings = reader_(job.path, job.problem);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Storing the result and lowering the count under one lock means that when waitUntilRead()
      // sees zero, every result is already in done_.
      done_.push_back(std::move(job));
      --reading_;
    }
    changed_.notify_all();
  }
}

void FolderFollower::waitUntilRead() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return reading_ == 0; });
}

void FolderFollower::hand(PingsState& state, const std::string& path, const std::string& note) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    toRead_.push_back(Read{path, note, {}, {}});
    ++reading_;
  }
  changed_.notify_all();
  state.say("reading " + baseName(path));
}

void FolderFollower::list(PingsState& state, Read& read) {
  if (!read.problem.empty()) {
    state.say(read.problem, true);
    return;
  }
  state.say(baseName(read.path) + ": " + std::to_string(read.pings.size()) +
            (read.pings.size() == 1 ? " ping" : " pings") + read.note);
  addPings(state, std::move(read.pings));
}

void FolderFollower::poll(PingsState& state, int64_t nowMicros) {
  std::deque<Read> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes the whole batch at once, so the listing below runs without the lock.
    finished.swap(done_);
  }
  for (Read& read : finished) list(state, read);
  // Finished files are listed on every call; only the look at the folder is held to its interval.
  if (nowMicros < nextLookMicros_) return;
  nextLookMicros_ = nowMicros + pollMicros;
  std::vector<std::string> fresh = folder_.newRecordings();
  if (firstLook_) {
    firstLook_ = false;
    if (!folder_.exists()) state.say("waiting for the folder " + folder_.folder() + " to appear");
    else if (fresh.empty()) state.say("waiting for the first recording in " + folder_.folder());
    if (fresh.size() > 1) {
      // If the first look finds five files, the last is read and the note counts the other four.
      // On later looks every new file is read.
      size_t earlier = fresh.size() - 1;
      hand(state, fresh.back(),
           "; " + std::to_string(earlier) + " earlier recordings not read (pings " + folder_.folder() +
               "/*.wav lists them)");
      return;
    }
  }
  for (const std::string& path : fresh) hand(state, path);
}

// finder_ asks input_ for the rate, not the moved-from parameter; this works because input_ is
// declared before finder_.
LiveCapture::LiveCapture(std::unique_ptr<SoundInput> input, std::string label, const rx::FinderSettings& settings)
    : input_(std::move(input)), label_(std::move(label)), finder_(input_->sampleRate(), settings) {}

void LiveCapture::poll(PingsState& state, int64_t utcNowMicros) {
  arrived_.clear();
  input_->takeArrived(arrived_);
  const int rate = input_->sampleRate();
  if (!arrived_.empty()) {
    // The newest sample is taken to have arrived now, so 4800 samples at 48000 Hz date the first
    // one 100,000 microseconds back. It is set once, at the first arrival.
    if (!firstSampleUtcMicros_)
      firstSampleUtcMicros_ = utcNowMicros - int64_t(arrived_.size() * 1'000'000 / size_t(rate));
    finder_.feed(arrived_.data(), arrived_.size());
    kept_.insert(kept_.end(), arrived_.begin(), arrived_.end());
    size_t keep = size_t(keptSeconds * rate);
    if (kept_.size() > keep) {
      size_t drop = kept_.size() - keep;
      kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(drop));
      // Must grow by exactly what is erased, as keptFrom_ / rate tells listedPings at which second
      // kept_ begins.
      keptFrom_ += int64_t(drop);
    }
  }
  if (!failureSaid_) {
    if (std::string failure = input_->failure(); !failure.empty()) {
      failureSaid_ = true;
      state.say("the capture device " + label_ + " failed: " + failure, true);
    }
  }
  std::vector<rx::Ping> ended = finder_.takeEndedPings();
  if (ended.empty()) return;
  pc::Sound recent{rate, kept_};
  std::vector<ListedPing> found =
      listedPings(recent, ended, label_, firstSampleUtcMicros_, double(keptFrom_) / rate);
  state.say(std::to_string(found.size()) + (found.size() == 1 ? " ping" : " pings") + " ended");
  addPings(state, std::move(found));
}

}  // namespace pings
