// The audio keying's edges on the virtual clock: an edge written too late for its place is
// moved to the earliest place still free and counted; the key goes up on every way out; the
// output device receives the same edges a latency later; the watchdog silences a key-down
// that lasts too long; a contact without a sound device says so and goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "contact_fixture.h"
#include "frame/globals.h"
#include "platform/audio_keying.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/keys.h"
#include "platform/keytraps.h"
#include "platform/settings.h"
#include "scenario.h"
#include "tone_edges.h"

namespace {

using audio_test::FoundEdge;

constexpr double samplesPerMicro = 48000 / 1e6;

void keyDown() { pc::portOut(pc::com1ModemControl, 3); }
void keyUp() { pc::portOut(pc::com1ModemControl, 0); }

class AudioKeying : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::platformSettings().audioOutput = output;
    pc::platformSettings().audioRecord = "tx";
    pc::openKeyingPorts("audio", "none");
  }
  void TearDown() override {
    pc::closeKeyingPorts();
    pc::useAudioOutputOpener(nullptr);
  }
  std::vector<FoundEdge> recordedEdges() {
    pc::WavReadResult read = pc::readWavFile(pc::lastAudioRecordPath());
    EXPECT_EQ(read.problem, "") << pc::lastAudioRecordPath();
    sound = read.sound;
    return audio_test::findEdges(sound, 1000, pc::platformSettings().audioLevel);
  }
  std::string output = "none";
  Scenario s;
  pc::Sound sound;
};

struct Stall {
  const char* what;
  int64_t stallMicros;  // between the end of a delay and the key-up written after it
  bool late;            // the stream had passed the key-up's place
  double placedAfterMicros;  // where the key-up lies after the stretch's start
};

class AudioKeyingStall : public AudioKeying, public ::testing::WithParamInterface<Stall> {};

TEST_P(AudioKeyingStall, PlacesTheEdgeAtItsTimeOrTheEarliestFreePlace) {
  const Stall& c = GetParam();
  ASSERT_EQ(s.run([&] {
    pc::KeyedStretch stretch;
    pc::delayCounts(1000);  // the stretch's first edge after a pause, as a period's opening
    keyDown();
    pc::delayCounts(2000);
    s.machine.spend(c.stallMicros);
    keyUp();
  }), Ending::returned);
  const pc::AudioKeyingStatistics stats = pc::audioKeyingStatistics();
  EXPECT_EQ(stats.lateEdges, c.late ? 1 : 0) << c.what;
  const std::vector<pc::AudioEdge> edges = pc::audioStretchEdges();
  ASSERT_EQ(edges.size(), 2u) << c.what;
  const double downAt = pc::countsToMicros(1000);
  EXPECT_NEAR(edges[0].placedMicros, downAt, 1e-6) << c.what;
  EXPECT_NEAR(edges[1].placedMicros, c.placedAfterMicros, 1.0) << c.what;  // the clock's micros
  // The record has them where they were placed.
  const std::vector<FoundEdge> found = recordedEdges();
  ASSERT_EQ(found.size(), 2u) << c.what;
  EXPECT_NEAR(found[0].atSample, downAt * samplesPerMicro, 1.0) << c.what;
  EXPECT_NEAR(found[1].atSample, c.placedAfterMicros * samplesPerMicro, 1.0) << c.what;
}

// Counts of 1000 and 2000 at the default rate: 61.25 ms and 122.5 ms (plus a count each).
const double downMicros = pc::countsToMicros(1000), upMicros = downMicros + pc::countsToMicros(2000);
INSTANTIATE_TEST_SUITE_P(
    Stalls, AudioKeyingStall,
    ::testing::Values(
        Stall{"a stall inside the latency keeps the edge's place", 30'000, false, upMicros},
        Stall{"a stall just inside the latency still does", 49'000, false, upMicros},
        // 100 ms late with a 50 ms latency: the stream has passed 50 ms of it; the ramp
        // starts at the first free sample, the edge half a ramp after it.
        Stall{"a stall longer than the latency moves the edge", 100'000, true,
              upMicros + 100'000 - 50'000 + 150},
        // So late that it no longer follows the delay: the keying had stopped; it is keyed now.
        Stall{"an edge long after its delay is keyed when written", 400'000, false,
              upMicros + 400'000}));

// F1's trap leaves the mode from inside a long element, as Esc and Ctrl+R do: the key goes
// up where the trap fired, and the record of the stretch is written all the same.
TEST_F(AudioKeying, LeavingInsideAnElementLeavesTheRecordSilentFromThatMoment) {
  const double trapAtSeconds = 0.1;
  pc::onKeyTrap(pc::firstFunctionKeyTrap, [] { throw pc::RestartFromStep{5}; });
  pc::setKeyTrap(pc::firstFunctionKeyTrap, pc::TrapState::on);
  s.machine.keyAt(trapAtSeconds, pc::keyFunction(1));
  // The key script's times count from the machine's start; on the monotonic clock:
  const int64_t scriptStart =
      s.machine.monotonicMicros() - (s.machine.nowMicros() - s.machine.startMicros());
  int64_t startMicros = 0;
  EXPECT_EQ(s.run([&] {
    pc::KeyedStretch stretch;
    startMicros = s.machine.monotonicMicros();
    pc::delayCounts(1000);
    keyDown();
    pc::delayCounts(10000);  // 0.6 s: the trap fires inside it
  }), Ending::restarted);
  pc::resetKeyTraps();
  const std::vector<FoundEdge> found = recordedEdges();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_FALSE(found.back().down);
  // Where the trap fired: a poll point of the wait, within a millisecond of its key.
  const double trapSample =
      (double(scriptStart) + trapAtSeconds * 1e6 - double(startMicros)) * samplesPerMicro;
  EXPECT_GE(found.back().atSample, trapSample - 1.0);
  EXPECT_LE(found.back().atSample, trapSample + 48 + 1.0);
  // Silent from half a ramp after the key-up to the record's end.
  const size_t silentFrom = size_t(std::ceil(found.back().atSample + 48000 * 0.3e-3 / 2));
  for (size_t i = silentFrom; i < sound.samples.size(); ++i)
    ASSERT_EQ(sound.samples[i], 0.0f) << "sample " << i << " of " << sound.samples.size();
}

// The output device: a scripted one, which the test pulls in blocks as a sound card would,
// saying when each block sounds on the virtual clock.
pc::AudioPull scriptedPull = nullptr;
struct ScriptedOutput : pc::AudioOutputDevice {
  ~ScriptedOutput() override { scriptedPull = nullptr; }
};
std::unique_ptr<pc::AudioOutputDevice> openScripted(const std::string&, int rate, pc::AudioPull pull) {
  EXPECT_EQ(rate, 48000);
  scriptedPull = pull;
  return std::make_unique<ScriptedOutput>();
}
std::unique_ptr<pc::AudioOutputDevice> openMissing(const std::string&, int, pc::AudioPull) {
  throw std::runtime_error("\"USB Audio\": no such device");
}

class AudioOutput : public AudioKeying {
 protected:
  void SetUp() override {
    output = "default";
    pc::useAudioOutputOpener(openScripted);
    AudioKeying::SetUp();
  }
  // One block of the stream, sounding `aheadMicros` after now.
  void pullBlock(int64_t aheadMicros) {
    ASSERT_NE(scriptedPull, nullptr);
    const size_t at = stream.samples.size();
    stream.samples.resize(at + block);
    scriptedPull(stream.samples.data() + at, block, s.machine.monotonicMicros() + aheadMicros);
  }
  static constexpr size_t block = 256;
  pc::Sound stream;
};

TEST_F(AudioOutput, SoundsEveryEdgeALatencyAfterItsTime) {
  ASSERT_EQ(pc::audioKeyingProblem(), "");
  const int64_t bufferMicros = 5'000;  // what the card holds before a pulled block sounds
  int64_t startMicros = 0;
  ASSERT_EQ(s.run([&] {
    pc::KeyedStretch stretch;
    startMicros = s.machine.monotonicMicros();
    pullBlock(bufferMicros);  // the card pulls while the program keys
    pc::delayCounts(1000);
    keyDown();
    pc::delayCounts(2000);
    keyUp();
  }), Ending::returned);
  for (int i = 0; i < 60; ++i) pullBlock(bufferMicros);
  // The stretch's start sounds 50 ms after it: the first block sounds 5 ms after it, so the
  // start is 45 ms into the stream.
  const double startSample = 45'000 * samplesPerMicro;
  const std::vector<FoundEdge> found = audio_test::findEdges(stream, 1000, 0.5);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[0].atSample, startSample + downMicros * samplesPerMicro, 1.0);
  EXPECT_NEAR(found[1].atSample, startSample + upMicros * samplesPerMicro, 1.0);
  EXPECT_EQ(pc::audioKeyingStatistics().lateAtOutput, 0);
  // Push-to-talk may drop once the key-up's ramp has sounded, and a sound server's own
  // blocks after it (20 ms).
  EXPECT_NEAR(double(pc::audioPlayedOutAtMicros()),
              double(startMicros) + upMicros + 150 + 50'000 + 20'000, 1.0);
  // The record holds the same edges, sample 0 at the stretch's start.
  const std::vector<FoundEdge> recorded = recordedEdges();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_NEAR(recorded[1].atSample - recorded[0].atSample, found[1].atSample - found[0].atSample, 0.1);
}

// A signal handler (or the watchdog) silences the stream at once, the key still down.
TEST_F(AudioOutput, IsSilencedAtOnceFromASignal) {
  ASSERT_EQ(s.run([&] {
    pc::KeyedStretch stretch;
    pullBlock(0);
    keyDown();
    pc::delayCounts(3000);
    for (int i = 0; i < 20; ++i) pullBlock(0);
    const size_t sounding = stream.samples.size();
    pc::dropKeyingLinesFromSignal();
    pullBlock(0);
    EXPECT_TRUE(pc::audioKeyingSilenced());
    float loudestBefore = 0, loudestAfter = 0;
    for (size_t i = sounding - block; i < sounding; ++i) loudestBefore = std::max(loudestBefore, std::abs(stream.samples[i]));
    for (size_t i = sounding; i < stream.samples.size(); ++i) loudestAfter = std::max(loudestAfter, std::abs(stream.samples[i]));
    EXPECT_GT(loudestBefore, 0.4f);
    EXPECT_EQ(loudestAfter, 0.0f);
  }), Ending::returned);
}

// A stop (Ctrl+Z) silences the stream from its handler inside a stretch; after SIGCONT the
// next stretch sounds again, as its push-to-talk goes on again.
TEST_F(AudioOutput, AStopSilencesTheStretchItCameInAndTheNextOneSounds) {
  auto loudest = [&](size_t from) {
    float peak = 0;
    for (size_t i = from; i < stream.samples.size(); ++i) peak = std::max(peak, std::abs(stream.samples[i]));
    return peak;
  };
  size_t secondFrom = 0;
  ASSERT_EQ(s.run([&] {
    {
      pc::KeyedStretch stopped;
      pullBlock(0);
      keyDown();
      pc::delayCounts(1000);
      pc::dropKeyingLinesFromSignal();  // what the stop signal's handler does
      pc::delayCounts(1000);
      for (int i = 0; i < 10; ++i) pullBlock(0);
      keyUp();
    }
    for (int i = 0; i < 20; ++i) pullBlock(0);
    EXPECT_EQ(loudest(0), 0.0f) << "the stretch of the stop is silent from the stop on";
    secondFrom = stream.samples.size();
    pc::KeyedStretch next;
    pullBlock(0);
    pc::delayCounts(1000);
    keyDown();
    pc::delayCounts(3000);
    for (int i = 0; i < 20; ++i) pullBlock(0);
    keyUp();
  }), Ending::returned);
  for (int i = 0; i < 60; ++i) pullBlock(0);
  EXPECT_FALSE(pc::audioKeyingSilenced());
  EXPECT_GT(loudest(secondFrom), 0.4f) << "the next stretch stayed silent after the stop";
  // Only the next stretch's element sounds: the stopped key-down's tail, still ahead in the
  // stream as the next stretch began, stays silent.
  const std::vector<FoundEdge> found = audio_test::findEdges(stream, 1000, 0.5);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_GT(found[0].atSample, double(secondFrom) + 1000 * samplesPerMicro * pc::countsToMicros(1000) / 1000);
  EXPECT_NEAR(found[1].atSample - found[0].atSample, pc::countsToMicros(3000) * samplesPerMicro, 1.0);
}

// A device whose callback is still running as it closes (SDL waits for it): it pulls once more.
struct PullingAsItCloses : pc::AudioOutputDevice {
  explicit PullingAsItCloses(pc::AudioPull p) : pull(p) {}
  ~PullingAsItCloses() override {
    float block[256];
    pull(block, 256, 0);
    // Closed by the keying's own way out (silent first), not by the statics' destruction.
    std::fprintf(stderr, "output closed, %s\n", pc::audioKeyingSilenced() ? "silent" : "sounding");
  }
  pc::AudioPull pull;
};
std::unique_ptr<pc::AudioOutputDevice> openPullingAsItCloses(const std::string&, int, pc::AudioPull pull) {
  return std::make_unique<PullingAsItCloses>(pull);
}

// A program that ends by exit() with the output open (no port closed): the device stops
// before the stream it pulls from is gone.
TEST(AudioOutputAtExit, TheDeviceClosesBeforeTheStreamIsDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Scenario s;
        pc::platformSettings().audioOutput = "default";
        pc::platformSettings().audioRecord = "none";
        pc::useAudioOutputOpener(openPullingAsItCloses);
        pc::openKeyingPorts("audio", "none");
        s.run([] {
          pc::KeyedStretch stretch;
          keyDown();
          pc::delayCounts(1000);
          std::exit(3);
        });
      },
      ::testing::ExitedWithCode(3), "output closed, silent");
}

TEST(AudioOutputMissing, IsNamedOnTheTransmitScreenAndTheContactGoesOnWithItsRecords) {
  struct Case {
    const char* output;
    pc::AudioOutputOpener opener;
    const char* notice;
  };
  const Case cases[] = {
      {"default", nullptr, "NOT ON THE AIR: COM1 audio: no sound device (no sound output built in)"},
      {"none", openScripted, "NOT ON THE AIR: COM1 audio: no sound device (audio_output = none)"},
      {"device:USB Audio", openMissing,
       "NOT ON THE AIR: COM1 audio: no sound device (\"USB Audio\": no such device)"},
  };
  for (const Case& c : cases) {
    contact::ContactScenario contact;
    pc::platformSettings().audioOutput = c.output;
    pc::platformSettings().audioRecord = "tx";
    pc::useAudioOutputOpener(c.opener);
    pc::openKeyingPorts("audio", "none");
    bool noticeShown = false;
    contact.s.machine.onPresent = [&](const pc::ScreenModel&) {
      if (pc::textAt(18, 2, int(std::string(c.notice).size())) == c.notice) noticeShown = true;
    };
    contact.openTransmitMode(contact::ContactScenario::withTimes("120000"));
    contact.answerStart('y');
    contact.selectCq();
    contact.escAtClock("12:06:00");
    EXPECT_EQ(contact.run(), 0) << c.output << ": " << contact.s.scriptEndReason;
    EXPECT_TRUE(noticeShown) << c.output << ":\n" << Scenario::screenDump();
    // Two transmit periods, each with its record.
    EXPECT_TRUE(std::filesystem::exists("tx/19970315_120000.wav")) << c.output;
    EXPECT_TRUE(std::filesystem::exists("tx/19970315_120500.wav")) << c.output;
    pc::closeKeyingPorts();
    pc::useAudioOutputOpener(nullptr);
  }
}

// A record that cannot be written is on the notice row after its period, the contact goes
// on keying; once a record is written again the notice is gone.
TEST(AudioRecordProblem, IsShownAfterItsPeriodAndGoneOnceARecordIsWritten) {
  contact::ContactScenario contact;
  std::filesystem::remove_all("txrecords");
  { std::ofstream blocking("txrecords"); }  // a file where the folder should be
  pc::platformSettings().audioOutput = "default";
  pc::platformSettings().audioRecord = "txrecords";
  pc::useAudioOutputOpener(openScripted);  // on the air: nothing else on the notice row
  pc::openKeyingPorts("audio", "none");
  const std::string notice = "TX RECORD NOT WRITTEN: txrecords: Not a directory";
  std::string shownInFirstReceivePeriod, shownInSecond;
  contact.s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (g.runState != 0) return;
    const std::string row = pc::textAt(18, 2, 78);
    const bool second = std::filesystem::exists("txrecords/19970315_120500.wav");
    (second ? shownInSecond : shownInFirstReceivePeriod) = row;
    if (!second && row.rfind("TX RECORD", 0) == 0) {  // the operator mends the folder
      std::filesystem::remove("txrecords");
      std::filesystem::create_directory("txrecords");
    }
  };
  contact.openTransmitMode(contact::ContactScenario::withTimes("120000"));
  contact.answerStart('y');
  contact.selectCq();
  contact.escAtClock("12:08:00");
  EXPECT_EQ(contact.run(), 0) << contact.s.scriptEndReason;
  EXPECT_EQ(shownInFirstReceivePeriod.substr(0, notice.size()), notice);
  EXPECT_EQ(shownInSecond, std::string(78, ' ')) << "the notice stayed after a record was written";
  EXPECT_FALSE(std::filesystem::exists("txrecords/19970315_120000.wav"));
  EXPECT_EQ(pc::audioRecordProblem(), "");
  pc::closeKeyingPorts();
  pc::useAudioOutputOpener(nullptr);
  std::filesystem::remove_all("txrecords");
}

// The keying watchdog covers the audio port: a thread that stops with the key down has its
// tone silenced and the port counts as failed. The waits run on the real clock, as the
// watchdog does, with generous bounds; nothing is timed.
TEST_F(AudioKeying, TheWatchdogSilencesAKeyDownThatLastsTooLong) {
  pc::setLongestKeyDownMicros(100'000);
  std::promise<void> goOn;
  std::atomic<bool> keyedDown{false};
  std::string report;
  bool keyedAgain = false;
  std::thread keying([&] {
    keyDown();
    keyedDown = true;
    goOn.get_future().wait();
    report = pc::takeKeyingFaultText();
    try {
      keyDown();
      keyedAgain = true;
    } catch (const pc::DeviceError& e) {
      EXPECT_EQ(e.number, pc::deviceFault);
    }
  });
  while (!keyedDown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pc::audioKeyingSilenced() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool silenced = pc::audioKeyingSilenced();
  goOn.set_value();
  keying.join();
  pc::setLongestKeyDownMicros(30'000'000);
  EXPECT_TRUE(silenced) << "the watchdog left the tone on";
  EXPECT_NE(report.find("the keying port COM1 (audio)"), std::string::npos) << report;
  EXPECT_NE(report.find("the watchdog put the key up; keying stopped"), std::string::npos) << report;
  EXPECT_FALSE(keyedAgain) << "keying went on after the watchdog";
}
}  // namespace
