#include "pings/slow_playback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "made_pings.h"

namespace {

using pings_test::keyedSound;
using pings_test::madePing;
using pings_test::pitchOf;

constexpr int rate = 8000;

// A dot, a dash, a dot at 2000 letters per minute (6 ms units), from 1.000 s.
const std::vector<rx::Ping::Mark> someMarks = {{1.000, 0.006}, {1.012, 0.018}, {1.036, 0.006}};

TEST(TapeSlowDown, IsTheSameSamplesNTimesAsLongAtAPitchNTimesLower) {
  pc::Sound clip = keyedSound({{0.01, 0.2}}, 0.22, rate, 1200);
  const double clipPitch = pitchOf(clip.samples, size_t(0.05 * rate), size_t(0.18 * rate), rate);
  ASSERT_NEAR(clipPitch, 1200, 5);
  for (int n : pings::slowDownFactors) {
    pc::Sound slow = pings::tapeSlowDown(clip, n);
    ASSERT_EQ(slow.sampleRate, rate);
    ASSERT_EQ(slow.samples.size(), clip.samples.size() * size_t(n)) << n;
    // Every sample of the clip is there, n samples apart; the ones between are interpolated.
    for (size_t i = 0; i < clip.samples.size(); i += 37) EXPECT_FLOAT_EQ(slow.samples[i * size_t(n)], clip.samples[i]) << n;
    double pitch = pitchOf(slow.samples, size_t(0.05 * rate) * size_t(n), size_t(0.18 * rate) * size_t(n), rate);
    EXPECT_NEAR(pitch, clipPitch / n, clipPitch / n * 0.01) << n;
  }
}

TEST(TapeSlowDown, AnEmptyClipStaysEmpty) {
  EXPECT_TRUE(pings::tapeSlowDown(pc::Sound{rate, {}}, 8).samples.empty());
}

// The keyed stretches of a rendered tone: where its envelope, measured as its power over
// one period of the tone, stands above half its height, in seconds.
std::vector<std::pair<double, double>> keyedStretches(const pc::Sound& s, double pitchHz, double amplitude) {
  const size_t window = size_t(std::lround(s.sampleRate / pitchHz));
  // A sine's mean power is a^2/2; at half the height, a quarter of that.
  const double halfPower = amplitude * amplitude / 2 / 4;
  std::vector<std::pair<double, double>> stretches;
  double sum = 0;
  bool down = false;
  for (size_t i = 0; i < s.samples.size(); ++i) {
    sum += double(s.samples[i]) * s.samples[i];
    if (i >= window) sum -= double(s.samples[i - window]) * s.samples[i - window];
    if (i + 1 < window) continue;
    bool now = sum / double(window) > halfPower;
    double centre = (double(i) - double(window - 1) / 2) / s.sampleRate;
    if (now && !down) stretches.push_back({centre, centre});
    if (!now && down) stretches.back().second = centre;
    down = now;
  }
  return stretches;
}

TEST(RekeyedSlowDown, KeysTheMarksNTimesAsLongAtTheChosenPitch) {
  rx::Ping ping = madePing(someMarks, 0.995, 0.06);
  for (double pitch : {400.0, 700.0, 2500.0}) {
    for (int n : pings::slowDownFactors) {
      pc::Sound s = pings::rekeyedSlowDown(ping, n, pitch);
      ASSERT_EQ(s.sampleRate, pings::rekeyedSampleRate);
      const double tolerance = 1.5 / pitch;  // the measuring window, one period of the tone
      std::vector<std::pair<double, double>> got = keyedStretches(s, pitch, 0.5);
      ASSERT_EQ(got.size(), someMarks.size()) << pitch << " Hz " << n << "x";
      for (size_t i = 0; i < someMarks.size(); ++i) {
        double down = pings::rekeyedLeadSeconds + (someMarks[i].startSeconds - ping.startSeconds) * n;
        double up = down + someMarks[i].lengthSeconds * n;
        EXPECT_NEAR(got[i].first, down, tolerance) << pitch << " Hz " << n << "x mark " << i;
        EXPECT_NEAR(got[i].second, up, tolerance) << pitch << " Hz " << n << "x mark " << i;
      }
      // The dash's middle is the clean tone at the pitch.
      size_t dashFrom = size_t((got[1].first + 0.2 * (got[1].second - got[1].first)) * s.sampleRate);
      size_t dashTo = size_t((got[1].second - 0.2 * (got[1].second - got[1].first)) * s.sampleRate);
      if (n >= 4) {
        EXPECT_NEAR(pitchOf(s.samples, dashFrom, dashTo, s.sampleRate), pitch, pitch * 0.01) << n;
      }
      // The whole ping is there with the lead-in and the tail.
      EXPECT_GE(double(s.samples.size()) / s.sampleRate,
                pings::rekeyedLeadSeconds * 2 + ping.lengthSeconds * n - 1.0 / s.sampleRate);
    }
  }
}

TEST(RekeyedSlowDown, TheRampIsSoftYetShortBesideTheShortestElement) {
  rx::Ping ping = madePing(someMarks, 0.995, 0.06);
  const std::pair<int, double> cases[] = {{2, 3000}, {4, 5000}, {32, 5000}};  // 6 ms dot: n*6/4 ms, at most 5
  for (const auto& [n, micros] : cases) EXPECT_DOUBLE_EQ(pings::rekeyedRiseMicros(ping, n), micros) << n;
  rx::Ping fast = madePing({{1.0, 0.0004}}, 1.0, 0.01);
  EXPECT_DOUBLE_EQ(pings::rekeyedRiseMicros(fast, 2), 300);  // never a hard click
}

}  // namespace
