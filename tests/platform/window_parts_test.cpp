// The window's other parts without a display: the speaker's square wave, what closing the
// window does, where the editor runs, and the screenshots' PNG files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window/window_close.h"
#include "platform/window/window_editor.h"
#include "platform/window/window_png.h"
#include "platform/window/window_sound.h"
#include "file_test_folder.h"

namespace {

// The buffer starts at 12345, so a sample that fill left unwritten would not pass for the zero of
// silence. The wave is taken by reference, so a second call goes on where the first one stopped.
std::vector<int16_t> samples(pc::SquareWave& wave, int count) {
  std::vector<int16_t> out(size_t(count), 12345);
  wave.fill(out.data(), count);
  return out;
}

TEST(WindowSpeaker, SquareWaveOfTheGivenPitch) {
  pc::SquareWave wave(8000);
  wave.play(1000);  // 8 samples a period
  // 24 samples are three whole periods of 8, so the wave stands at the start of a high half. The
  // next check relies on that when it expects 2000 Hz, 4 samples a period, to begin with two high
  // samples.
  std::vector<int16_t> s = samples(wave, 24);
  const int16_t a = pc::SquareWave::amplitude;
  for (int i = 0; i < 24; ++i) EXPECT_EQ(s[size_t(i)], (i % 8) < 4 ? a : -a) << i;
  // A new pitch goes on from where the wave is.
  wave.play(2000);
  s = samples(wave, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s[size_t(i)], (i % 4) < 2 ? a : -a) << i;
}

TEST(WindowSpeaker, SilenceForNoPitchAndForThePausesPitch) {
  // Besides zero and a negative pitch, the rows hold pitches above half the sample rate, which a
  // square wave cannot follow: 4001 lies just over the 4000 of an 8000 rate.
  struct Case {
    int rate;
    double hz;
  } cases[] = {{48000, 0}, {48000, 32000}, {44100, 32000}, {8000, 4001}, {8000, -5}};
  for (const Case& c : cases) {
    pc::SquareWave wave(c.rate);
    wave.play(c.hz);
    EXPECT_FALSE(wave.sounding()) << c.rate << " " << c.hz;
    for (int16_t v : samples(wave, 100)) ASSERT_EQ(v, 0) << c.rate << " " << c.hz;
  }
}

TEST(WindowSpeaker, TimedToneEndsByItself) {
  pc::SquareWave wave(8000);
  // The second argument counts samples, not milliseconds: at 800 Hz a period is 10 samples, so 30
  // samples are three periods.
  wave.playFor(800, 30);
  std::vector<int16_t> s = samples(wave, 40);
  for (int i = 0; i < 30; ++i) EXPECT_NE(s[size_t(i)], 0) << i;
  for (int i = 30; i < 40; ++i) EXPECT_EQ(s[size_t(i)], 0) << i;
  EXPECT_FALSE(wave.sounding());
  wave.play(800);  // an ordinary tone again has no end
  samples(wave, 1000);
  EXPECT_TRUE(wave.sounding());
}

TEST(WindowSpeaker, WithoutASoundDeviceNothingIsPlayedAndNothingFails) {
  // This must be set before the Speaker is made, so that SDL finds no driver of that name when its
  // audio starts.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  pc::Speaker speaker;
  EXPECT_FALSE(speaker.available());
  speaker.tone(1000);
  speaker.bell();
  speaker.settle();
  unsetenv("SDL_AUDIODRIVER");
}

using Verdict = pc::WindowClose::Verdict;

TEST(WindowClose, EscFirstThenTheAbortRoutinesFarewellEndsAtOnce) {
  pc::WindowClose c;
  EXPECT_FALSE(c.escDue());
  EXPECT_EQ(c.verdict(false), Verdict::running);
  c.requested();
  EXPECT_TRUE(c.escDue());
  EXPECT_EQ(c.verdict(false), Verdict::running);  // the Esc is not out yet
  c.escDelivered();
  EXPECT_FALSE(c.escDue());
  EXPECT_EQ(c.verdict(false), Verdict::running);  // the traps run after this poll's answer
  EXPECT_EQ(c.verdict(true), Verdict::displayGone);
}

TEST(WindowClose, AnEscNoTrapTookAsksForTheEnd) {
  pc::WindowClose c;
  c.requested();
  c.escDelivered();
  // Asking for the verdict moves the state on: the first answer after the Esc still leaves the
  // traps their turn, and only the next one is askEnd. An extra call here would shift the results.
  EXPECT_EQ(c.verdict(false), Verdict::running);
  EXPECT_EQ(c.verdict(false), Verdict::askEnd);
  EXPECT_EQ(c.verdict(false), Verdict::askEnd);
  EXPECT_EQ(c.verdict(true), Verdict::displayGone);  // then the abort routine runs
}

TEST(WindowClose, ACloseDuringTheFarewellEndsIt) {
  pc::WindowClose c;
  c.requested();
  // A display already gone outranks an Esc that is still due.
  EXPECT_EQ(c.verdict(true), Verdict::displayGone);
}

TEST(WindowEditor, InTheStartingTerminalOrAnEmulator) {
  const std::vector<std::string> editor{"nano", "ms_log"};
  using Line = std::vector<std::string>;
  EXPECT_EQ(pc::editorCommandLine(editor, true, "/usr/bin/xterm"), editor);
  EXPECT_EQ(pc::editorCommandLine(editor, true, ""), editor);
  // Each word of the editor's command stays an argument of its own after -e; nothing is joined
  // into a shell line.
  EXPECT_EQ(pc::editorCommandLine(editor, false, "/usr/bin/xterm"),
            (Line{"/usr/bin/xterm", "-e", "nano", "ms_log"}));
  EXPECT_EQ(pc::editorCommandLine(editor, false, ""), Line{});
  EXPECT_EQ(pc::editorCommandLine({}, true, "/usr/bin/xterm"), Line{});
}

TEST(WindowEditor, EmulatorFoundOnThePathInItsOrder) {
  FileTestFolder folder;
  const std::string dir = folder.path.string();
  auto program = [&](const std::string& name) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // chmod gives it the execute bits.
    std::ofstream(dir + "/" + name) << "#!/bin/sh\n";
    ASSERT_EQ(chmod((dir + "/" + name).c_str(), 0755), 0);
  };
  const char* saved = std::getenv("PATH");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string path = saved ? saved : "";
  setenv("PATH", ("/nonexistent:" + dir).c_str(), 1);
  EXPECT_EQ(pc::findTerminalEmulator(), "");
  program("xterm");
  EXPECT_EQ(pc::findTerminalEmulator(), dir + "/xterm");
  // Made second but found first: the order of the emulators' names decides, not the age of the
  // files.
  program("x-terminal-emulator");
  EXPECT_EQ(pc::findTerminalEmulator(), dir + "/x-terminal-emulator");
  setenv("PATH", path.c_str(), 1);
}

TEST(WindowScreenshot, PngKeepsEveryPixel) {
  FileTestFolder folder;
  pc::RgbFrame f;
  f.width = 5;
  f.height = 3;
  // Red, green and blue step by different amounts, and the width differs from the height, so
  // swapped channels or swapped sides would show. Pixel 1 is 0x112233 and pixel 14 is 0xEFDECA.
  for (int i = 0; i < 15; ++i) f.pixels.push_back(uint32_t(i) * 0x112233u & 0xFFFFFFu);
  const std::string file = folder.path.string() + "/shot.png";
  ASSERT_TRUE(pc::writeRgbPng(f, file));
  pc::RgbFrame back;
  ASSERT_TRUE(pc::readRgbPng(file, back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, f.pixels);
  std::ofstream(folder.path.string() + "/not.png") << "not a picture";
  EXPECT_FALSE(pc::readRgbPng(folder.path.string() + "/not.png", back));
  EXPECT_FALSE(pc::readRgbPng(folder.path.string() + "/missing.png", back));
  EXPECT_FALSE(pc::writeRgbPng(pc::RgbFrame{}, folder.path.string() + "/empty.png"));
}

TEST(WindowScreenshot, NamesNeverOverwriteAnEarlierOne) {
  FileTestFolder folder;
  const std::string dir = folder.path.string();
  EXPECT_EQ(pc::nextScreenshotName(dir), dir + "/screen-001.png");
  std::ofstream(dir + "/screen-001.png") << "x";
  // With 001 and 003 taken the answer is 002: the first free number, not the highest plus one.
  std::ofstream(dir + "/screen-003.png") << "x";
  EXPECT_EQ(pc::nextScreenshotName(dir), dir + "/screen-002.png");
}

}  // namespace
