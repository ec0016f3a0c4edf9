// The ping finder on simulated meteor-scatter channels with their truth: what it finds,
// what it measures and what it reads, at the speeds and sample rates the station meets.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/keyed_tone.h"
#include "rx/ping_finder.h"
#include "tools/channel_sim/channel_sim.h"

namespace {

channel_sim::Channel strongUnderdensePings(int lettersPerMinute, int sampleRate, double snrDb,
                                           uint64_t seed) {
  channel_sim::Options options;
  options.lettersPerMinute = lettersPerMinute;
  options.sampleRate = sampleRate;
  options.snrDb = {snrDb, snrDb};
  options.seconds = 40;
  options.pingsPerMinute = 4;  // few enough that two pings seldom overlap
  options.kind = channel_sim::KindChoice::underdense;
  options.lengthSeconds = channel_sim::Range{0.2, 0.5};
  options.seed = seed;
  return channel_sim::simulateChannel(options);
}

// The found ping that overlaps the true one, or null.
const rx::Ping* matching(const std::vector<rx::Ping>& found, const channel_sim::PingTruth& truth) {
  for (const rx::Ping& ping : found)
    if (ping.startSeconds < truth.startSeconds + truth.lengthSeconds &&
        ping.startSeconds + ping.lengthSeconds > truth.startSeconds)
      return &ping;
  return nullptr;
}

bool overlapsAnother(const channel_sim::Channel& channel, size_t index) {
  const auto& a = channel.pings[index];
  for (size_t j = 0; j < channel.pings.size(); ++j) {
    const auto& b = channel.pings[j];
    if (j != index && b.startSeconds < a.startSeconds + a.audibleSeconds + 0.2 &&
        a.startSeconds < b.startSeconds + b.audibleSeconds + 0.2)
      return true;
  }
  return false;
}

struct SpeedCase {
  int lettersPerMinute;
  int sampleRate;
  uint64_t seed;
};

class StrongPings : public testing::TestWithParam<SpeedCase> {};

TEST_P(StrongPings, AreFoundMeasuredAndRead) {
  const SpeedCase c = GetParam();
  const channel_sim::Channel channel = strongUnderdensePings(c.lettersPerMinute, c.sampleRate, 20, c.seed);
  const std::vector<rx::Ping> found = rx::findPings(channel.sound);
  int errors = 0;
  int letters = 0;
  int checked = 0;
  for (size_t i = 0; i < channel.pings.size(); ++i) {
    const auto& truth = channel.pings[i];
    if (overlapsAnother(channel, i) || truth.startSeconds + truth.audibleSeconds > channel.sound.samples.size() / double(c.sampleRate))
      continue;
    SCOPED_TRACE("ping at " + std::to_string(truth.startSeconds) + " carrying " + truth.letters);
    const rx::Ping* ping = matching(found, truth);
    ASSERT_NE(ping, nullptr);
    ++checked;
    EXPECT_NEAR(ping->startSeconds, truth.startSeconds, 0.015);
    EXPECT_NEAR(ping->toneHz, truth.toneHz, 10);
    EXPECT_NEAR(ping->strengthDb, truth.peakSnrDb, 3);
    EXPECT_NEAR(ping->lettersPerMinute / truth.lettersPerMinute, 1.0, 0.06);
    EXPECT_EQ(ping->kind, rx::PingKind::underdense);
    EXPECT_EQ(ping->unsure.size(), ping->text.size());
    EXPECT_FALSE(ping->marks.empty());
    EXPECT_FALSE(ping->envelope.empty());
    channel_sim::Score score = channel_sim::scoreDecoded(truth, ping->text);
    errors += score.errors;
    letters += score.letters;
  }
  ASSERT_GE(checked, 1) << "the case has no ping standing alone";
  ASSERT_GT(letters, 0);
  EXPECT_LE(double(errors) / letters, 0.15) << errors << " errors in " << letters << " letters";
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndRates, StrongPings,
                         testing::Values(SpeedCase{2000, 12000, 4},
                                         SpeedCase{4000, 12000, 5}, SpeedCase{6000, 12000, 6},
                                         SpeedCase{6000, 8000, 7}, SpeedCase{6000, 16000, 8},
                                         SpeedCase{4000, 48000, 9}));

// Open: at 1000 letters per minute the speed estimate still misses by a fifth on some strong
// pings (this one at 751 Hz reads at 1186), and the letters are lost with it.
INSTANTIATE_TEST_SUITE_P(DISABLED_SlowSpeed, StrongPings, testing::Values(SpeedCase{1000, 12000, 3}));

TEST(NoiseAlone, GivesNoPings) {
  for (int rate : {8000, 12000}) {
    channel_sim::Options options;
    options.noiseOnly = true;
    options.seconds = 120;
    options.sampleRate = rate;
    options.seed = 11;
    const channel_sim::Channel channel = channel_sim::simulateChannel(options);
    const std::vector<rx::Ping> found = rx::findPings(channel.sound);
    EXPECT_TRUE(found.empty()) << rate << " Hz: " << found.size() << " pings, the first at "
                               << (found.empty() ? 0 : found[0].startSeconds);
  }
}

// Two stations' channels heard at once, each on a tone of its own: where their pings overlap
// in time, each is found on its own tone and read without the other's letters.
TEST(OverlappingPings, OnTwoTonesAreFoundAndReadApart) {
  struct Station {
    double toneHz;
    const char* text;
    uint64_t seed;
  };
  const Station stations[] = {{900, "OH5ABC DL1XYZ 26 26", 31}, {2100, "K7QRS W3MNO 73 73", 32}};
  const double seconds = 240;
  channel_sim::Channel channels[2];
  for (int s = 0; s < 2; ++s) {
    channel_sim::Options options;
    options.lettersPerMinute = 2000;
    options.snrDb = {18, 18};
    options.seconds = seconds;
    options.pingsPerMinute = 12;
    options.kind = channel_sim::KindChoice::underdense;
    options.lengthSeconds = channel_sim::Range{0.3, 0.5};
    options.toneHz = stations[s].toneHz;
    options.dopplerHz = 0;
    options.text = stations[s].text;
    options.seed = stations[s].seed;
    channels[s] = channel_sim::simulateChannel(options);
  }
  pc::Sound both = channels[0].sound;
  for (size_t i = 0; i < both.samples.size(); ++i) both.samples[i] += channels[1].sound.samples[i];
  const std::vector<rx::Ping> found = rx::findPings(both);
  // Pings of two tones close in the order they fade; the list is in the order they began.
  for (size_t i = 1; i < found.size(); ++i)
    EXPECT_LE(found[i - 1].startSeconds, found[i].startSeconds) << "ping " << i;

  // Another ping of the same station (on the same tone) still audible at its start, or
  // starting within it: on one tone they are one ping.
  auto nearAnotherOfItsOwn = [](const channel_sim::Channel& channel, size_t index) {
    const auto& p = channel.pings[index];
    for (size_t j = 0; j < channel.pings.size(); ++j) {
      const auto& q = channel.pings[j];
      if (j != index && q.startSeconds < p.startSeconds + p.lengthSeconds + 0.1 &&
          p.startSeconds < q.startSeconds + q.audibleSeconds + 0.1)
        return true;
    }
    return false;
  };
  auto onTone = [&](const channel_sim::PingTruth& truth, double toneHz) -> const rx::Ping* {
    for (const rx::Ping& ping : found)
      if (std::abs(ping.toneHz - toneHz) < 20 && ping.startSeconds < truth.startSeconds + truth.lengthSeconds &&
          ping.startSeconds + ping.lengthSeconds > truth.startSeconds)
        return &ping;
    return nullptr;
  };
  int pairs = 0, errors = 0, letters = 0;
  for (size_t a = 0; a < channels[0].pings.size(); ++a) {
    for (size_t b = 0; b < channels[1].pings.size(); ++b) {
      const auto& first = channels[0].pings[a];
      const auto& second = channels[1].pings[b];
      bool overlap = first.startSeconds < second.startSeconds + second.lengthSeconds &&
                     second.startSeconds < first.startSeconds + first.lengthSeconds;
      if (!overlap || nearAnotherOfItsOwn(channels[0], a) || nearAnotherOfItsOwn(channels[1], b) ||
          first.startSeconds + first.audibleSeconds > seconds || second.startSeconds + second.audibleSeconds > seconds)
        continue;
      SCOPED_TRACE("pings at " + std::to_string(first.startSeconds) + " and " + std::to_string(second.startSeconds));
      ++pairs;
      const channel_sim::PingTruth* truths[] = {&first, &second};
      for (int s = 0; s < 2; ++s) {
        const rx::Ping* ping = onTone(*truths[s], stations[s].toneHz);
        ASSERT_NE(ping, nullptr) << "station " << s;
        EXPECT_NEAR(ping->startSeconds, truths[s]->startSeconds, 0.015);
        channel_sim::Score score = channel_sim::scoreDecoded(*truths[s], ping->text);
        errors += score.errors;
        letters += score.letters;
      }
    }
  }
  ASSERT_GE(pairs, 2) << "the channels have too few overlapping pings";
  ASSERT_GT(letters, 0);
  EXPECT_LE(double(errors) / letters, 0.15) << errors << " errors in " << letters << " letters";
}

// One ping of the simulator's, alone on its channel, placed into a sound of our own: the
// channel's noise is 40 dB under the sound's (and the ping 40 dB stronger over it), so the
// ping stands at its strength over the sound's noise.
struct PlacedPing {
  channel_sim::PingTruth truth;  // in the time of the sound it was placed into
};

PlacedPing placePing(pc::Sound& sound, channel_sim::KindChoice kind, double lengthSeconds, double toneHz,
                     double snrDb, double atSeconds, uint64_t seed) {
  constexpr double quieter = 0.01;  // -40 dB
  channel_sim::Options options;
  options.lettersPerMinute = 2000;
  options.seconds = 90;
  options.pingsPerMinute = 2;
  options.kind = kind;
  options.lengthSeconds = channel_sim::Range{lengthSeconds, lengthSeconds};
  options.toneHz = toneHz;
  options.dopplerHz = 0;
  options.snrDb = {snrDb + 40, snrDb + 40};
  options.noiseRms = 0.03 * quieter;
  options.seed = seed;
  const channel_sim::Channel channel = channel_sim::simulateChannel(options);
  const int rate = channel.sound.sampleRate;
  const double before = 0.05, after = 1.0;
  for (size_t i = 0; i < channel.pings.size(); ++i) {
    const channel_sim::PingTruth& p = channel.pings[i];
    const double from = p.startSeconds - before, to = p.startSeconds + p.lengthSeconds + after;
    bool alone = from > 0 && to < options.seconds;
    for (size_t j = 0; j < channel.pings.size(); ++j)
      if (j != i && channel.pings[j].startSeconds < to + 1 && channel.pings[j].startSeconds + channel.pings[j].lengthSeconds + after > from - 1)
        alone = false;
    if (!alone) continue;
    const size_t source = static_cast<size_t>(from * rate);
    const size_t target = static_cast<size_t>(atSeconds * rate);
    const size_t count = static_cast<size_t>((to - from) * rate);
    if (target + count > sound.samples.size()) break;
    for (size_t k = 0; k < count; ++k) sound.samples[target + k] += channel.sound.samples[source + k];
    PlacedPing placed{p};
    placed.truth.startSeconds = atSeconds + (p.startSeconds - static_cast<double>(source) / rate);
    placed.truth.peakSnrDb = snrDb;
    return placed;
  }
  ADD_FAILURE() << "no ping alone on channel " << seed;
  return {};
}

const rx::Ping* foundOnTone(const std::vector<rx::Ping>& found, const channel_sim::PingTruth& truth) {
  for (const rx::Ping& ping : found)
    if (std::abs(ping.toneHz - truth.toneHz) < 20 && ping.startSeconds < truth.startSeconds + truth.lengthSeconds &&
        ping.startSeconds + ping.lengthSeconds > truth.startSeconds)
      return &ping;
  return nullptr;
}

// A long overdense burst with a weaker burst on a tone 150 Hz off beside it (too near to be
// filtered out of the burst's samples) and a strong short ping 900 Hz off while it stands
// (far enough): the strong ping is filtered out of the burst's samples, so the burst is
// measured to its own end at its own strength, not cut at the strong ping's fade (its length
// was read as 3.4 s of 8.5, its strength as the strong ping's, and live it was handed out
// 5 s late).
TEST(OverlappingPings, ANearNeighbourLeavesAFarStrongPingFilteredOut) {
  channel_sim::Options noise;
  noise.noiseOnly = true;
  noise.seconds = 14;
  noise.seed = 5;
  pc::Sound sound = channel_sim::simulateChannel(noise).sound;
  const PlacedPing burst = placePing(sound, channel_sim::KindChoice::overdense, 8.5, 2952, 7, 1.0, 61);
  const PlacedPing neighbour = placePing(sound, channel_sim::KindChoice::overdense, 1.3, 2796, 5, 1.6, 62);
  const PlacedPing strong = placePing(sound, channel_sim::KindChoice::underdense, 0.45, 2077, 20, 3.7, 63);
  ASSERT_GT(burst.truth.lengthSeconds, 8);
  (void)neighbour;

  // Where the near neighbour stands the burst's keying is hard to read, so its start is not
  // asked for here: its end and its strength are what the far ping had spoilt.
  auto expectMeasured = [](const std::vector<rx::Ping>& found, const channel_sim::PingTruth& truth) {
    SCOPED_TRACE("ping at " + std::to_string(truth.startSeconds) + " on " + std::to_string(truth.toneHz) + " Hz");
    const rx::Ping* ping = foundOnTone(found, truth);
    ASSERT_NE(ping, nullptr);
    EXPECT_NEAR(ping->startSeconds + ping->lengthSeconds, truth.startSeconds + truth.lengthSeconds, 0.2);
    EXPECT_NEAR(ping->strengthDb, truth.peakSnrDb, 3);
  };
  const std::vector<rx::Ping> whole = rx::findPings(sound);
  expectMeasured(whole, burst.truth);
  expectMeasured(whole, strong.truth);

  // Live, the burst is handed out soon after its end, counted in sound fed.
  rx::LiveFinder live(sound.sampleRate);
  std::vector<rx::Ping> fed;
  const size_t block = 120;  // 10 ms
  for (size_t at = 0; at < sound.samples.size(); at += block) {
    live.feed(sound.samples.data() + at, std::min(block, sound.samples.size() - at));
    const double fedSeconds = double(std::min(at + block, sound.samples.size())) / sound.sampleRate;
    for (rx::Ping& ping : live.takeEndedPings()) {
      EXPECT_LT(fedSeconds - (ping.startSeconds + ping.lengthSeconds), 0.5) << "ping at " << ping.startSeconds;
      fed.push_back(std::move(ping));
    }
  }
  expectMeasured(fed, burst.truth);
}

// Live, a ping is handed out soon after its measured end (the screen must show it within
// half a second), counted in sound fed, and one right at the start of the sound is found too.
TEST(LiveFinder, HandsOutEachPingSoonAfterItsEndFromTheStart) {
  const channel_sim::Channel channel = strongUnderdensePings(4000, 12000, 15, 41);
  ASSERT_FALSE(channel.pings.empty());
  const auto& firstTruth = channel.pings.front();
  // The sound from 0.2 s before the first ping's start.
  const size_t from = static_cast<size_t>((firstTruth.startSeconds - 0.2) * channel.sound.sampleRate);
  ASSERT_GT(firstTruth.startSeconds, 0.2);
  const std::vector<float> samples(channel.sound.samples.begin() + static_cast<std::ptrdiff_t>(from),
                                   channel.sound.samples.end());
  rx::LiveFinder live(channel.sound.sampleRate);
  std::vector<rx::Ping> fed;
  const size_t block = 120;  // 10 ms
  for (size_t at = 0; at < samples.size(); at += block) {
    live.feed(samples.data() + at, std::min(block, samples.size() - at));
    const double fedSeconds = double(std::min(at + block, samples.size())) / channel.sound.sampleRate;
    for (rx::Ping& ping : live.takeEndedPings()) {
      SCOPED_TRACE("ping at " + std::to_string(ping.startSeconds));
      EXPECT_LT(fedSeconds - (ping.startSeconds + ping.lengthSeconds), 0.4);
      fed.push_back(std::move(ping));
    }
  }
  ASSERT_FALSE(fed.empty());
  EXPECT_NEAR(fed.front().startSeconds, 0.2, 0.015);
  EXPECT_NEAR(fed.front().toneHz, firstTruth.toneHz, 10);
}

TEST(LiveFinder, HandsOutWhatTheWholeSoundGives) {
  const channel_sim::Channel channel = strongUnderdensePings(6000, 12000, 15, 21);
  const std::vector<rx::Ping> whole = rx::findPings(channel.sound);
  ASSERT_GE(whole.size(), 2u);
  rx::LiveFinder live(channel.sound.sampleRate);
  std::vector<rx::Ping> fed;
  const auto& samples = channel.sound.samples;
  size_t block = 317;  // an odd size, as a capture device's may be
  for (size_t at = 0; at < samples.size(); at += block) {
    live.feed(samples.data() + at, std::min(block, samples.size() - at));
    for (rx::Ping& ping : live.takeEndedPings()) {
      // Handed out soon after its last key-down read: within half a second of sound fed.
      double fedSeconds = double(std::min(at + block, samples.size())) / channel.sound.sampleRate;
      ASSERT_FALSE(ping.marks.empty());
      const auto& lastMark = ping.marks.back();
      EXPECT_LT(fedSeconds - (lastMark.startSeconds + lastMark.lengthSeconds), 0.5);
      fed.push_back(std::move(ping));
    }
  }
  live.finish();
  for (rx::Ping& ping : live.takeEndedPings()) fed.push_back(std::move(ping));
  // The pings of the channel's truth (a rare one the noise gives may differ: the live floor
  // is learnt as the sound comes, the whole sound's from all of it).
  auto onATruePing = [&](const rx::Ping& ping) {
    for (const auto& truth : channel.pings)
      if (ping.startSeconds < truth.startSeconds + truth.lengthSeconds &&
          ping.startSeconds + ping.lengthSeconds > truth.startSeconds)
        return true;
    return false;
  };
  std::erase_if(fed, [&](const rx::Ping& ping) { return !onATruePing(ping); });
  std::vector<const rx::Ping*> comparable;
  for (const rx::Ping& ping : whole)
    if (onATruePing(ping)) comparable.push_back(&ping);
  auto starts = [](const auto& pings, auto get) {
    std::string out;
    for (const auto& p : pings) out += std::to_string(get(p).startSeconds) + " ";
    return out;
  };
  ASSERT_EQ(fed.size(), comparable.size())
      << "live " << starts(fed, [](const rx::Ping& p) -> const rx::Ping& { return p; }) << "whole "
      << starts(comparable, [](const rx::Ping* p) -> const rx::Ping& { return *p; });
  int sameText = 0;
  for (size_t i = 0; i < fed.size(); ++i) {
    EXPECT_NEAR(fed[i].startSeconds, comparable[i]->startSeconds, 0.005);
    // Where two pings overlap, the reading hangs on the noise floor, which the live finder
    // learns as it goes: only pings standing alone must read the same.
    // The noise floor differs a little (live it is learnt as the sound comes), so a letter
    // near the noise may read otherwise: live reads as well as the whole sound, within a letter.
    const channel_sim::PingTruth* truth = nullptr;
    for (size_t t = 0; t < channel.pings.size(); ++t)
      if (std::abs(channel.pings[t].startSeconds - fed[i].startSeconds) < 0.02 && !overlapsAnother(channel, t))
        truth = &channel.pings[t];
    if (!truth) continue;
    EXPECT_NEAR(fed[i].lettersPerMinute, comparable[i]->lettersPerMinute, 0.02 * comparable[i]->lettersPerMinute);
    EXPECT_LE(channel_sim::scoreDecoded(*truth, fed[i].text).errors,
              channel_sim::scoreDecoded(*truth, comparable[i]->text).errors + 1)
        << "live " << fed[i].text << ", whole " << comparable[i]->text;
    ++sameText;
  }
  EXPECT_GE(sameText, 1);
}

TEST(MarkedText, LowersTheUnsureLettersOnly) {
  rx::Ping ping;
  ping.text = "OH5 AB?";
  ping.unsure = {false, true, false, false, true, false, true};
  EXPECT_EQ(rx::markedText(ping), "Oh5 aB?");
  ping.unsure.clear();
  EXPECT_EQ(rx::markedText(ping), "OH5 AB?");
}

// A clean record of the station's own tone has no noise at all: its strength is counted
// over the rounding of 16-bit samples, a large but finite figure.
TEST(FindPings, AStrengthOverNoNoiseIsCountedOverTheSamplesRounding) {
  // Dots and dashes at 2000 letters per minute (a unit of 3 ms) for 0.4 s, digital silence
  // around them.
  pc::Sound sound{12000, {}};
  pc::KeyedTone tone(pc::ToneShape{12000, 1000, 300, 0.5});
  double at = 1.0;
  for (int i = 0; i < 40; ++i) {
    const double mark = i % 3 == 0 ? 0.009 : 0.003;
    tone.addEdge(at * 12000, true);
    tone.addEdge((at + mark) * 12000, false);
    at += mark + 0.003;
  }
  sound.samples.resize(3 * 12000);
  tone.render(sound.samples.data(), sound.samples.size());
  const std::vector<rx::Ping> found = rx::findPings(sound);
  ASSERT_FALSE(found.empty());
  for (const rx::Ping& p : found) {
    EXPECT_GT(p.strengthDb, 60) << p.startSeconds;
    EXPECT_LT(p.strengthDb, 110) << p.startSeconds;
  }
}

TEST(FindPings, OnNothingOrTooSlowARateFindsNothing) {
  EXPECT_TRUE(rx::findPings(pc::Sound{12000, {}}).empty());
  EXPECT_TRUE(rx::findPings(pc::Sound{12000, std::vector<float>(1000, 0.0f)}).empty());
  EXPECT_TRUE(rx::findPings(pc::Sound{2000, std::vector<float>(20000, 0.1f)}).empty());
}

}  // namespace
