// The pings screen on the headless machine: what it shows, the keys, the player, and the
// following of a recordings folder on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "made_pings.h"
#include "pings/ping_sources.h"
#include "pings/pings_app.h"
#include "pings/pings_screen.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"

namespace {

namespace fs = std::filesystem;
using pings_test::madePing;

// Stands in for the sound card. The player holds this object through a unique_ptr, so the sounds
// and the stop count go to vectors and counters of the fixture, which a test can still read after
// the player has dropped the output.
struct PlayedSounds : pings::SoundOutput {
  std::vector<pc::Sound>* played;
  int* stops;
  PlayedSounds(std::vector<pc::Sound>* p, int* s) : played(p), stops(s) {}
  std::string play(const pc::Sound& sound) override {
    played->push_back(sound);
    return "";
  }
  void stop() override { ++*stops; }
};

// Ends 42 ms after it begins: the dot fills 1.000 to 1.006 s, the dash 1.012 to 1.030 s, the last
// dot 1.036 to 1.042 s.
const std::vector<rx::Ping::Mark> dotDashDot = {{1.000, 0.006}, {1.012, 0.018}, {1.036, 0.006}};

// Makes a list entry by sliding the three marks so that the first falls at start. With start 11
// they stand at 11.000, 11.012 and 11.036 s, in a sound of 12 s, and the ping runs from 10.995 to
// 11.055 s. utcSeconds is when the recording began, not the ping; it is handed on in microseconds.
pings::ListedPing listed(double start, const std::string& text, int64_t utcSeconds = 1798627500) {
  std::vector<rx::Ping::Mark> marks;
  for (rx::Ping::Mark m : dotDashDot) marks.push_back({m.startSeconds - 1.0 + start, m.lengthSeconds});
  pc::Sound sound = pings_test::keyedSound(marks, start + 1, 8000, 1000);
  rx::Ping p = madePing(marks, start - 0.005, 0.06);
  p.text = text;
  // madePing sized the flags for its own six-letter text, so they are laid out again to keep one
  // flag per character of the new text.
  p.unsure.assign(text.size(), false);
  return pings::listedPings(sound, {p}, "20261230_104500.wav", utcSeconds * 1'000'000)[0];
}

// Runs the real screen loop on a scripted machine. A test queues its keys first, calls run(), and
// then checks the cells left on the screen, the state, and the sounds the player handed over.
class PingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend goes in before anything draws or reads a key. The idle limit bounds a script
    // whose awaited text never shows up: the loop is then left through ScriptEnded instead of
    // running on.
    pc::useBackend(&machine);
    machine.setIdleLimitSeconds(30);
    state.source = "following rx";
    // Pings at 1, 11 and 21 s. The middle one has a text of its own, so a check can tell its row
    // from its neighbours.
    for (int i = 0; i < 3; ++i) state.list.push_back(listed(1.0 + 10 * i, i == 1 ? "DL1XYZ 26" : "OH5ABC"));
    state.chosen = 0;
  }
  // The global backend pointer is cleared while machine still exists; the fixture's members are
  // destroyed after this.
  void TearDown() override { pc::useBackend(nullptr); }
  // Returns the screen's exit code. A script that runs out is reported with its reason and gives
  // -1, so the caller's comparison with 0 fails as well.
  int run(const pings::SourcePoll& poll = nullptr) {
    try {
      return pings::runPingsScreen(state, player, poll);
    } catch (const pc::ScriptEnded& e) {
      ADD_FAILURE() << "the screen did not quit: " << e.reason;
      return -1;
    }
  }
  static std::string row(int r) { return pc::rowText(r); }
  static const pc::Cell& cell(int r, int c) { return pc::screenModel().cell(r, c); }

  pc::HeadlessBackend machine;
  pings::PingsState state;
  std::vector<pc::Sound> played;
  int stops = 0;
  std::string noOutput;  // set: the output cannot be opened, for this reason
  // The lambda looks at noOutput when the player asks for an output, not when the fixture is
  // built, so a test may set it in its body. What it captures is declared above it and so outlives
  // the player.
  pings::PingPlayer player{[this](std::string& problem) -> std::unique_ptr<pings::SoundOutput> {
    if (!noOutput.empty()) {
      problem = noOutput;
      return nullptr;
    }
    return std::make_unique<PlayedSounds>(&played, &stops);
  }};
};

TEST_F(PingsScreen, ShowsTheListThePictureOfTheChosenPingAndTheKeys) {
  machine.keyWhenText("MS PINGS", pc::keyChar('q'));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pc::textAt(1, 3, 8), "MS PINGS");
  EXPECT_EQ(cell(1, 3).fg, pings::screen::yellow);
  EXPECT_EQ(cell(1, 3).bg, pings::screen::black);
  EXPECT_EQ(pc::textAt(1, 14, 12), "following rx");
  EXPECT_EQ(row(2).substr(0, 42), " time (UTC)  length   dB   lpm  tone  text");
  // The first ping starts 0.995 s into the 10:45:00 recording.
  EXPECT_EQ(row(3).substr(0, 45), " 10:45:00.9   0.06s   18  2000  1000  OH5ABC ");
  // 11 s less the 5 ms lead is 10.995 s, shown as 10.9: the tenths are cut off, not rounded up to
  // 11.0.
  EXPECT_EQ(row(4).substr(0, 48), " 10:45:10.9   0.06s   18  2000  1000  DL1XYZ 26 ");
  EXPECT_EQ(cell(3, 20).bg, pings::screen::cyan) << "the chosen ping";
  EXPECT_EQ(cell(4, 20).bg, pings::screen::blue);
  EXPECT_EQ(cell(4, 20).fg, pings::screen::white);
  EXPECT_NE(row(15).find("ping 1 of 3  20261230_104500.wav"), std::string::npos) << row(15);
  // The picture: the dot, the dash and the dot stand full height, the gaps are empty.
  std::string top = pc::textAt(16, 2, 60);
  // Measured from the ping's start, the marks cover 5 to 11, 17 to 35 and 41 to 47 ms of its 60
  // ms. The text was taken from column 2, so index 9 is column 11 of the screen.
  EXPECT_EQ(top[9], char(0xDB)) << "the dot, 5 ms after the ping's start";
  EXPECT_EQ(top[17], ' ') << "the gap after it";
  EXPECT_EQ(top[30], char(0xDB)) << "the dash";
  EXPECT_EQ(cell(16, 8).fg, pings::screen::yellow);
  EXPECT_NE(row(22).find("0.060 s"), std::string::npos) << row(22);
  EXPECT_EQ(row(25), std::string(pings::screen::helpText) + std::string(80 - std::string(pings::screen::helpText).size(), ' '));
  EXPECT_EQ(cell(25, 1).bg, pings::screen::cyan);
  EXPECT_EQ(cell(25, 1).fg, pings::screen::blue);
}

TEST_F(PingsScreen, ChoosesAPingAndPlaysItAsATapeOrReKeyedAtTheChosenFactorAndPitch) {
  // From ping 0 the downs give 1, 2 and 2 again, and the up gives 1. A choice that wrapped round
  // or ran past the end would not finish on 1.
  machine.key(pc::keyExtended(pc::scan::down));
  machine.key(pc::keyExtended(pc::scan::down));
  machine.key(pc::keyExtended(pc::scan::down));  // stays on the last
  machine.key(pc::keyExtended(pc::scan::up));
  machine.key(pc::keyChar('2'));  // 4x
  machine.key(pc::keyEnter());
  // Waits for the first playback to be announced, so that the new factor cannot reach the sound
  // already started with Enter.
  machine.keyWhenText("playing ping 2 4x slower", pc::keyChar('5'));  // 32x
  machine.key(pc::keyChar('t'));
  // Two steps up and one down leave the pitch one step above where it began, which is the 750 Hz
  // expected below.
  machine.key(pc::keyChar('+'));
  machine.key(pc::keyChar('+'));
  machine.key(pc::keyChar('-'));
  machine.key(pc::keyChar(' '));
  machine.keyWhenText("playing ping 2 32x slower", pc::keyChar('s'));
  machine.key(pc::keyChar('q'));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(state.chosen, 1);
  ASSERT_EQ(played.size(), 2u);
  const pings::ListedPing& chosen = state.list[1];
  // The expected samples come from the same slowing functions, so this checks which clip, factor
  // and pitch reach them. What those functions compute is tested in slow_playback_test.cpp.
  EXPECT_EQ(played[0].samples, pings::tapeSlowDown(chosen.clip, 4).samples);
  EXPECT_EQ(played[1].samples, pings::rekeyedSlowDown(chosen.ping, 32, 750).samples);
  // Starting the second sound while the first was playing adds no stop of its own to the count.
  EXPECT_EQ(stops, 2) << "S, and q on the way out";
  EXPECT_NE(row(23).find("re-keyed as a clean tone of 750 Hz"), std::string::npos) << row(23);
  EXPECT_EQ(cell(4, 20).bg, pings::screen::cyan);
}

TEST_F(PingsScreen, WithoutASoundOutputThePlayerSaysSoAndTheRestWorks) {
  noOutput = "no sound output: no audio device";
  machine.key(pc::keyEnter());
  // The End key goes in after the refusal is on the screen, so reaching ping 3 shows that the list
  // still answers once playing has failed.
  machine.keyWhenText("no audio device", pc::keyExtended(pc::scan::end));
  machine.keyWhenText("ping 3 of 3", pc::keyChar('q'));
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(played.empty());
  EXPECT_NE(row(24).find("no sound output: no audio device"), std::string::npos) << row(24);
  EXPECT_EQ(cell(24, 2).fg, pings::screen::lightRed);
  EXPECT_EQ(cell(5, 20).bg, pings::screen::cyan);
}

TEST_F(PingsScreen, EscQuitsAndAPingWithoutMarksIsNotReKeyed) {
  // Only the marks go and the clip stays, so T is needed to get to the re-keyed kind, which is
  // built from the marks.
  state.list[0].ping.marks.clear();
  machine.key(pc::keyChar('t'));
  machine.key(pc::keyEnter());
  machine.keyWhenText("no elements", pc::keyEsc());
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(played.empty());
}

TEST_F(PingsScreen, TheListScrollsToKeepTheChosenPingShown) {
  state.list.clear();
  for (int i = 0; i < 30; ++i) state.list.push_back(listed(1.0 + i, "E" + std::to_string(i)));
  // The list fills rows 3 to 14, twelve pings. Two pages down go from 0 to 12 to 24, and keeping
  // 24 on the last row puts 24 - 12 + 1 = 13 on the first.
  machine.key(pc::keyExtended(pc::scan::pgDn));
  machine.key(pc::keyExtended(pc::scan::pgDn));  // ping 25: the list's last row
  machine.keyWhenText("ping 25 of 30", pc::keyChar('q'));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(state.chosen, 24);
  EXPECT_NE(row(14).find("E24"), std::string::npos) << row(14);
  EXPECT_EQ(cell(14, 20).bg, pings::screen::cyan);
  EXPECT_NE(row(3).find("E13"), std::string::npos) << row(3);
}

TEST(PingsState, NewPingsAreChosenOnlyWhileTheNewestWasChosen) {
  // Default-made pings will do, since the choice and the scrolling depend on how many there are,
  // not on what they hold.
  auto some = [](int n) { return std::vector<pings::ListedPing>(size_t(n)); };
  pings::PingsState s;
  pings::addPings(s, some(2));
  EXPECT_EQ(s.chosen, 1) << "an empty list chooses the newest";
  pings::addPings(s, some(3));
  EXPECT_EQ(s.chosen, 4);
  // Goes from 4 back to 2, off the newest, so the next twenty pings must leave the choice alone.
  pings::moveChoice(s, -2);
  pings::addPings(s, some(20));
  EXPECT_EQ(s.chosen, 2) << "the operator's choice stays";
  EXPECT_EQ(s.top, 0);
  // Far past the end on purpose: of 25 pings the last is 24, and the choice stops there.
  pings::moveChoice(s, 100);
  EXPECT_EQ(s.chosen, 24);
  EXPECT_EQ(s.top, 24 - pings::screen::listRows + 1);
}

// A recordings folder followed on the virtual clock.
class FollowedFolder : public PingsScreen {
 protected:
  // The base fills the list, so it runs first and its pings are taken out after. The rx folder is
  // deliberately not made here: it appears with the first recording written.
  void SetUp() override {
    PingsScreen::SetUp();
    state.list.clear();
    state.chosen = -1;
    dir = fs::temp_directory_path() / ("pings_follow_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    PingsScreen::TearDown();
  }
  // One second of silence, which lists as 0 pings. A failed ASSERT leaves just this helper; the
  // test that called it goes on.
  void writeQuietRecording(const std::string& name) {
    fs::create_directories(dir / "rx");
    pc::Sound quiet{8000, std::vector<float>(8000, 0.0f)};
    ASSERT_EQ(pc::writeWavFile((dir / "rx" / name).string(), quiet), "");
  }
  fs::path dir;
};

TEST_F(FollowedFolder, EachNewRecordingIsReadWithinHalfASecondOfAppearing) {
  pings::FolderFollower follower((dir / "rx").string());
  double appearedAt = -1, readAt = -1;
  bool waitedForTheFolder = false;
  machine.keyWhenText("20261230_104500.wav: 0 pings", pc::keyChar('q'));
  auto poll = [&](pings::PingsState& s, int64_t monotonic, int64_t) {
    double now = machine.secondsSinceStart();
    // Until 2.2 virtual seconds there is no rx folder at all, so the follower has to report that
    // it is waiting before it can find anything.
    if (appearedAt < 0 && now >= 2.2) {
      writeQuietRecording("20261230_104500.wav");
      appearedAt = now;
    }
    // Taken after the file is written and before the poll, so a change of status in this very pass
    // already counts as the moment of reading.
    std::string before = s.status;
    follower.poll(s, monotonic);
    if (s.status != before && appearedAt >= 0 && readAt < 0) readAt = now;
    // Blocks in real time while the virtual clock stands still, so a slow reading thread adds
    // nothing to the measured delay.
    follower.waitUntilRead();  // the next pass lists what the reading thread found
    if (s.status.rfind("waiting for the folder " + (dir / "rx").string() + " to appear", 0) == 0)
      waitedForTheFolder = true;
  };
  EXPECT_EQ(run(poll), 0);
  EXPECT_TRUE(waitedForTheFolder);
  ASSERT_GE(readAt, 0);
  EXPECT_LE(readAt - appearedAt, 0.5 + 0.05);
}

TEST_F(FollowedFolder, OfTheRecordingsThereAtTheStartOnlyTheNewestIsRead) {
  // Written out of order, with the oldest name last, so the follower has to go by the names and
  // not by which file was written last.
  for (const char* name : {"20261230_104000.wav", "20261230_104500.wav", "20261230_103500.wav"})
    writeQuietRecording(name);
  pings::FolderFollower follower((dir / "rx").string());
  machine.keyWhenText("2 earlier recordings not read", pc::keyChar('q'));
  EXPECT_EQ(run([&](pings::PingsState& s, int64_t monotonic, int64_t) {
              follower.poll(s, monotonic);
              follower.waitUntilRead();
            }),
            0);
  EXPECT_EQ(state.status.rfind("20261230_104500.wav: 0 pings; ", 0), 0u) << state.status;
}

// A recording that takes long to decode: the screen and its keys stay live meanwhile, and
// the list grows when the reading is done.
TEST_F(FollowedFolder, TheScreenAndItsKeysStayLiveWhileARecordingIsDecoded) {
  writeQuietRecording("20261230_104500.wav");
  // Declared ahead of the follower, so they are destroyed after it; its reading thread uses them
  // through the captured references.
  std::mutex m;
  std::condition_variable cv;
  bool released = false, readerTimedOut = false, readerOnScreenThread = false;
  const std::thread::id screenThread = std::this_thread::get_id();
  pings::FolderFollower follower((dir / "rx").string(), [&](const std::string&, std::string&) {
    readerOnScreenThread = std::this_thread::get_id() == screenThread;
    // Waiting gives the mutex up until released is set. The limit is 20 seconds of real time, not
    // of the machine's virtual clock.
    std::unique_lock<std::mutex> lock(m);
    // A read on the screen's own thread would never be released: give up rather than hang.
    readerTimedOut = !cv.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
    std::vector<pings::ListedPing> found;
    for (int i = 0; i < 3; ++i) found.push_back(listed(1.0 + 10 * i, "OH5ABC"));
    return found;
  });
  bool keyServedWhileReading = false;
  // The keys: T while the file is read (the playback row changes), then Q once it is listed.
  machine.keyWhenText("reading 20261230_104500.wav", pc::keyChar('t'));
  machine.keyWhenText("20261230_104500.wav: 3 pings", pc::keyChar('q'));
  auto poll = [&](pings::PingsState& s, int64_t monotonic, int64_t) {
    follower.poll(s, monotonic);
    // The kind turns to rekeyed once the screen has handled T. An empty list at that moment proves
    // the key was served before the reading ended.
    if (s.kind == pings::PlaybackKind::rekeyed && !keyServedWhileReading) {
      keyServedWhileReading = s.list.empty();
      {
        // The lock ends with this block. Held on into waitUntilRead() it would keep the reader
        // from waking with the mutex, and both threads would wait for each other.
        std::lock_guard<std::mutex> lock(m);
        released = true;
      }
      cv.notify_all();
      follower.waitUntilRead();
    }
  };
  EXPECT_EQ(run(poll), 0);
  EXPECT_FALSE(readerTimedOut);
  EXPECT_FALSE(readerOnScreenThread);
  EXPECT_TRUE(keyServedWhileReading) << "the T key waited for the reading";
  EXPECT_EQ(state.list.size(), 3u);
  EXPECT_EQ(state.chosen, 2) << "the newest stays chosen";
}

}  // namespace
