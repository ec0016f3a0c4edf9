// The audio keying's record: a message keyed through the real sender and the real delay
// chain on the virtual clock into a port set to audio, read back from the WAV file: the text
// is the same, and every edge lies within one sample of its ideal place (the stretch's start
// plus the nominal lengths of the counts before it).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cw/morse.h"
#include "frame/builtin_tables.h"
#include "frame/globals.h"
#include "frame/morse_patterns.h"
#include "platform/audio_keying.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/settings.h"
#include "scenario.h"
#include "tone_edges.h"

namespace {

using audio_test::FoundEdge;

struct IdealEdge {
  long double atMicros;  // after the stretch's start
  bool down;
};

// The edges keyMessageOnce() keys for a message, from the counts: each element, its element
// gap, the letter gap of 1.7 units (no input served), and 3 units more for a word space.
std::vector<IdealEdge> idealEdgesOf(const std::string& message) {
  std::vector<IdealEdge> edges;
  long double t = 0;
  float letterGapFactor = g.letterGapFactor;
  for (char c : message) {
    if (c == ' ') {
      t += pc::countsToMicros(3 * g.msgUnit);
      continue;
    }
    int index = morseIndexOf(c);
    if (index < 0) continue;
    for (char element : g.morseTable[index]) {
      edges.push_back({t, true});
      t += pc::countsToMicros(element == '.' ? g.msgUnit : g.msgDash);
      edges.push_back({t, false});
      t += pc::countsToMicros(g.msgUnit);
    }
    t += pc::countsToMicros(g.msgUnit * letterGapFactor);
    letterGapFactor = 1.7f;
  }
  return edges;
}

std::vector<std::string> morseTableOf() {
  return std::vector<std::string>(morse_data::patterns, morse_data::patterns + morse_data::patternCount);
}

class AudioRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::platformSettings().audioOutput = "none";
    pc::platformSettings().audioRecord = "tx";
    pc::openKeyingPorts("audio", "none");
    loadBuiltinTables();
    g.loopCalibration = 10.5f;
    g.idSpeedLpm = 60;
    g.keyingComNumber = 1;
    g.keyingPort = pc::com1ModemControl;
  }
  void TearDown() override {
    pc::closeKeyingPorts();
    pc::platformSettings().audioPitchHz = 1000;
  }

  // Keys the message once in a stretch of its own; the record's sound.
  pc::Sound keyIntoRecord(int lpm, const std::string& message) {
    g.msgSpeedLpm = int16_t(lpm);
    g.currentMessage.clear();
    computeTiming();
    g.letterGapFactor = 1.7f;
    g.currentMessage = message;
    EXPECT_EQ(s.run([] {
      pc::KeyedStretch stretch;
      keyMessageOnce();
    }), Ending::returned);
    const std::string path = pc::lastAudioRecordPath();
    EXPECT_NE(path, "") << pc::audioRecordProblem();
    pc::WavReadResult read = pc::readWavFile(path);
    EXPECT_EQ(read.problem, "");
    return read.sound;
  }

  Scenario s;
};

struct Speed {
  int lpm;
  double pitchHz;  // a dot at 9999 letters per minute (0.6 ms) lasts two periods of 3 kHz
  const char* message;
  int64_t lateWakeUpMicros;  // the first waits of the keying wake up this late (a stall
  int lateWakeUps;           // under the output latency), so many of them
};

class AudioRecordAtSpeed : public AudioRecord, public ::testing::WithParamInterface<Speed> {};

TEST_P(AudioRecordAtSpeed, DecodesToTheMessageWithEveryEdgeWithinASampleOfItsPlace) {
  const Speed& c = GetParam();
  pc::platformSettings().audioPitchHz = c.pitchHz;
  pc::openKeyingPorts("audio", "none");
  s.machine.overrunNextWaits(c.lateWakeUpMicros, c.lateWakeUps);
  const pc::Sound sound = keyIntoRecord(c.lpm, c.message);
  ASSERT_EQ(sound.sampleRate, 48000);
  const std::vector<IdealEdge> ideal = idealEdgesOf(c.message);
  const double level = pc::platformSettings().audioLevel;
  const std::vector<FoundEdge> found = audio_test::findEdges(sound, c.pitchHz, level);
  ASSERT_EQ(found.size(), ideal.size()) << c.lpm << " lpm";

  const double unitSamples = pc::countsToMicros(g.msgUnit) * 48000 / 1e6;
  EXPECT_EQ(audio_test::morseText(found, unitSamples, morseTableOf(), morse_data::characters),
            c.message);
  double worst = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < ideal.size(); ++i) {
    ASSERT_EQ(found[i].down, ideal[i].down) << "edge " << i;
    const double error = std::abs(found[i].atSample - double(ideal[i].atMicros * 48000 / 1e6L));
    if (error > worst) worst = error, worstAt = i;
  }
  EXPECT_LE(worst, 1.0) << c.lpm << " lpm: edge " << worstAt << " of " << ideal.size();
  // The record is silent after its last ramp: the key is up at the stretch's end.
  EXPECT_EQ(sound.samples.back(), 0.0f);
  EXPECT_EQ(pc::audioKeyingStatistics().lateEdges, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AudioRecordAtSpeed,
                         ::testing::Values(Speed{100, 1000, "CQ PA0XYZ", 0, 0},
                                           Speed{1000, 1000, "CQ DE PA0XYZ JO22", 0, 0},
                                           Speed{6000, 1000, "PA0XYZ OK1ABC 26 26 RRR", 0, 0},
                                           Speed{9999, 3000, "PA0XYZ OK1ABC 26 26 RRR", 0, 0},
                                           Speed{1000, 1000, "CQ DE PA0XYZ JO22", 3'000, 5},
                                           Speed{6000, 1000, "PA0XYZ OK1ABC 26 26 RRR", 30'000, 1},
                                           Speed{9999, 3000, "PA0XYZ OK1ABC 26 26 RRR", 30'000, 1}),
                         [](const auto& info) {
                           return std::to_string(info.param.lpm) + "lpmWakingUp" +
                                  std::to_string(info.param.lateWakeUpMicros) + "usLate";
                         });

// The record is named by the program's clock at the stretch's start, and a second stretch
// in the same second gets a name of its own.
TEST_F(AudioRecord, IsNamedByTheStartOfItsStretch) {
  s.machine.setClock("12-30-2026", "10:45:00");
  keyIntoRecord(1000, "E");
  EXPECT_EQ(pc::lastAudioRecordPath(), "tx/20261230_104500.wav");
  keyIntoRecord(1000, "T");
  EXPECT_EQ(pc::lastAudioRecordPath(), "tx/20261230_104500_2.wav");
  EXPECT_TRUE(std::filesystem::exists("tx/20261230_104500.wav"));
}

}  // namespace
