// The channel simulator: the noise is at the strength asked, the pings lie where the truth
// says and carry what the station keyed then, the pings arrive as a Poisson process, the
// truth reads back, and decoded text is counted with the tail rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tools/channel_sim/channel_sim.h"
#include "tools/keying_decode/keying_decode.h"

namespace {

using channel_sim::Channel;
using channel_sim::KindChoice;
using channel_sim::Options;
using channel_sim::PingKind;
using channel_sim::PingTruth;

double db(double ratio) { return 10 * std::log10(ratio); }

// The power of a tone of known frequency in the samples [from, from + count): the
// amplitude found by projecting on its sine and cosine, squared and halved.
double tonePower(const pc::Sound& s, double hz, size_t from, size_t count) {
  std::complex<double> sum = 0;
  std::complex<double> turn = std::polar(1.0, -2 * M_PI * hz * double(from) / s.sampleRate);
  const std::complex<double> step = std::polar(1.0, -2 * M_PI * hz / s.sampleRate);
  for (size_t n = from; n < from + count && n < s.samples.size(); ++n) {
    sum += double(s.samples[n]) * turn;
    turn *= step;
  }
  double amplitude = 2 * std::abs(sum) / double(count);
  return amplitude * amplitude / 2;
}

size_t sampleAt(const pc::Sound& s, double seconds) {
  return size_t(std::max(0.0, seconds) * s.sampleRate);
}

// The tone power inside a mark of the keying (its ramps left out): the ping's power at
// that time.
double markPower(const Channel& c, double hz, const channel_sim::Mark& m) {
  double inset = 0.0003;
  return tonePower(c.sound, hz, sampleAt(c.sound, m.startSeconds + inset),
                   sampleAt(c.sound, m.endSeconds - m.startSeconds - 2 * inset));
}

// The strongest mark whose middle lies in [from, to); 0 when none.
double strongestMark(const Channel& c, double hz, double from, double to) {
  double best = 0;
  for (const channel_sim::Mark& m : c.marks) {
    double middle = (m.startSeconds + m.endSeconds) / 2;
    if (middle >= from && middle < to) best = std::max(best, markPower(c, hz, m));
  }
  return best;
}

// No other ping sounds within the margin of ping i's audible span.
bool alone(const Channel& c, size_t i, double margin) {
  const PingTruth& p = c.pings[i];
  for (size_t j = 0; j < c.pings.size(); ++j) {
    const PingTruth& q = c.pings[j];
    if (j != i && q.startSeconds < p.startSeconds + p.audibleSeconds + margin &&
        p.startSeconds < q.startSeconds + q.audibleSeconds + margin)
      return false;
  }
  return true;
}

TEST(ChannelSimNoise, IsWhiteAtThePowerSetForTwoAndAHalfKilohertz) {
  for (int rate : {8000, 12000, 48000}) {
    Options o;
    o.noiseOnly = true;
    o.seconds = 4;
    o.sampleRate = rate;
    o.seed = 7;
    Channel c = channel_sim::simulateChannel(o);
    ASSERT_EQ(c.sound.samples.size(), size_t(4 * rate));
    EXPECT_TRUE(c.pings.empty());
    // The power in 300..2800 Hz from the spectrum of quarter-second blocks, whose bins
    // lie 4 Hz apart: the sum of the bins' tone powers in the band.
    double band = 0;
    int blocks = 0;
    size_t block = size_t(rate / 4);
    for (size_t from = 0; from + block <= c.sound.samples.size(); from += block) {
      for (int hz = 300; hz < 2800; hz += 4) band += tonePower(c.sound, hz, from, block);
      ++blocks;
    }
    band /= blocks;
    EXPECT_NEAR(db(band / c.noisePowerIn2500Hz), 0.0, 0.3) << "at " << rate << " samples/s";
    double total = 0;
    for (float v : c.sound.samples) total += double(v) * v;
    total /= double(c.sound.samples.size());
    EXPECT_NEAR(db(total * 2500 / (rate / 2.0) / c.noisePowerIn2500Hz), 0.0, 0.1);
  }
}

// One long burst with a fixed tone: its strongest stretch of tone stands at the ping's
// strength over the noise in 2.5 kHz.
TEST(ChannelSimNoise, APingsPeakToneStandsAtItsStrength) {
  struct Case {
    double snrDb;
    int rate;
  };
  for (Case k : {Case{20, 12000}, Case{14, 48000}, Case{25, 8000}}) {
    Options o;
    o.kind = KindChoice::overdense;
    o.lengthSeconds = channel_sim::Range{2, 2};
    o.pingsPerMinute = 6;
    o.seconds = 60;
    o.snrDb = {k.snrDb, k.snrDb};
    o.toneHz = 1200;
    o.dopplerHz = 0;
    o.lettersPerMinute = 1000;
    o.text = "0";  // dashes of 18 ms
    o.sampleRate = k.rate;
    o.seed = 3;
    Channel c = channel_sim::simulateChannel(o);
    int looked = 0;
    for (size_t i = 0; i < c.pings.size(); ++i) {
      const PingTruth& p = c.pings[i];
      if (!alone(c, i, 0.1) || p.startSeconds + p.audibleSeconds > o.seconds) continue;
      ++looked;
      double peak = strongestMark(c, 1200, p.startSeconds, p.startSeconds + p.lengthSeconds);
      // A mark of 17 ms lets about 60 Hz of the noise in: 2.4 % of the 2.5 kHz noise.
      double noiseInMark = c.noisePowerIn2500Hz * 60 / 2500;
      EXPECT_NEAR(db((peak - noiseInMark) / c.noisePowerIn2500Hz), k.snrDb, 0.6)
          << "at " << k.snrDb << " dB, " << k.rate << " samples/s, ping at " << p.startSeconds;
      EXPECT_EQ(p.peakSnrDb, k.snrDb);
    }
    EXPECT_GE(looked, 1);

  }
}

// Strong underdense pings of one tone, far apart: quiet before the start, the peak right
// after it, 6 dB down at the length, and from there on down further.
TEST(ChannelSimPings, LieWhereTheTruthSays) {
  Options o;
  o.kind = KindChoice::underdense;
  o.lengthSeconds = channel_sim::Range{0.15, 0.5};
  o.pingsPerMinute = 10;
  o.seconds = 120;
  o.snrDb = {30, 30};
  o.toneHz = 900;
  o.dopplerHz = 0;
  o.lettersPerMinute = 2000;
  o.text = "TTTTTTTTTTTTTTTTTTTT";  // dashes of 9 ms, 8 ms apart
  o.seed = 11;
  Channel c = channel_sim::simulateChannel(o);
  ASSERT_GE(c.pings.size(), 10u);
  int looked = 0;
  for (size_t i = 0; i < c.pings.size(); ++i) {
    const PingTruth& p = c.pings[i];
    if (!alone(c, i, 0.3) || p.startSeconds < 0.3 || p.startSeconds + 1.5 > o.seconds) continue;
    ++looked;
    double start = p.startSeconds, length = p.lengthSeconds;
    double peak = strongestMark(c, 900, start, start + 0.025);
    EXPECT_GT(db(peak / c.noisePowerIn2500Hz), 28.5) << "ping at " << start;
    EXPECT_LT(db(peak / c.noisePowerIn2500Hz), 30.5) << "ping at " << start;
    EXPECT_LT(db(strongestMark(c, 900, start - 0.25, start - 0.005) / c.noisePowerIn2500Hz), 0)
        << "ping at " << start;
    // The power at the length, between the marks on either side of it: 6 dB down.
    size_t after = 0;
    while (after < c.marks.size() &&
           (c.marks[after].startSeconds + c.marks[after].endSeconds) / 2 < start + length)
      ++after;
    ASSERT_TRUE(after > 0 && after < c.marks.size());
    const channel_sim::Mark& m1 = c.marks[after - 1];
    const channel_sim::Mark& m2 = c.marks[after];
    double t1 = (m1.startSeconds + m1.endSeconds) / 2, t2 = (m2.startSeconds + m2.endSeconds) / 2;
    double db1 = db(markPower(c, 900, m1) / c.noisePowerIn2500Hz) - p.peakSnrDb;
    double db2 = db(markPower(c, 900, m2) / c.noisePowerIn2500Hz) - p.peakSnrDb;
    EXPECT_NEAR(db1 + (db2 - db1) * (start + length - t1) / (t2 - t1), -6, 0.5)
        << "ping at " << start;
    double later = strongestMark(c, 900, start + 1.5 * length, start + 1.5 * length + 0.05);
    EXPECT_LT(db(later / peak), -8.5) << "ping at " << start;
    EXPECT_EQ(p.kind, PingKind::underdense);
    EXPECT_GE(p.lengthSeconds, 0.149);
    EXPECT_LE(p.lengthSeconds, 0.501);
  }
  EXPECT_GE(looked, 5);
}

// The keyed marks read back by the keying decoder (which times them against the speed on
// its own) are the letters of the truth at the times of the truth; in a strong ping the
// tone is on in every mark and off in every gap.
TEST(ChannelSimPings, CarryTheLettersTheStationKeyedThen) {
  struct Case {
    int lpm;
    int rate;
  };
  for (Case k : {Case{1000, 12000}, Case{2000, 12000}, Case{6000, 16000}}) {
    Options o;
    o.kind = KindChoice::mixed;
    o.pingsPerMinute = 12;
    o.seconds = 60;
    o.snrDb = {30, 30};
    o.toneHz = 1500;
    o.dopplerHz = 0;
    o.lettersPerMinute = k.lpm;
    o.sampleRate = k.rate;
    o.seed = uint64_t(k.lpm);
    Channel c = channel_sim::simulateChannel(o);
    ASSERT_FALSE(c.pings.empty());

    std::vector<keying_decode::LineChange> changes;
    for (const channel_sim::Mark& m : c.marks) {
      changes.push_back({int64_t(std::llround((m.startSeconds + 20) * 1e6)), 1, 3});
      changes.push_back({int64_t(std::llround((m.endSeconds + 20) * 1e6)), 1, 0});
    }
    keying_decode::Options decodeOptions;
    decodeOptions.message = keying_decode::messageSpeed(k.lpm);
    std::vector<keying_decode::Stretch> stretches = keying_decode::decode(changes, decodeOptions);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_TRUE(stretches[0].offNominal.empty()) << k.lpm << " letters per minute";

    // The decoder's letters with their times.
    struct Letter {
      double start, end;
      bool wordBefore;
      std::string pattern;
    };
    std::vector<Letter> letters;
    bool wordGap = false, open = false;
    for (const keying_decode::Symbol& s : stretches[0].symbols) {
      double at = s.atMicros / 1e6 - 20;
      if (s.kind == keying_decode::SymbolKind::dot || s.kind == keying_decode::SymbolKind::dash) {
        if (!open) letters.push_back({at, 0, wordGap, ""});
        open = true;
        letters.back().pattern += s.kind == keying_decode::SymbolKind::dot ? '.' : '-';
        letters.back().end = at + s.micros / 1e6;
        wordGap = false;
      } else if (s.kind == keying_decode::SymbolKind::letterGap ||
                 s.kind == keying_decode::SymbolKind::wordGap) {
        open = false;
        wordGap = s.kind == keying_decode::SymbolKind::wordGap;
      }
    }

    for (const PingTruth& p : c.pings) {
      std::string expected;
      double end = std::min(p.startSeconds + p.lengthSeconds, o.seconds);
      // The first and last letters of the sound may be cut by its ends.
      for (size_t i = 1; i + 1 < letters.size(); ++i) {
        const Letter& l = letters[i];
        if (l.start < p.startSeconds - 1e-6 || l.end > end + 1e-6) continue;
        if (l.wordBefore && !expected.empty()) expected += ' ';
        expected += keying_decode::characterOf(l.pattern);
      }
      EXPECT_EQ(p.letters, expected) << "ping at " << p.startSeconds << ", " << k.lpm << " lpm";
      EXPECT_EQ(p.lettersPerMinute, k.lpm);
    }

    // In the first strong ping, the tone is on in the middle of every mark and off in the
    // middle of every gap longer than a millisecond.
    const PingTruth& p = c.pings[0];
    double until = p.startSeconds + std::min(p.lengthSeconds, 0.3);
    int checked = 0;
    for (size_t i = 0; i + 1 < c.marks.size(); ++i) {
      const channel_sim::Mark& m = c.marks[i];
      if (m.startSeconds < p.startSeconds + 0.01 || m.endSeconds > until) continue;
      double markLength = m.endSeconds - m.startSeconds;
      double gapLength = c.marks[i + 1].startSeconds - m.endSeconds;
      size_t markCount = sampleAt(c.sound, markLength / 2);
      double on = tonePower(c.sound, 1500, sampleAt(c.sound, m.startSeconds + markLength / 4), markCount);
      double off = tonePower(c.sound, 1500, sampleAt(c.sound, m.endSeconds + gapLength / 4),
                             sampleAt(c.sound, gapLength / 2));
      EXPECT_GT(db(on / c.noisePowerIn2500Hz), 20) << "mark at " << m.startSeconds;
      EXPECT_LT(db(off / on), -12) << "gap at " << m.endSeconds;
      ++checked;
    }
    EXPECT_GT(checked, 3) << k.lpm << " letters per minute";
  }
}

TEST(ChannelSimPings, ArriveAsAPoissonProcessOfTheRateAsked) {
  struct Case {
    double perMinute;
    KindChoice kind;
    double overdenseShare;  // expected
  };
  for (Case k : {Case{6, KindChoice::mixed, 0.25}, Case{30, KindChoice::underdense, 0},
                 Case{2, KindChoice::overdense, 1}}) {
    Options o;
    o.pingsPerMinute = k.perMinute;
    o.kind = k.kind;
    o.seconds = 300;
    o.lettersPerMinute = 6000;
    int count = 0, overdense = 0;
    std::vector<double> waits;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      o.seed = seed;
      Channel c = channel_sim::simulateChannel(o);
      count += int(c.pings.size());
      for (size_t i = 0; i < c.pings.size(); ++i) {
        overdense += c.pings[i].kind == PingKind::overdense;
        if (i > 0) waits.push_back(c.pings[i].startSeconds - c.pings[i - 1].startSeconds);
        EXPECT_GE(c.pings[i].startSeconds, 0);
        EXPECT_LT(c.pings[i].startSeconds, o.seconds);
      }
    }
    double expected = k.perMinute * 5 * 8;
    EXPECT_NEAR(count, expected, 4 * std::sqrt(expected)) << k.perMinute << " per minute";
    EXPECT_NEAR(double(overdense) / count, k.overdenseShare, 0.08);
    // Waits between pings are exponential: 63 % of them shorter than the mean wait (within
    // four standard deviations of the count).
    double mean = 60 / k.perMinute;
    double share = double(std::count_if(waits.begin(), waits.end(), [&](double w) { return w < mean; })) /
                   double(waits.size());
    double p = 1 - std::exp(-1.0);
    EXPECT_NEAR(share, p, 4 * std::sqrt(p * (1 - p) / double(waits.size()))) << k.perMinute << " per minute";
  }
}

TEST(ChannelSim, IsTheSameForASeedAndDiffersForAnother) {
  Options o;
  o.seconds = 20;
  o.pingsPerMinute = 20;
  o.seed = 5;
  Channel a = channel_sim::simulateChannel(o);
  Channel b = channel_sim::simulateChannel(o);
  EXPECT_EQ(a.sound.samples, b.sound.samples);
  EXPECT_EQ(channel_sim::truthTsv(a.pings), channel_sim::truthTsv(b.pings));
  o.seed = 6;
  Channel c = channel_sim::simulateChannel(o);
  EXPECT_NE(a.sound.samples, c.sound.samples);
  EXPECT_NE(channel_sim::truthTsv(a.pings), channel_sim::truthTsv(c.pings));
}

TEST(ChannelSim, RefusesOptionsThatMakeNoSense) {
  auto refused = [](auto change) {
    Options o;
    o.seconds = 2;
    change(o);
    try {
      channel_sim::simulateChannel(o);
    } catch (const std::invalid_argument&) {
      return true;
    }
    return false;
  };
  EXPECT_TRUE(refused([](Options& o) { o.text = "###"; }));
  EXPECT_TRUE(refused([](Options& o) { o.text = ""; }));
  EXPECT_TRUE(refused([](Options& o) { o.lettersPerMinute = 0; }));
  EXPECT_TRUE(refused([](Options& o) { o.seconds = 0; }));
  EXPECT_TRUE(refused([](Options& o) { o.snrDb = {10, 3}; }));
  EXPECT_TRUE(refused([](Options& o) { o.lengthSeconds = channel_sim::Range{0.5, 0.1}; }));
  EXPECT_TRUE(refused([](Options& o) { o.toneHz = 5900; }));  // above half of 12000
  EXPECT_FALSE(refused([](Options& o) { o.text = "cq test #"; }));
}

TEST(ChannelSimTruth, ReadsBackWhatWasWritten) {
  Options o;
  o.seconds = 30;
  o.pingsPerMinute = 20;
  Channel c = channel_sim::simulateChannel(o);
  ASSERT_FALSE(c.pings.empty());
  std::string tsv = channel_sim::truthTsv(c.pings);
  std::string problem;
  std::vector<PingTruth> back = channel_sim::parseTruthTsv(tsv, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(back.size(), c.pings.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_NEAR(back[i].startSeconds, c.pings[i].startSeconds, 1e-4);
    EXPECT_NEAR(back[i].lengthSeconds, c.pings[i].lengthSeconds, 1e-4);
    EXPECT_EQ(back[i].kind, c.pings[i].kind);
    EXPECT_EQ(back[i].letters, c.pings[i].letters);
    EXPECT_EQ(back[i].keyedBefore, c.pings[i].keyedBefore);
    EXPECT_EQ(back[i].keyedAfter, c.pings[i].keyedAfter);
  }
  EXPECT_EQ(channel_sim::truthTsv(back), tsv);

  for (std::string bad : {std::string("start\tlength\n"), tsv + "1.0\t0.2\tsix\n",
                          tsv + "1.0\t0.2\t6\t1000\t6000\tmedium\tAB\t\t\t0.2\n"}) {
    channel_sim::parseTruthTsv(bad, &problem);
    EXPECT_NE(problem, "") << bad;
  }
}

TEST(ChannelSimScore, CountsEditsOverTheLettersWithTheTailFree) {
  PingTruth p;
  p.letters = "OH5ABC DL1";
  p.keyedBefore = "6";
  p.keyedAfter = "XYZ 26";
  struct Case {
    std::string decoded;
    int errors;
  };
  for (Case k : {Case{"OH5ABC DL1", 0}, Case{"oh5abcdl1", 0}, Case{"OH5ABC DL1XY", 0},
                 Case{"OH5ABC DL1XYZ 26", 0}, Case{"6OH5ABC DL1", 0}, Case{"OH5ABC DL1XQ", 1},
                 Case{"OH5AEC DL1", 1}, Case{"OH5AC DL1", 1}, Case{"EOH5ABC DL1", 1},
                 Case{"", 9}, Case{"OH5ABC DL1 26", 2}, Case{"TTTTTTTTTTTT", 12}}) {
    channel_sim::Score s = channel_sim::scoreDecoded(p, k.decoded);
    EXPECT_EQ(s.letters, 9);
    EXPECT_EQ(s.errors, k.errors) << "\"" << k.decoded << "\"";
  }
}

}  // namespace
