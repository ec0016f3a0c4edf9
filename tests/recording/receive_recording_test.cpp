// The recordings of the receive periods on the virtual clock: a scripted capture whose
// sample number k has the value k mod a prime, so that a recording's first sample tells
// where on the monotonic clock it starts, and its length where it ends, to the sample.
#include "cw/receive_recording.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "contact_fixture.h"
#include "frame/globals.h"
#include "platform/headless/headless.h"
#include "platform/wav_file.h"

namespace {

namespace fs = std::filesystem;
using contact::ContactScenario;

constexpr int64_t rate = pc::captureSampleRate;
constexpr int64_t valueCycle = 32749;  // a prime: no whole number of seconds is a multiple

int16_t timeCode(int64_t sampleNumber) { return int16_t(sampleNumber % valueCycle); }

int64_t ceilDiv(int64_t a, int64_t b) { return a / b + (a % b > 0); }

// Wall-clock microseconds of "hh:mm:ss" on 03-15-1997, the contact fixture's day.
int64_t wallMicros(const std::string& hhmmss) {
  struct tm t{};
  t.tm_year = 97;
  t.tm_mon = 2;
  t.tm_mday = 15;
  return (int64_t(timegm(&t)) + int64_t(contact::secondsOfDay(hhmmss))) * 1'000'000;
}

struct Recording {
  std::vector<int16_t> samples;
  std::string problem;
};

// The 16-bit samples of a recording, read back as written.
Recording readRecording(const std::string& path) {
  pc::WavReadResult r = pc::readWavFile(path);
  Recording out{{}, r.problem};
  if (r.sound.sampleRate != rate) out.problem += " rate " + std::to_string(r.sound.sampleRate);
  for (float s : r.sound.samples) out.samples.push_back(int16_t(std::lround(s * 32768.0f)));
  return out;
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += n + " ";
  return out;
}

// A contact with the scripted capture recording from the start.
class RecordedContact {
 public:
  explicit RecordedContact(RecordingSettings settings = {},
                           std::function<void(pc::ScriptedCapture&)> shape = {}) {
    auto device = std::make_unique<pc::ScriptedCapture>(timeCode);
    if (shape) shape(*device);
    openProblem = openReceiveRecording(std::move(device), settings);
  }
  ~RecordedContact() {
    closeReceiveRecording();
    setRecordingWriter({});
  }

  ContactScenario c;
  std::string openProblem;
  std::vector<std::string> closeLines;

  int run() {
    int code = c.run();
    closeLines = closeReceiveRecording();
    // No wall-clock steps here: the two clocks keep one distance.
    monotonicLessWall_ = c.s.machine.monotonicMicros() - c.s.machine.nowMicros();
    return code;
  }
  // The sample number that sounds first at or after the clock shows `hhmmss`.
  int64_t sampleAt(const std::string& hhmmss) const {
    return ceilDiv((wallMicros(hhmmss) + monotonicLessWall_) * rate, 1'000'000);
  }
  int64_t sampleAtVirtualSeconds(double seconds) const {
    int64_t mono = c.s.machine.startMicros() + int64_t(seconds * 1e6) + monotonicLessWall_;
    return ceilDiv(mono * rate, 1'000'000);
  }
  std::string rx(const std::string& name) const { return "rx/" + name; }

 private:
  int64_t monotonicLessWall_ = 0;
};

// Every sample of the recording follows the one before on the scripted capture: nothing
// lost, nothing twice. "" or where it breaks.
std::string firstBreak(const std::vector<int16_t>& samples) {
  for (size_t i = 1; i < samples.size(); ++i)
    if (samples[i] != (samples[i - 1] + 1) % valueCycle)
      return "sample " + std::to_string(i) + " is " + std::to_string(samples[i]) + " after " +
             std::to_string(samples[i - 1]);
  return "";
}

void expectWholePeriod(const RecordedContact& r, const std::string& name, int64_t firstSample,
                       int64_t endSample) {
  SCOPED_TRACE(name);
  Recording rec = readRecording(r.rx(name));
  ASSERT_EQ(rec.problem, "");
  ASSERT_FALSE(rec.samples.empty());
  EXPECT_EQ(rec.samples.front(), timeCode(firstSample)) << "the first sample is off by "
                                                        << rec.samples.front() - timeCode(firstSample);
  EXPECT_EQ(int64_t(rec.samples.size()), endSample - firstSample);
  EXPECT_EQ(firstBreak(rec.samples), "");
}

TEST(ReceiveRecording, EachReceivePeriodIsRecordedFromBoundaryToBoundaryAndToTheEsc) {
  // Sample-exact whether the capture's blocks arrive at once or a tenth of a second late.
  for (int64_t latency : {int64_t(0), int64_t(100'000)}) {
    SCOPED_TRACE("latency " + std::to_string(latency));
    RecordedContact r({}, [&](pc::ScriptedCapture& d) { d.latencyMicros = latency; });
    ASSERT_EQ(r.openProblem, "");
    r.c.openTransmitMode(ContactScenario::withTimes("120000"));
    r.c.answerStart('y');
    r.c.selectCq();
    r.c.escAtClock("12:09:00");
    ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
    EXPECT_EQ(r.closeLines, std::vector<std::string>{});

    // This station transmits from :00:00 and :05:00; the receive periods start at the
    // boundaries :02:30 and :07:30 (the last letter went out a few seconds later).
    EXPECT_EQ(joined(folderNames("rx")), "19970315_120230.wav 19970315_120730.wav ");
    expectWholePeriod(r, "19970315_120230.wav", r.sampleAt("12:02:30"), r.sampleAt("12:05:00"));
    if (latency == 0) {
      // Esc ends the last one where the trap took it, within a pass of the loop.
      Recording last = readRecording(r.rx("19970315_120730.wav"));
      ASSERT_FALSE(last.samples.empty());
      EXPECT_EQ(last.samples.front(), timeCode(r.sampleAt("12:07:30")));
      EXPECT_EQ(firstBreak(last.samples), "");
      EXPECT_GE(int64_t(last.samples.size()), 90 * rate);
      EXPECT_LE(int64_t(last.samples.size()), 90 * rate + rate / 10);
    }
  }
}

TEST(ReceiveRecording, TheStopTimeEndsTheContactWithoutAStubOfTheLastTransmitPeriod) {
  // The stop time is tested at the start of the receive period after 12:04: the program
  // ends there, and the seconds from the boundary to that moment (the last letters of this
  // station's own message) are no receive period.
  RecordedContact r;
  r.c.openTransmitMode(ContactScenario::withTimes("120000", "120400"));
  r.c.answerStart('y');
  r.c.selectCq();
  r.c.escAtClock("12:20:00");  // not reached: the stop time ends the program first
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  EXPECT_EQ(r.c.stretches().size(), 2u);
  EXPECT_EQ(joined(folderNames("rx")), "19970315_120230.wav ");
  expectWholePeriod(r, "19970315_120230.wav", r.sampleAt("12:02:30"), r.sampleAt("12:05:00"));
}

TEST(ReceiveRecording, TheFirstReceivePeriodOfAContactTheOtherStationStarts) {
  RecordedContact r;
  r.c.openTransmitMode(ContactScenario::withTimes("120000"));
  r.c.answerStart('n');
  r.c.selectCq();
  r.c.escAtClock("12:04:00");
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  // From the sked second itself, not from the end of the pause after it.
  expectWholePeriod(r, "19970315_120000.wav", r.sampleAt("12:00:00"), r.sampleAt("12:02:30"));
  EXPECT_EQ(joined(folderNames("rx")), "19970315_120000.wav ");
}

TEST(ReceiveRecording, F8PeriodsRunFromTheKeyToTheKey) {
  // Manual mode: no boundary switches; the receive period from waiting starts at F8 and
  // ends at the next F8 into the transmit period.
  RecordedContact r;
  r.c.openTransmitMode(ContactScenario::withTimes("", "", true));
  r.c.answerStart('n');
  r.c.selectCq();
  r.c.keyAtClock("12:00:20", pc::keyFunction(8));
  r.c.keyAtClock("12:01:10", pc::keyFunction(8));
  r.c.escAtClock("12:01:30");
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  ASSERT_EQ(joined(folderNames("rx")), "19970315_120020.wav ");
  Recording rec = readRecording(r.rx("19970315_120020.wav"));
  ASSERT_FALSE(rec.samples.empty());
  // Within a pass (20 ms) of each key.
  int64_t first = r.sampleAt("12:00:20");
  int64_t offBy = (rec.samples.front() - timeCode(first) + valueCycle) % valueCycle;
  EXPECT_LE(offBy, rate / 25);
  EXPECT_NEAR(double(rec.samples.size()), 50.0 * rate, rate / 25.0);
  EXPECT_EQ(firstBreak(rec.samples), "");
}

TEST(ReceiveRecording, ACaptureDeviceThatCannotStartIsOneLineAndTheContactGoesOn) {
  RecordedContact r({}, [](pc::ScriptedCapture& d) { d.failAtStart = true; });
  EXPECT_NE(r.openProblem.find("cannot record: the scripted capture cannot start"),
            std::string::npos)
      << r.openProblem;
  EXPECT_EQ(r.openProblem.find('\n'), std::string::npos);
  EXPECT_FALSE(receiveRecordingOpen());
  r.c.openTransmitMode(ContactScenario::withTimes("120000"));
  r.c.answerStart('y');
  r.c.selectCq();
  r.c.escAtClock("12:06:00");
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  EXPECT_EQ(r.c.stretches().size(), 2u);
  EXPECT_FALSE(fs::exists("rx"));
}

TEST(ReceiveRecording, ADeviceThatFailsDuringAPeriodLeavesItsRecordingToTheFailureAndNoMore) {
  RecordedContact r;
  // The failure time on the monotonic clock is known only once the clocks are: take it
  // from the machine as the contact starts (its clock is set by the fixture).
  int64_t failWall = wallMicros("12:04:00");
  int64_t monoLessWall = r.c.s.machine.monotonicMicros() - r.c.s.machine.nowMicros();
  closeReceiveRecording();
  auto device = std::make_unique<pc::ScriptedCapture>(timeCode);
  device->failAtMonotonicMicros = failWall + monoLessWall;
  ASSERT_EQ(openReceiveRecording(std::move(device), {}), "");

  r.c.openTransmitMode(ContactScenario::withTimes("120000"));
  r.c.answerStart('y');
  r.c.selectCq();
  r.c.escAtClock("12:09:00");
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  EXPECT_EQ(r.c.stretches().size(), 2u) << "the contact goes on";
  EXPECT_EQ(joined(folderNames("rx")), "19970315_120230.wav ");
  // What came before the failure, whole blocks of 40 ms.
  Recording rec = readRecording(r.rx("19970315_120230.wav"));
  ASSERT_FALSE(rec.samples.empty());
  EXPECT_EQ(rec.samples.front(), timeCode(r.sampleAt("12:02:30")));
  EXPECT_NEAR(double(rec.samples.size()), 90.0 * rate, double(pc::CaptureBlock::maxSamples));
  EXPECT_LE(int64_t(rec.samples.size()), r.sampleAt("12:04:00") - r.sampleAt("12:02:30"));
  ASSERT_EQ(r.closeLines.size(), 1u);
  EXPECT_NE(r.closeLines[0].find("the capture device failed at 12:04:00"), std::string::npos)
      << r.closeLines[0];
}

// A disk of `capacity` bytes for the recordings: a write that does not fit fails as a full
// disk does, through the whole-file writer's own outcome.
RecordingWriter smallDisk(uint64_t capacity) {
  return [capacity](const std::string& path, std::string_view bytes) {
    uint64_t used = 0;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      if (e.is_regular_file()) used += e.file_size();
    if (used + bytes.size() > capacity) {
      pc::WholeFileResult full;
      full.outcome = pc::WholeFileOutcome::failed;
      full.err = ENOSPC;
      full.problem = path + ": No space left on device";
      return full;
    }
    return pc::writeWholeFile(path, bytes, pc::IfExists::keep);
  };
}

TEST(ReceiveRecording, AFullDiskDropsThatPeriodsFileWholeAndTouchesNothingElse) {
  RecordedContact r;
  fs::create_directories("rx");
  const std::string older = "older recording";
  std::ofstream("rx/19970314_230000.wav") << older;
  std::ofstream("rx/notes.txt") << "the operator's";
  // Room for one 150-second period (3.6 MB) beside the files there, not for two.
  setRecordingWriter(smallDisk(5'000'000));
  r.c.openTransmitMode(ContactScenario::withTimes("120000"));
  r.c.answerStart('n');
  r.c.selectCq();
  r.c.escAtClock("12:06:00");
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  // 12:00:00 fitted; 12:05:00 did not, and left no part and no temporary file behind.
  EXPECT_EQ(joined(folderNames("rx")), "19970314_230000.wav 19970315_120000.wav notes.txt ");
  std::ifstream in("rx/19970314_230000.wav");
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, older);
  expectWholePeriod(r, "19970315_120000.wav", r.sampleAt("12:00:00"), r.sampleAt("12:02:30"));
  ASSERT_EQ(r.closeLines.size(), 1u);
  EXPECT_NE(r.closeLines[0].find("1 receive period was not recorded"), std::string::npos)
      << r.closeLines[0];
  EXPECT_NE(r.closeLines[0].find("No space left on device"), std::string::npos);
}

TEST(ReceiveRecording, APeriodIsCutAtTheSizeLimitAndTheOldestOfOurOwnGoPastTheTotal) {
  RecordingSettings settings;
  settings.fileLimitBytes = 44 + 2 * 20 * rate;  // 20 seconds
  // Two 20-second recordings (480 kB each) fit, not three.
  settings.totalBytes = 1'000'000;
  RecordedContact r(settings);
  fs::create_directories("rx/19970313_000000.wav");  // a folder of that name: not ours
  std::ofstream("rx/19970314_000000.wav") << std::string(300'000, 'a');  // ours, oldest
  std::ofstream("rx/19970314_000001.wav.bak") << std::string(300'000, 'b');
  std::ofstream("rx/other.wav") << std::string(300'000, 'c');
  fs::create_symlink("other.wav", "rx/19970312_000000.wav");  // a link: not ours
  r.c.openTransmitMode(ContactScenario::withTimes("120000"));
  r.c.answerStart('y');
  r.c.selectCq();
  r.c.escAtClock("12:09:00");
  ASSERT_EQ(r.run(), 0) << r.c.s.scriptEndReason;
  EXPECT_EQ(joined(folderNames("rx")),
            "19970312_000000.wav 19970313_000000.wav 19970314_000001.wav.bak "
            "19970315_120230.wav 19970315_120730.wav other.wav ");
  for (const char* name : {"19970315_120230.wav", "19970315_120730.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::file_size(r.rx(name)), settings.fileLimitBytes);
  }
  expectWholePeriod(r, "19970315_120230.wav", r.sampleAt("12:02:30"),
                    r.sampleAt("12:02:30") + 20 * rate);
}

TEST(ReceiveRecording, FileNamesAreTheUtcStartAndOnlyThoseNamesAreOurs) {
  struct Case {
    std::string name;
    bool ours;
  };
  const std::vector<Case> cases = {
      {"20261230_104500.wav", true},  {"19970315_000000.wav", true},
      {"20261230_104500.WAV", false}, {"20261230_104500.wav.tmp", false},
      {"2026123_104500.wav", false},  {"20261230-104500.wav", false},
      {"2026123x_104500.wav", false}, {".20261230_104500.wav", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isRecordingFileName(c.name), c.ours) << c.name;
  EXPECT_EQ(recordingFileName(int64_t(1798627500) * 1'000'000), "20261230_104500.wav");
  EXPECT_EQ(recordingFileName(int64_t(1798627500) * 1'000'000 + 999'999), "20261230_104500.wav");
  EXPECT_EQ(recordingFileName(wallMicros("23:59:59")), "19970315_235959.wav");
}

// The recording driven without a contact, a pass every 40 ms as a real device delivers, the
// recording's thread catching up after each: what a period needs from before its start is
// still kept, and a stretch the device did not deliver is silence with the samples after it
// at their own times.
class DrivenRecording : public ::testing::Test {
 protected:
  // The scripted capture with a stretch of its blocks lost on the way ([from, to) samples).
  struct LossyCapture : pc::ScriptedCapture {
    LossyCapture(int64_t from, int64_t to)
        : pc::ScriptedCapture([from, to](int64_t k) { return k >= from && k < to ? int16_t(-1) : timeCode(k); }) {}
  };
  struct LostBlocks : pc::CaptureDevice {
    std::unique_ptr<pc::ScriptedCapture> inner;
    pc::CaptureRing own{64};
    pc::CaptureRing* ring = nullptr;
    std::string start(pc::CaptureRing& r) override {
      ring = &r;
      return inner->start(own);
    }
    void serve(int64_t now) override {
      inner->serve(now);
      pc::CaptureBlock b;
      while (own.pop(b))
        if (b.samples[0] != -1) ring->push(b.firstSampleMicros, b.samples, b.count);  // lost
    }
    std::string failure() override { return inner->failure(); }
    void stop() override { inner->stop(); }
  };

  void SetUp() override {
    // A folder of the test's own: the recordings folder is "rx" in the current folder.
    home = fs::current_path();
    station = fs::temp_directory_path() / ("recording_driven_" + std::to_string(::getpid()));
    fs::create_directories(station);
    fs::current_path(station);
    pc::useBackend(&machine);
    machine.setClock("03-15-1997", "12:02:10");
    g.periodCode = 3;  // 2.5 minutes: a boundary at 12:02:30
    g.manualMode = 0;
  }
  void TearDown() override {
    closeReceiveRecording();
    pc::useBackend(nullptr);
    fs::current_path(home);
    fs::remove_all(station);
  }
  void passFor(double seconds) {
    for (int i = 0; i < int(seconds * 25); ++i) {
      machine.spend(40'000);
      serveReceiveRecording();
      waitForReceiveRecording();
    }
  }
  int64_t sampleNow() const { return ceilDiv(const_cast<pc::HeadlessBackend&>(machine).monotonicMicros() * rate, 1'000'000); }

  pc::HeadlessBackend machine;
  fs::path home, station;
};

TEST_F(DrivenRecording, APeriodFromTheBoundaryBeforeItsStartIsWholeThoughTheSamplesCameLongBefore) {
  ASSERT_EQ(openReceiveRecording(std::make_unique<pc::ScriptedCapture>(timeCode), {}), "");
  passFor(23);  // 12:02:33: the boundary was 3 s ago, its samples taken and handled since
  int64_t boundarySample = sampleNow() - 3 * rate;
  receivePeriodStarts(RecordFrom::lastBoundary);
  passFor(10);
  receivePeriodEnds(RecordTo::now);
  int64_t endSample = sampleNow();
  EXPECT_EQ(closeReceiveRecording(), std::vector<std::string>{});
  ASSERT_EQ(joined(folderNames("rx")), "19970315_120230.wav ");
  Recording rec = readRecording("rx/19970315_120230.wav");
  ASSERT_FALSE(rec.samples.empty());
  EXPECT_EQ(rec.samples.front(), timeCode(boundarySample));
  EXPECT_EQ(firstBreak(rec.samples), "");
  EXPECT_NEAR(double(rec.samples.size()), double(endSample - boundarySample), double(pc::CaptureBlock::maxSamples));
}

TEST_F(DrivenRecording, BlocksTheDeviceLostAreSilenceAndTheRestKeepsItsTime) {
  // One second of blocks lost, from 2 s into the period.
  int64_t startSample = sampleNow() + 1;
  int64_t lostFrom = (startSample / 480 + 50) * 480, lostTo = lostFrom + 25 * 480;
  auto device = std::make_unique<LostBlocks>();
  device->inner = std::make_unique<LossyCapture>(lostFrom, lostTo);
  ASSERT_EQ(openReceiveRecording(std::move(device), {}), "");
  receivePeriodStarts(RecordFrom::now);
  int64_t first = sampleNow();
  passFor(6);
  receivePeriodEnds(RecordTo::now);
  closeReceiveRecording();
  Recording rec = readRecording("rx/19970315_120210.wav");
  ASSERT_GT(int64_t(rec.samples.size()), lostTo - first + rate);
  for (int64_t k : {lostFrom - 1, lostFrom, lostTo - 1, lostTo, lostTo + rate}) {
    SCOPED_TRACE("sample " + std::to_string(k - first) + " of the period");
    bool lost = k >= lostFrom && k < lostTo;
    EXPECT_EQ(rec.samples[size_t(k - first)], lost ? 0 : timeCode(k));
  }
}

TEST(ReceiveRecording, TheOldestGoFirstPastTheTotalAndTheNewestAlwaysStays) {
  struct Case {
    std::vector<std::pair<std::string, size_t>> files;  // name, bytes
    uint64_t total;
    std::string left;
  };
  const std::vector<Case> cases = {
      {{{"20261230_100000.wav", 400}, {"20261230_100500.wav", 400}, {"20261230_101000.wav", 400}}, 1200,
       "20261230_100000.wav 20261230_100500.wav 20261230_101000.wav "},
      {{{"20261230_100500.wav", 400}, {"20261230_100000.wav", 400}, {"20261230_101000.wav", 400}}, 1199,
       "20261230_100500.wav 20261230_101000.wav "},
      {{{"20261230_100000.wav", 400}, {"20261230_100500.wav", 400}, {"20261230_101000.wav", 400}}, 400,
       "20261230_101000.wav "},
      {{{"20261230_100000.wav", 400}, {"20261230_101000.wav", 5000}}, 1000, "20261230_101000.wav "},
      {{{"20261230_101000.wav", 5000}}, 1000, "20261230_101000.wav "},
  };
  fs::path folder = fs::temp_directory_path() / ("recording_total_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : c.files) std::ofstream(folder / name) << std::string(bytes, 'x');
    removeOldestRecordings(folder.string(), c.total);
    EXPECT_EQ(joined(folderNames(folder.string())), c.left) << c.total;
  }
  fs::remove_all(folder);
}

}  // namespace
