// The --tsv lines: their format, and on a simulated recording the pings the program lists
// against what the simulator put in.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "made_pings.h"
#include "pings/listed_ping.h"
#include "rx/ping_finder.h"
#include "tools/channel_sim/channel_sim.h"

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, '\t')) out.push_back(f);
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

TEST(PingsTsv, OneLineOfStartLengthStrengthToneSpeedAndText) {
  rx::Ping p = pings_test::madePing({{12.5, 0.01}}, 12.3456, 0.2344);
  p.strengthDb = 7.25;
  p.toneHz = 1012.6;
  p.lettersPerMinute = 5987.4;
  p.text = "OH5ABC 26";
  p.unsure.assign(p.text.size(), false);
  EXPECT_EQ(pings::tsvLine(p), "12.346\t0.234\t7.2\t1013\t5987\tOH5ABC 26");
  EXPECT_EQ(pings::tsvLine(p, "rx/20261230_104500.wav"), "rx/20261230_104500.wav\t12.346\t0.234\t7.2\t1013\t5987\tOH5ABC 26");
  p.text = "";
  p.unsure.clear();
  EXPECT_EQ(fields(pings::tsvLine(p)).size(), 6u) << "an empty text is an empty last field";
  p.text = "A\tB\nC";
  p.unsure.assign(p.text.size(), false);
  EXPECT_EQ(fields(pings::tsvLine(p)).back(), "A B C") << "the text never splits the line";
}

// A minute of underdense pings at a good strength: every ping the simulator made that
// carries three or more whole letters is listed, at its start and about its length, and
// its letters are its own. How well the decoder reads is its own tests' matter; here a
// text that belongs to another ping, or none, would score nearly all its letters wrong.
TEST(PingsTsv, TheListedPingsOfASimulatedRecordingMatchItsTruth) {
  struct SpeedCase {
    int lpm;
    uint64_t seed;
  };
  for (SpeedCase c : {SpeedCase{2000, 3}, SpeedCase{6000, 5}}) {
    channel_sim::Options o;
    o.lettersPerMinute = c.lpm;
    o.seconds = 60;
    o.pingsPerMinute = 8;
    o.snrDb = {12, 12};
    o.kind = channel_sim::KindChoice::underdense;
    o.lengthSeconds = channel_sim::Range{0.2, 0.5};
    o.seed = c.seed;
    channel_sim::Channel ch = channel_sim::simulateChannel(o);
    std::vector<pings::ListedPing> listed =
        pings::listedPings(ch.sound, rx::findPings(ch.sound), "sim.wav", std::nullopt);
    int carrying = 0, errors = 0, letters = 0;
    for (const channel_sim::PingTruth& truth : ch.pings) {
      if (truth.letterCount() < 3) continue;
      ++carrying;
      const pings::ListedPing* found = nullptr;
      for (const pings::ListedPing& l : listed)
        if (std::abs(l.ping.startSeconds - truth.startSeconds) < 0.03) found = &l;
      ASSERT_NE(found, nullptr) << c.lpm << " lpm: the ping at " << truth.startSeconds << " s is not listed";
      std::vector<std::string> line = fields(pings::tsvLine(found->ping));
      ASSERT_EQ(line.size(), 6u);
      EXPECT_NEAR(std::stod(line[0]), truth.startSeconds, 0.03) << c.lpm;
      EXPECT_NEAR(std::stod(line[1]), truth.lengthSeconds, 0.3 * truth.lengthSeconds + 0.05) << c.lpm;
      EXPECT_NEAR(std::stod(line[3]), truth.toneHz, 30) << c.lpm;
      EXPECT_NEAR(std::stod(line[4]), c.lpm, 0.15 * c.lpm) << c.lpm;
      channel_sim::Score score = channel_sim::scoreDecoded(truth, line[5]);
      errors += score.errors;
      letters += score.letters;
      EXPECT_LE(score.errors, score.letters) << c.lpm << " lpm at " << truth.startSeconds << ": read \"" << line[5]
                                             << "\" for \"" << truth.letters << "\"";
      // The clip kept for the tape holds the whole ping.
      EXPECT_GE(found->clip.samples.size(), size_t(found->ping.lengthSeconds * ch.sound.sampleRate));
    }
    EXPECT_GE(carrying, 3) << c.lpm << ": the simulated minute has too few pings to judge";
    EXPECT_LE(errors, letters / 3) << c.lpm << " lpm: " << errors << " letters wrong of " << letters;
  }
}

}  // namespace
