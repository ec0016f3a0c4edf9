// Push-to-talk against the period sequencer: whole contacts on the virtual clock with COM1
// keying into memory and PTT on the memory device, a trace file, Hamlib's dummy rig and a
// rigctld the test starts. PTT goes on at each transmit period's start before the first
// key-down and off after its last key-up, is off in the receive periods, holds the Ctrl+T
// carrier, and is off after every way out of a transmit period.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contact_fixture.h"
#include "platform/audio_keying.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/push_to_talk.h"
#include "platform/push_to_talk_trace.h"
#include "platform/settings.h"

namespace {

using contact::ContactScenario;
using contact::escMidPeriod;
using contact::ctrlRMidPeriodThenQuit;
using contact::eDuringTheIdentification;
using contact::escLongAfterTheStopTime;
using contact::f8MidPeriodThenEscInTheReceivePeriod;
using contact::f8IntoTheErrorHandlerThenQuit;
using contact::logIsAFolder;
using contact::nothingMore;
using contact::secondsOfDay;

// A stretch of keying on the back end's monotonic clock: from its first key-down to its
// last key-up, a key-up followed by more than two seconds without a key-down ending it.
struct Keyed {
  int64_t downAt = 0, upAt = 0;
};

std::vector<Keyed> keyedStretches() {
  std::vector<Keyed> out;
  bool down = false;
  for (const pc::KeyingEvent& e : pc::keyingTrace()) {
    if (e.comNumber != 1) continue;
    const bool nowDown = e.lines != 0;
    if (nowDown && !down && (out.empty() || e.monotonicMicros - out.back().upAt > 2'000'000))
      out.push_back({e.monotonicMicros, e.monotonicMicros});
    if (!nowDown && down) out.back().upAt = e.monotonicMicros;
    down = nowDown;
  }
  return out;
}

// Every switch the program made, with the device read back right then.
struct Switch {
  int64_t monotonicMicros;
  int64_t clockMicros;
  bool on;
  int readBack;
};

std::string describe(const std::vector<Switch>& switches, const std::vector<Keyed>& keyed) {
  std::ostringstream out;
  out << "PTT:";
  for (const Switch& s : switches) out << " " << (s.on ? "on@" : "off@") << s.monotonicMicros;
  out << "\nkeyed:";
  for (const Keyed& k : keyed) out << " [" << k.downAt << ", " << k.upAt << "]";
  return out.str();
}

// PTT is on once for each keyed stretch: on no later than its first key-down and within a
// millisecond of it, off no earlier than its last key-up and within `tailMicros` of it; off
// at the end. Nothing else switches it on, so it is off in every receive period.
void expectOnForEachStretchOnly(const std::vector<Switch>& switches, const std::vector<Keyed>& keyed,
                                int64_t tailMicros) {
  ASSERT_EQ(switches.size(), 2 * keyed.size()) << describe(switches, keyed);
  for (size_t i = 0; i < keyed.size(); ++i) {
    const Switch& on = switches[2 * i];
    const Switch& off = switches[2 * i + 1];
    ASSERT_TRUE(on.on && !off.on) << describe(switches, keyed);
    EXPECT_LE(on.monotonicMicros, keyed[i].downAt) << describe(switches, keyed);
    EXPECT_LT(keyed[i].downAt - on.monotonicMicros, 1'000) << describe(switches, keyed);
    EXPECT_GE(off.monotonicMicros, keyed[i].upAt) << describe(switches, keyed);
    EXPECT_LE(off.monotonicMicros - keyed[i].upAt, tailMicros) << describe(switches, keyed);
  }
}

// A contact with PTT on `setting`; `readBack` asks the device (or a rigctld) for its state.
class PttContact {
 public:
  PttContact(const std::string& setting, std::function<int()> readBack)
      : readBack_(std::move(readBack)) {
    pc::openPushToTalk(setting, "memory", "none");
    pc::onPushToTalkSwitched() = [this](bool on) {
      switches.push_back({c.s.machine.monotonicMicros(), pc::clockMicros(), on, readBack_()});
    };
    // Read back at the first screen of each receive period, and whether the program shows
    // an error while PTT is on.
    c.s.machine.onPresent = [this](const pc::ScreenModel&) {
      if (g.errorCode != 0 && pc::pushToTalkOn()) onUnderAnError = true;
      if (g.runState == 0 && lastRunState_ != 0) receiveReadBacks.push_back(readBack_());
      lastRunState_ = g.runState;
    };
  }
  ~PttContact() { pc::onPushToTalkSwitched() = nullptr; }

  ContactScenario c;
  std::vector<Switch> switches;
  std::vector<int> receiveReadBacks;
  bool onUnderAnError = false;

 private:
  std::function<int()> readBack_;
  int lastRunState_ = -3;
};

// Two transmit periods of 2.5 minutes from 12:00:00, the Ctrl+T carrier in the receive
// period between them, Esc in the second receive period.
void runTwoPeriodsAndACarrier(PttContact& p) {
  p.c.openTransmitMode(ContactScenario::withTimes("120000"));
  p.c.answerStart('y');
  p.c.selectCq();
  p.c.keyAtClock("12:03:00", pc::keyCtrl('t'));
  p.c.escAtClock("12:09:00");
  ASSERT_EQ(p.c.run(), 0) << p.c.s.scriptEndReason;
}

// What every device shows: the switches around the three stretches, the device reading
// what was asked at each switch (where it can tell), off in each receive period and at
// the end.
void expectTheContactsPushToTalk(const PttContact& p, bool deviceTells) {
  const std::vector<Keyed> keyed = keyedStretches();
  ASSERT_EQ(keyed.size(), 3u) << describe(p.switches, keyed);
  // The carrier is a single key-down of some five seconds.
  EXPECT_GT(keyed[1].upAt - keyed[1].downAt, 4'000'000);
  EXPECT_LT(keyed[1].upAt - keyed[1].downAt, 7'000'000);
  expectOnForEachStretchOnly(p.switches, keyed, 100'000);
  for (const Switch& s : p.switches)
    EXPECT_EQ(s.readBack, deviceTells ? int(s.on) : -1) << (s.on ? "on" : "off") << " at " << s.monotonicMicros;
  ASSERT_EQ(p.receiveReadBacks.size(), 2u);
  for (int r : p.receiveReadBacks) EXPECT_EQ(r, deviceTells ? 0 : -1);
  EXPECT_FALSE(pc::pushToTalkOn());
}

TEST(PttContact, OnTheMemoryDevice) {
  PttContact p("memory", pc::pushToTalkReadBack);
  runTwoPeriodsAndACarrier(p);
  expectTheContactsPushToTalk(p, true);
  // The device's own record is the program's switches.
  ASSERT_EQ(pc::pushToTalkTrace().size(), p.switches.size());
  for (size_t i = 0; i < p.switches.size(); ++i) {
    EXPECT_EQ(pc::pushToTalkTrace()[i].on, p.switches[i].on);
    EXPECT_EQ(pc::pushToTalkTrace()[i].monotonicMicros, p.switches[i].monotonicMicros);
  }
  EXPECT_EQ(pc::pushToTalkReadBack(), 0);
}

TEST(PttContact, OnATraceFile) {
  const std::string path = std::filesystem::temp_directory_path() /
                           ("velkora-ptt-contact-" + std::to_string(getpid()) + ".trace");
  std::filesystem::remove(path);
  {
    PttContact p("trace:" + path, [] { return -1; });
    runTwoPeriodsAndACarrier(p);
    expectTheContactsPushToTalk(p, false);
    // The file holds the switches at their times on the program's clock, after the off of
    // the opening; each period's lines are in it once PTT is off.
    std::ifstream in(path);
    std::vector<std::pair<int64_t, std::string>> lines;
    int64_t t;
    std::string state;
    while (in >> t >> state) lines.push_back({t, state});
    ASSERT_EQ(lines.size(), p.switches.size() + 1);
    EXPECT_EQ(lines[0].second, "PTT=0");
    for (size_t i = 0; i < p.switches.size(); ++i) {
      EXPECT_EQ(lines[i + 1].first, p.switches[i].clockMicros);
      EXPECT_EQ(lines[i + 1].second, p.switches[i].on ? "PTT=1" : "PTT=0");
    }
  }
  std::filesystem::remove(path);
}

TEST(PttContact, ThroughHamlibsDummyRig) {
  try {
    PttContact p("hamlib:1", pc::pushToTalkReadBack);  // rig_get_ptt
    runTwoPeriodsAndACarrier(p);
    expectTheContactsPushToTalk(p, true);
    EXPECT_EQ(pc::pushToTalkReadBack(), 0);
  } catch (const pc::PushToTalkError& e) {
    if (std::string(e.what()).find("no Hamlib") != std::string::npos) GTEST_SKIP() << e.what();
    FAIL() << e.what();
  }
}

// A rigctld with the dummy rig on the loopback address, and a connection of the test's own
// that asks it for the PTT state.
class Rigctld {
 public:
  Rigctld() {
#ifdef VELKORA_RIGCTLD
    port_ = freePort();
    const std::string portText = std::to_string(port_);
    pid_ = fork();
    if (pid_ == 0) {
      execl(VELKORA_RIGCTLD, "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", portText.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready once it takes a connection (a daemon starting is not timed, only awaited).
    for (int tries = 0; tries < 200 && fd_ < 0; ++tries) {
      fd_ = connectTo(port_);
      if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
#endif
  }
  ~Rigctld() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return fd_ >= 0; }
  int port() const { return port_; }

  // "t": rigctld answers "0" or "1" on a line of its own.
  int readPtt() const {
    if (write(fd_, "t\n", 2) != 2) return -1;
    std::string line;
    char ch;
    while (read(fd_, &ch, 1) == 1 && ch != '\n') line += ch;
    return line == "0" ? 0 : line == "1" ? 1 : -1;
  }

 private:
  static int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
  }
  static int connectTo(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
    close(s);
    return -1;
  }
  int port_ = 0;
  pid_t pid_ = -1;
  int fd_ = -1;
};

TEST(PttContact, ThroughARigctld) {
#ifndef VELKORA_RIGCTLD
  GTEST_SKIP() << "rigctld is not installed (Debian's libhamlib-utils)";
#else
  Rigctld daemon;
  ASSERT_TRUE(daemon.running()) << "rigctld did not take a connection on port " << daemon.port();
  try {
    PttContact p("rigctld:127.0.0.1:" + std::to_string(daemon.port()), [&] { return daemon.readPtt(); });
    EXPECT_EQ(daemon.readPtt(), 0) << "off at once after opening";
    runTwoPeriodsAndACarrier(p);
    expectTheContactsPushToTalk(p, true);
    EXPECT_EQ(daemon.readPtt(), 0);
  } catch (const pc::PushToTalkError& e) {
    if (std::string(e.what()).find("no Hamlib") != std::string::npos) GTEST_SKIP() << e.what();
    FAIL() << e.what();
  }
#endif
}

// Every way out of a transmit period switches PTT off: each row leaves the period of
// 12:00:00 its own way while the identification or the message is being keyed.
struct WayOut {
  const char* name;
  std::string qrtDigits;              // a stop time set on the parameter screen
  void (*script)(ContactScenario&);   // the keys from the start of the period on
  void (*prepare)(ContactScenario&);  // anything else before the run
  const char* offBy;                  // the clock by which PTT is off
  bool errorHandlerRuns = false;
};


TEST(PttContact, EveryWayOutOfATransmitPeriodSwitchesPushToTalkOff) {
  const std::vector<WayOut> rows = {
      {"Esc", "", escMidPeriod, nothingMore, "12:01:00"},
      {"Ctrl+R", "", ctrlRMidPeriodThenQuit, nothingMore, "12:01:00"},
      {"E after the identification", "", eDuringTheIdentification, nothingMore, "12:00:11"},
      {"the stop time", "120100", escLongAfterTheStopTime, nothingMore, "12:02:35"},
      {"F8", "", f8MidPeriodThenEscInTheReceivePeriod, nothingMore, "12:01:00"},
      {"the error handler", "", f8IntoTheErrorHandlerThenQuit, logIsAFolder, "12:01:00", true},
  };
  for (const WayOut& row : rows) {
    SCOPED_TRACE(row.name);
    PttContact p("memory", pc::pushToTalkReadBack);
    row.prepare(p.c);
    p.c.openTransmitMode(ContactScenario::withTimes("120000", row.qrtDigits));
    p.c.answerStart('y');
    p.c.selectCq();
    row.script(p.c);
    bool errorShown = false;
    p.c.s.machine.onPresent = [&, inner = p.c.s.machine.onPresent](const pc::ScreenModel& m) {
      if (g.errorCode != 0) errorShown = true;
      inner(m);
    };
    ASSERT_EQ(p.c.run(), 0) << p.c.s.scriptEndReason;

    const std::vector<Keyed> keyed = keyedStretches();
    ASSERT_EQ(keyed.size(), 1u) << describe(p.switches, keyed);
    // Off at once; after the identification, its last letter gap (3 units at 60 letters
    // per minute, 0.3 s) lies between the last key-up and the E that ends the program.
    expectOnForEachStretchOnly(p.switches, keyed, 310'000);
    const int64_t offClock = p.switches.back().clockMicros % (86400LL * 1'000'000);
    EXPECT_LT(double(offClock) / 1e6, secondsOfDay(row.offBy) + 0.1) << describe(p.switches, keyed);
    EXPECT_EQ(errorShown, row.errorHandlerRuns);
    EXPECT_FALSE(p.onUnderAnError) << "PTT stayed on while the error text waited for a key";
    EXPECT_EQ(pc::pushToTalkReadBack(), 0);
  }
}

// A rig that stops answering in the middle of a period: the fault is on the transmit
// screen's fault line, and the contact goes on keying its periods.
TEST(PttContact, ARigThatFailsMidContactIsShownAndTheContactGoesOn) {
  PttContact p("memory", pc::pushToTalkReadBack);
  pc::failPushToTalk(1);  // on at 12:00:00; the off at its end fails
  p.c.openTransmitMode(ContactScenario::withTimes("120000"));
  p.c.answerStart('y');
  p.c.selectCq();
  p.c.escAtClock("12:06:00");
  std::string faultLine;
  p.c.s.machine.onPresent = [&, inner = p.c.s.machine.onPresent](const pc::ScreenModel& m) {
    // The transmit screen's fault line, row 18 from column 2.
    if (faultLine.empty() && g.runState == 1 && Scenario::text(18, 2, 10) != std::string(10, ' '))
      faultLine = Scenario::text(18, 2, 78);
    inner(m);
  };
  ASSERT_EQ(p.c.run(), 0) << p.c.s.scriptEndReason;
  EXPECT_EQ(keyedStretches().size(), 2u) << "both periods keyed";
  // A fault of its own: the keying has not stopped.
  EXPECT_EQ(faultLine, "PTT FAULT, keying goes on: PTT failed: the rig does not answer (memory)       ");
  EXPECT_EQ(g.keyingFault, "PTT failed: the rig does not answer (memory)");
  ASSERT_EQ(p.switches.size(), 1u) << "the failed device is not switched again";
  EXPECT_FALSE(pc::pushToTalkOn());
}

// The audio keying's tail: the last key-up sounds at the output a latency after its time,
// and PTT stays on until its ramp has sounded there; a stretch left by an exception (Esc,
// Ctrl+R, F8) drops PTT at once.
struct SilentOutput : pc::AudioOutputDevice {};
std::unique_ptr<pc::AudioOutputDevice> openSilentOutput(const std::string&, int, pc::AudioPull) {
  return std::make_unique<SilentOutput>();
}

TEST(PttAudioTail, OffOnceTheLastToneHasSoundedOrAtOnceOnTheWayOut) {
  struct Case {
    const char* what;
    bool leftByException;
  };
  for (const Case& c : {Case{"the stretch's end", false}, Case{"an exception", true}}) {
    SCOPED_TRACE(c.what);
    Scenario s;
    pc::platformSettings().audioOutput = "default";
    pc::platformSettings().audioRecord = "none";
    pc::useAudioOutputOpener(openSilentOutput);
    pc::openKeyingPorts("audio", "none");
    pc::openPushToTalk("memory");
    int64_t upAt = 0, playedOut = 0;
    ASSERT_EQ(s.run([&] {
      try {
        pc::KeyedStretch stretch;
        pc::delayCounts(1000);
        pc::portOut(pc::com1ModemControl, 3);
        pc::delayCounts(2000);
        pc::portOut(pc::com1ModemControl, 0);
        upAt = s.machine.monotonicMicros();
        playedOut = pc::audioPlayedOutAtMicros();
        if (c.leftByException) throw pc::EndProgram{0};
      } catch (const pc::EndProgram&) {
      }
    }), Ending::returned);
    ASSERT_FALSE(pc::pushToTalkTrace().empty());
    const pc::PushToTalkEvent off = pc::pushToTalkTrace().back();
    EXPECT_FALSE(off.on);
    EXPECT_GT(playedOut - upAt, 50'000) << "the output's latency and the ramp lie ahead";
    if (c.leftByException) {
      EXPECT_LT(off.monotonicMicros - upAt, 1'000);
    } else {
      EXPECT_GE(off.monotonicMicros, playedOut) << "PTT went off under the tone's tail";
      EXPECT_LE(off.monotonicMicros - playedOut, 10'000);
    }
    pc::closeKeyingPorts();
    pc::useAudioOutputOpener(nullptr);
  }
}

}  // namespace
