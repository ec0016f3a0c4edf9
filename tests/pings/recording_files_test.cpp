/*
 * Checks on real files how a recording is loaded or refused, how its UTC start is read from its
 * name, and how a followed folder hands out what is new. The fixture gives each of its tests an
 * empty folder of its own, which write() fills and TearDown removes. Good files and the one cut
 * short come from the same second of silence, encoded by the platform's own WAV writer. The test
 * of the names needs no disk.
 */
#include "pings/recording_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class PingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() / ("pings_files_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before the path is returned. A subfolder in the name must exist already; a failed open
  // goes unreported.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir;
};

std::string aSecondOfSilence() {
  pc::Sound s;
  s.sampleRate = 8000;
  s.samples.assign(8000, 0.0f);
  return pc::wavBytes(s);
}

TEST_F(PingsFolder, BadRecordingsAreAPlainMessageNamingTheFile) {
  std::string huge = (dir / "huge.wav").string();
  { std::ofstream(huge, std::ios::binary) << "RIFF"; }
  // One byte over the limit, the smallest size that must be refused.
  fs::resize_file(huge, pings::recordingMaxBytes + 1);  // sparse: nothing is written
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "missing.wav").string(), "no such file"},
      {dir.string(), "not a file"},
      {write("empty.wav", ""), "the file is empty"},
      {write("text.wav", "these are no samples\n"), "not a WAV file"},
      {write("cut.wav", aSecondOfSilence().substr(0, 20)), ""},
      {huge, "larger than the 256 MB pings reads"},
  };
  for (const auto& [path, problem] : cases) {
    pings::LoadedRecording r = pings::loadRecording(path);
    // An empty expectation asks for some message without fixing its words.
    if (problem.empty()) {
      EXPECT_NE(r.problem, "") << path << ": a header cut short is not a sound";
      continue;
    }
    EXPECT_EQ(r.problem.rfind(path + ": ", 0), 0u) << r.problem;
    EXPECT_NE(r.problem.find(problem), std::string::npos) << r.problem;
    EXPECT_TRUE(r.sound.samples.empty()) << path;
  }
}

TEST_F(PingsFolder, AGoodRecordingIsReadWhole) {
  pings::LoadedRecording r = pings::loadRecording(write("good.wav", aSecondOfSilence()));
  EXPECT_EQ(r.problem, "");
  EXPECT_EQ(r.sound.sampleRate, 8000);
  EXPECT_EQ(r.sound.samples.size(), 8000u);
}

TEST(PingsRecordingNames, TheUtcStartComesFromTheName) {
  // The start of 1970 gives 0, a valid time that must stay distinct from no time at all; 29
  // February is accepted in the leap year 2024.
  const std::pair<std::string, int64_t> dated[] = {
      {"rx/20261230_104500.wav", 1798627500},
      {"19700101_000000.wav", 0},
      {"/a/b/20240229_235959.wav", 1709251199},
  };
  for (const auto& [name, seconds] : dated) {
    std::optional<int64_t> got = pings::utcStartOfRecording(name);
    ASSERT_TRUE(got.has_value()) << name;
    EXPECT_EQ(*got, seconds * 1'000'000) << name;
  }
  // Each name has one thing wrong, such as month 13, hour 24, a seven-digit date or 29 February in
  // 2023, which is no leap year.
  for (const char* name : {"20261230_104500.WAV", "20261230-104500.wav", "2026123_104500.wav", "20261330_104500.wav",
                           "20230229_120000.wav", "20261231_240000.wav", "20261231_1045x0.wav", "take1.wav",
                           "20261230_104500.wav.tmp-Ab12Cd"})
    EXPECT_FALSE(pings::utcStartOfRecording(name).has_value()) << name;
}

TEST_F(PingsFolder, AFollowedFolderHandsOutEachNewRecordingOnce) {
  pings::RecordingFolder folder((dir / "rx").string());
  EXPECT_FALSE(folder.exists());
  // A folder that is not there yet yields an empty list, so a caller can go on asking until it
  // appears.
  EXPECT_TRUE(folder.newRecordings().empty());
  fs::create_directories(dir / "rx");
  // The later recording is written first, yet the names must come back in order of time.
  write("rx/20261230_104500.wav", aSecondOfSilence());
  write("rx/20261230_104000.wav", aSecondOfSilence());
  write("rx/20261230_105000.wav.tmp-Xy12Zq", "half written");  // the writer's temporary
  write("rx/.hidden.wav", aSecondOfSilence());
  write("rx/notes.txt", "notes");
  // A directory whose name ends in .wav must not be taken for a recording.
  fs::create_directories(dir / "rx" / "old.wav");
  std::vector<std::string> first = folder.newRecordings();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(pings::baseName(first[0]), "20261230_104000.wav");
  EXPECT_EQ(pings::baseName(first[1]), "20261230_104500.wav");
  EXPECT_TRUE(folder.newRecordings().empty());
  // The rename makes the file new to the folder. Its content is still no WAV, so being handed out
  // depends on the name and not on what is inside.
  fs::rename(dir / "rx" / "20261230_105000.wav.tmp-Xy12Zq", dir / "rx" / "20261230_105000.wav");
  std::vector<std::string> next = folder.newRecordings();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(pings::baseName(next[0]), "20261230_105000.wav");
}

}  // namespace
