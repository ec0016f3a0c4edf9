// Pings listed live from a capture device: a scripted device hands out a simulated minute in
// 40-ms blocks, one block per pass of the screen's loop.
#include <gtest/gtest.h>

#include <cmath>

#include "pings/ping_sources.h"
#include "tools/channel_sim/channel_sim.h"

namespace {

struct ScriptedInput : pings::SoundInput {
  const pc::Sound* sound;
  size_t next = 0;
  size_t block;
  size_t failAfterSample = SIZE_MAX;  // the device fails once it has delivered this many
  std::string failure() override { return next >= failAfterSample ? "the device stopped" : ""; }
  explicit ScriptedInput(const pc::Sound* s) : sound(s), block(size_t(s->sampleRate / 25)) {}
  int sampleRate() const override { return sound->sampleRate; }
  void takeArrived(std::vector<float>& into) override {
    size_t end = std::min({next + block, sound->samples.size(), std::max(next, failAfterSample)});
    into.insert(into.end(), sound->samples.begin() + std::ptrdiff_t(next), sound->samples.begin() + std::ptrdiff_t(end));
    next = end;
  }
};

TEST(LiveCapture, ListsEachPingAfterItHasEndedWithItsTimeOfDayAndItsOwnSamples) {
  channel_sim::Options o;
  o.lettersPerMinute = 2000;
  o.seconds = 75;  // longer than the minute kept: the clips of the late pings come from kept samples
  o.pingsPerMinute = 8;
  o.snrDb = {12, 12};
  o.kind = channel_sim::KindChoice::underdense;
  o.lengthSeconds = channel_sim::Range{0.2, 0.5};
  o.seed = 3;
  channel_sim::Channel ch = channel_sim::simulateChannel(o);
  auto input = std::make_unique<ScriptedInput>(&ch.sound);
  ScriptedInput* device = input.get();
  pings::LiveCapture live(std::move(input), "default");
  pings::PingsState state;
  const int64_t firstPassUtc = 1798627500'000'000;  // 10:45:00.000 UTC, after the first block
  int64_t utc = firstPassUtc;
  std::vector<double> listedAtSeconds;  // the sound's time when each entry was listed
  while (device->next < ch.sound.samples.size()) {
    size_t before = state.list.size();
    live.poll(state, utc);
    utc += 40'000;
    for (size_t i = before; i < state.list.size(); ++i) listedAtSeconds.push_back(double(device->next) / ch.sound.sampleRate);
  }
  int found = 0;
  for (const channel_sim::PingTruth& truth : ch.pings) {
    if (truth.letterCount() < 3 || truth.startSeconds + truth.audibleSeconds > o.seconds - 1) continue;
    for (size_t i = 0; i < state.list.size(); ++i) {
      const pings::ListedPing& e = state.list[i];
      if (std::abs(e.ping.startSeconds - truth.startSeconds) > 0.03) continue;
      ++found;
      EXPECT_EQ(e.source, "default");
      ASSERT_TRUE(e.sourceUtcMicros.has_value());
      EXPECT_EQ(*e.sourceUtcMicros, firstPassUtc - 40'000) << "the first sample came a block before the first pass";
      // Listed once it has ended, not before (how soon is the live finder's own matter).
      EXPECT_GE(listedAtSeconds[i], e.ping.startSeconds + e.ping.lengthSeconds) << truth.startSeconds;
      // The clip is the sound's own samples around the ping.
      size_t from = size_t(std::floor(e.clipStartSeconds * ch.sound.sampleRate));
      ASSERT_FALSE(e.clip.samples.empty());
      ASSERT_LE(from + e.clip.samples.size(), ch.sound.samples.size());
      EXPECT_TRUE(std::equal(e.clip.samples.begin(), e.clip.samples.end(), ch.sound.samples.begin() + std::ptrdiff_t(from)))
          << truth.startSeconds;
      EXPECT_GE(e.clipStartSeconds + double(e.clip.samples.size()) / ch.sound.sampleRate,
                e.ping.startSeconds + e.ping.lengthSeconds);
    }
  }
  EXPECT_GE(found, 4) << state.list.size() << " pings listed";
}

TEST(LiveCapture, ADeviceThatFailsIsSaidOnceAndThePingsListedStay) {
  channel_sim::Options o;
  o.lettersPerMinute = 2000;
  o.seconds = 40;
  o.pingsPerMinute = 12;
  o.snrDb = {12, 12};
  o.kind = channel_sim::KindChoice::underdense;
  o.lengthSeconds = channel_sim::Range{0.2, 0.5};
  o.seed = 4;
  channel_sim::Channel ch = channel_sim::simulateChannel(o);
  auto input = std::make_unique<ScriptedInput>(&ch.sound);
  ScriptedInput* device = input.get();
  device->failAfterSample = size_t(30 * ch.sound.sampleRate);
  pings::LiveCapture live(std::move(input), "default");
  pings::PingsState state;
  int saidFailure = 0;
  size_t listedAtFailure = 0;
  for (int pass = 0; pass < 40 * 25; ++pass) {
    live.poll(state, 1798627500'000'000 + int64_t(pass) * 40'000);
    if (state.statusIsProblem && saidFailure == 0) listedAtFailure = state.list.size();
    if (state.status == "the capture device default failed: the device stopped") ++saidFailure;
    state.say("");  // the status line is cleared, so a second report would show
  }
  EXPECT_EQ(saidFailure, 1);
  EXPECT_EQ(device->next, device->failAfterSample);
  EXPECT_GE(listedAtFailure, 2u) << "the pings before the failure were listed";
  EXPECT_EQ(state.list.size(), listedAtFailure) << "nothing after the failure";
}

}  // namespace
