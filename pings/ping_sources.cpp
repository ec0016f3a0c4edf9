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
    : folder_(folder), settings_(settings) {}

void FolderFollower::read(PingsState& state, const std::string& path) {
  std::string problem;
  std::vector<ListedPing> found = pingsOfRecording(path, problem, settings_);
  ++filesRead_;
  if (!problem.empty()) {
    state.say(problem, true);
    return;
  }
  state.say(baseName(path) + ": " + std::to_string(found.size()) + (found.size() == 1 ? " ping" : " pings"));
  addPings(state, std::move(found));
}

void FolderFollower::poll(PingsState& state, int64_t nowMicros) {
  if (nowMicros < nextLookMicros_) return;
  nextLookMicros_ = nowMicros + pollMicros;
  std::vector<std::string> fresh = folder_.newRecordings();
  if (firstLook_) {
    firstLook_ = false;
    if (!folder_.exists()) state.say("waiting for the folder " + folder_.folder() + " to appear");
    else if (fresh.empty()) state.say("waiting for the first recording in " + folder_.folder());
    if (fresh.size() > 1) {
      size_t earlier = fresh.size() - 1;
      fresh.erase(fresh.begin(), fresh.end() - 1);
      read(state, fresh.back());
      state.say(state.status + "; " + std::to_string(earlier) + " earlier recordings not read (pings " +
                    folder_.folder() + "/*.wav lists them)",
                state.statusIsProblem);
      return;
    }
  }
  for (const std::string& path : fresh) read(state, path);
}

LiveCapture::LiveCapture(std::unique_ptr<SoundInput> input, std::string label, const rx::FinderSettings& settings)
    : input_(std::move(input)), label_(std::move(label)), finder_(input_->sampleRate(), settings) {}

void LiveCapture::poll(PingsState& state, int64_t utcNowMicros) {
  arrived_.clear();
  input_->takeArrived(arrived_);
  const int rate = input_->sampleRate();
  if (!arrived_.empty()) {
    if (!firstSampleUtcMicros_)
      firstSampleUtcMicros_ = utcNowMicros - int64_t(arrived_.size() * 1'000'000 / size_t(rate));
    finder_.feed(arrived_.data(), arrived_.size());
    kept_.insert(kept_.end(), arrived_.begin(), arrived_.end());
    size_t keep = size_t(keptSeconds * rate);
    if (kept_.size() > keep) {
      size_t drop = kept_.size() - keep;
      kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(drop));
      keptFrom_ += int64_t(drop);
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
