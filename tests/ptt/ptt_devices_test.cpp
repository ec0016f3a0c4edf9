// The push-to-talk devices on their own: a serial line (through the modem-line seam, as a
// pseudo-terminal has no modem lines), a trace file, the memory device, Hamlib's dummy rig;
// the devices that are refused at start; a device that fails; the watchdog, driven at
// chosen times; and how the keyed stretches and the keying's drops switch PTT.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/headless/headless.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/clock.h"
#include "platform/push_to_talk.h"
#include "platform/push_to_talk_trace.h"

#include "../platform/serial_stand_ins.h"

namespace {

// A serial device as the kernel would drive it: its lines, and the calls made on it.
struct ModemCall {
  unsigned long request;
  int bits;
};
std::vector<ModemCall> callsSeen;
int modemLines = TIOCM_DTR | TIOCM_RTS;  // Linux raises both as a port opens
unsigned long failingRequest = 0;
int fakeModemLines(int, unsigned long request, int* bits) {
  callsSeen.push_back({request, bits ? *bits : 0});
  if (request == failingRequest) {
    errno = EIO;
    return -1;
  }
  if (request == TIOCMGET) *bits = modemLines;
  if (request == TIOCMBIS) modemLines |= *bits;
  if (request == TIOCMBIC) modemLines &= ~*bits;
  return 0;
}

using serial_stand_ins::PseudoTerminal;
using serial_stand_ins::fileText;

// The PTT states of a trace file's lines, "1" and "0" in order; each line checked whole.
std::string traceStates(const std::string& text) {
  std::string states;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return states + "[unterminated]";
    std::string line = text.substr(start, end - start);
    size_t space = line.find(' ');
    if (space == std::string::npos || space == 0 ||
        line.find_first_not_of("0123456789") != space ||
        (line.substr(space) != " PTT=1" && line.substr(space) != " PTT=0"))
      return states + "[bad line: " + line + "]";
    states += line.back();
    start = end + 1;
  }
  return states;
}

class PushToTalk : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useBackend(&machine);
    callsSeen.clear();
    modemLines = TIOCM_DTR | TIOCM_RTS;
    failingRequest = 0;
  }
  void TearDown() override {
    pc::closeKeyingPorts();  // closes push-to-talk too
    pc::usePushToTalkModemLineCall(nullptr);
    pc::setLongestKeyDownMicros(30'000'000);
    pc::takeKeyingFaultText();
    pc::useBackend(nullptr);
    for (const std::string& f : scratchFiles) std::filesystem::remove(f);
  }
  std::string scratch(const std::string& name) {
    std::string path = std::filesystem::temp_directory_path() /
                       ("velkora-ptt-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove(path);
    scratchFiles.push_back(path);
    return path;
  }
  std::string refusal(const std::string& setting, const std::string& com1 = "none") {
    try {
      pc::openPushToTalk(setting, com1, "none");
    } catch (const pc::PushToTalkError& e) {
      return e.what();
    }
    return "";
  }
  pc::HeadlessBackend machine;
  std::vector<std::string> scratchFiles;
};

// The one line of the setting is dropped first of all, raised for the stretch and dropped
// at its end, one call each; the other line is never touched; HUPCL is set.
struct LineChoice {
  const char* line;
  int bit, other;
};

class SerialLine : public PushToTalk, public ::testing::WithParamInterface<LineChoice> {};

TEST_P(SerialLine, OnlyTheChosenLineIsSwitched) {
  const LineChoice& c = GetParam();
  PseudoTerminal pty;
  ASSERT_FALSE(pty.slave.empty());
  pc::usePushToTalkModemLineCall(fakeModemLines);
  pc::openPushToTalk("serial:" + pty.slave + ":" + c.line);
  ASSERT_EQ(callsSeen.size(), 1u);
  EXPECT_EQ(callsSeen[0].request, (unsigned long)TIOCMBIC) << "the first call drops the line";
  EXPECT_EQ(callsSeen[0].bits, c.bit);
  EXPECT_TRUE(pty.hangsUpOnClose());
  EXPECT_EQ(pc::pushToTalkReadBack(), 0);
  EXPECT_EQ(modemLines & c.other, c.other) << "the other line is left as the kernel set it";

  callsSeen.clear();
  pc::pushToTalkStretchBegins();
  ASSERT_EQ(callsSeen.size(), 1u);
  EXPECT_EQ(callsSeen[0].request, (unsigned long)TIOCMBIS);
  EXPECT_EQ(callsSeen[0].bits, c.bit);
  EXPECT_EQ(pc::pushToTalkReadBack(), 1);
  callsSeen.clear();
  pc::pushToTalkStretchEnds(false);
  pc::pushToTalkStretchEnds(false);  // already off: no call
  ASSERT_EQ(callsSeen.size(), 1u);
  EXPECT_EQ(callsSeen[0].request, (unsigned long)TIOCMBIC);
  EXPECT_EQ(callsSeen[0].bits, c.bit);
  EXPECT_EQ(modemLines & c.other, c.other);
  EXPECT_EQ(pc::pushToTalkReadBack(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SerialLine,
                         ::testing::Values(LineChoice{"dtr", TIOCM_DTR, TIOCM_RTS},
                                           LineChoice{"rts", TIOCM_RTS, TIOCM_DTR}),
                         [](const auto& info) { return std::string(info.param.line); });

// The keying raises and drops both lines of its serial device with every element: PTT on
// the same device, by its name or another, is refused; another device is not.
TEST_F(PushToTalk, TheSerialDeviceOfAKeyingPortIsRefused) {
  PseudoTerminal keyed, other;
  ASSERT_FALSE(keyed.slave.empty());
  ASSERT_FALSE(other.slave.empty());
  const std::string link = scratch("link");
  std::filesystem::create_symlink(keyed.slave, link);
  pc::usePushToTalkModemLineCall(fakeModemLines);
  struct Row {
    std::string ptt, com1, com2;
    bool refused;
  };
  const std::vector<Row> rows = {
      {"serial:" + keyed.slave + ":rts", "serial:" + keyed.slave, "none", true},
      {"serial:" + keyed.slave + ":dtr", "none", "serial:" + keyed.slave, true},
      {"serial:" + link + ":rts", "serial:" + keyed.slave, "none", true},
      {"serial:" + other.slave + ":rts", "serial:" + keyed.slave, "none", false},
      {"serial:" + keyed.slave + ":rts", "audio", "trace:" + keyed.slave, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ptt + " with COM1 " + r.com1 + ", COM2 " + r.com2);
    std::string what;
    try {
      pc::openPushToTalk(r.ptt, r.com1, r.com2);
    } catch (const pc::PushToTalkError& e) {
      what = e.what();
    }
    if (r.refused)
      EXPECT_NE(what.find("the keying raises and drops both of its lines"), std::string::npos) << what;
    else
      EXPECT_EQ(what, "");
    pc::closePushToTalk();
  }
}

// A device that cannot be used stops the start, with the setting and the reason.
TEST_F(PushToTalk, ADeviceThatCannotBeUsedIsRefusedAtStart) {
  PseudoTerminal pty;
  struct Row {
    std::string setting, reason;
  };
  const std::vector<Row> rows = {
      {"serial:/nonexistent/ttyUSB9:rts", "No such file or directory"},
      {"serial:" + pty.slave + ":dtr", "not a serial port with DTR and RTS lines"},
      {"trace:/nonexistent/ptt.trace", "No such file or directory"},
      {"hamlib:999999", "Hamlib"},
      {"rigctld:127.0.0.1:1", "no rigctld answers there"},
      {"memory:x", "not a push-to-talk device"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setting);
    std::string what = refusal(r.setting);
    if (what.find("this build has no Hamlib") != std::string::npos) continue;
    EXPECT_EQ(what.rfind("cannot use push-to-talk (" + r.setting + "): ", 0), 0u) << what;
    EXPECT_NE(what.find(r.reason), std::string::npos) << what;
    EXPECT_FALSE(pc::pushToTalkOn());
    EXPECT_EQ(pc::pushToTalkSetting(), "none") << "nothing stays open";
  }
}

// The trace holds the lines in memory while PTT is on and writes them when it goes off;
// the signal handler's off line follows what was recorded.
TEST_F(PushToTalk, TheTraceIsWrittenWhenPushToTalkGoesOff) {
  const std::string path = scratch("trace");
  pc::openPushToTalk("trace:" + path);
  EXPECT_EQ(traceStates(fileText(path)), "0") << "off at once, and written";
  pc::pushToTalkStretchBegins();
  EXPECT_EQ(traceStates(fileText(path)), "0") << "nothing written before the first key-down";
  machine.spend(2'000'000);
  pc::pushToTalkStretchEnds(false);
  EXPECT_EQ(traceStates(fileText(path)), "010");

  pc::pushToTalkStretchBegins();
  pc::dropPushToTalkFromSignal();
  EXPECT_EQ(traceStates(fileText(path)), "01010");
  pc::pushToTalkStretchEnds(true);
  EXPECT_EQ(traceStates(fileText(path)), "01010") << "off is written once";
  EXPECT_FALSE(pc::pushToTalkOn());
}

TEST_F(PushToTalk, TheTraceLinesAreOnTheProgramsClock) {
  const std::string path = scratch("clock");
  pc::openPushToTalk("trace:" + path);
  const int64_t before = pc::clockMicros();
  pc::pushToTalkStretchBegins();
  machine.spend(1'500'000);
  pc::pushToTalkStretchEnds(false);
  std::istringstream lines(fileText(path));
  int64_t t0 = 0, t1 = 0, t2 = 0;
  std::string s0, s1, s2;
  lines >> t0 >> s0 >> t1 >> s1 >> t2 >> s2;
  EXPECT_EQ(s1 + s2, "PTT=1PTT=0");
  EXPECT_GE(t1, before);
  EXPECT_EQ(t2 - t1, 1'500'000);
}

// Only the outermost stretch switches; the keying's drop inside a stretch (the error
// handler) switches off at once, and a stretch left by an exception switches off at once.
TEST_F(PushToTalk, TheOutermostStretchHoldsPushToTalk) {
  pc::openKeyingPorts("memory", "none");
  pc::openPushToTalk("memory");
  pc::pushToTalkTrace().clear();
  {
    pc::KeyedStretch period;
    EXPECT_TRUE(pc::pushToTalkOn());
    { pc::KeyedStretch pulse; }
    EXPECT_TRUE(pc::pushToTalkOn()) << "the end of an inner stretch leaves it on";
    pc::dropKeyingLines();
    EXPECT_FALSE(pc::pushToTalkOn()) << "the keying's drop switches it off";
  }
  try {
    pc::KeyedStretch period;
    pc::portOut(pc::com1ModemControl, 3);
    throw pc::EndProgram{0};
  } catch (const pc::EndProgram&) {
  }
  EXPECT_FALSE(pc::pushToTalkOn());
  std::string states;
  for (const auto& e : pc::pushToTalkTrace()) states += e.on ? '1' : '0';
  EXPECT_EQ(states, "1010");
  EXPECT_FALSE(pc::keyingTrace().back().lines) << "the key is up";
}

// The watchdog switches off PTT on while nothing has keyed for longer than the longest
// element and its margin, and says so; the next stretch switches on again.
struct Silence {
  int64_t longestMicros;
  int64_t silentMicros;  // since the last keying write
  bool switchedOff;
};

class Watchdog : public PushToTalk, public ::testing::WithParamInterface<Silence> {};

TEST_P(Watchdog, SwitchesOffPushToTalkWithNoKeying) {
  const Silence& c = GetParam();
  pc::openKeyingPorts("memory", "none");
  pc::openPushToTalk("memory");
  pc::setLongestKeyDownMicros(c.longestMicros);
  pc::takeKeyingFaultText();
  pc::pushToTalkStretchBegins();
  pc::portOut(pc::com1ModemControl, 3);
  pc::portOut(pc::com1ModemControl, 0);
  pc::checkPushToTalkWatchdogAt(pc::pushToTalkLastActivityMicros() + c.silentMicros);
  EXPECT_EQ(pc::pushToTalkOn(), !c.switchedOff);
  EXPECT_EQ(pc::pushToTalkReadBack(), c.switchedOff ? 0 : 1);
  const std::string report = pc::takeKeyingFaultText();
  if (c.switchedOff) {
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "PTT watchdog: off, %.1f s unkeyed (memory)", double(c.silentMicros) / 1e6);
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(pc::isPushToTalkFaultText(report)) << "shown as a PTT fault, not a keying one";
    pc::pushToTalkStretchEnds(false);
    pc::pushToTalkStretchBegins();
    EXPECT_TRUE(pc::pushToTalkOn()) << "the next stretch is on the air again";
  } else {
    EXPECT_EQ(report, "");
  }
  pc::pushToTalkStretchEnds(false);
  EXPECT_FALSE(pc::pushToTalkOn());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Watchdog,
    ::testing::Values(Silence{5'000'000, 5'000'000 + pc::pushToTalkMarginMicros, false},
                      Silence{5'000'000, 5'000'000 + pc::pushToTalkMarginMicros + 1, true},
                      Silence{200'000, 200'000 + pc::pushToTalkMarginMicros + 1, true},
                      Silence{0, 3'600'000'000, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PushToTalk, KeyingWritesKeepTheWatchdogQuiet) {
  pc::openKeyingPorts("memory", "none");
  pc::openPushToTalk("memory");
  pc::setLongestKeyDownMicros(1'000'000);
  pc::pushToTalkStretchBegins();
  const int64_t first = pc::pushToTalkLastActivityMicros();
  // Real time passes until the clock has moved on (the activity is on CLOCK_MONOTONIC).
  while (pc::pushToTalkLastActivityMicros() == first) pc::portOut(pc::com1ModemControl, 0);
  const int64_t later = pc::pushToTalkLastActivityMicros();
  EXPECT_GT(later, first);
  pc::checkPushToTalkWatchdogAt(later + 1'000'000 + pc::pushToTalkMarginMicros);
  EXPECT_TRUE(pc::pushToTalkOn());
}

// A device that fails is off as far as it listens, says so once, and switches no more.
TEST_F(PushToTalk, ADeviceThatFailsStopsPushToTalkAndSaysSo) {
  struct Row {
    int switchesBeforeFault;
    std::string states;  // recorded on the memory device
  };
  for (const Row& r : std::vector<Row>{{0, ""}, {1, "1"}}) {
    SCOPED_TRACE(r.switchesBeforeFault);
    pc::openKeyingPorts("memory", "none");
    pc::openPushToTalk("memory");
    pc::pushToTalkTrace().clear();
    pc::failPushToTalk(r.switchesBeforeFault);
    pc::pushToTalkStretchBegins();
    pc::pushToTalkStretchEnds(false);
    EXPECT_FALSE(pc::pushToTalkOn());
    EXPECT_EQ(pc::takeKeyingFaultText(),
              "PTT failed: the rig does not answer (memory)");
    EXPECT_EQ(pc::takeKeyingFaultText(), "") << "taking the text clears it";
    pc::pushToTalkStretchBegins();
    pc::pushToTalkStretchEnds(false);
    std::string states;
    for (const auto& e : pc::pushToTalkTrace()) states += e.on ? '1' : '0';
    EXPECT_EQ(states, r.states) << "the failed device was switched again";
  }
}

TEST_F(PushToTalk, ASerialAdapterPulledOutIsDroppedAsFarAsItListens) {
  PseudoTerminal pty;
  pc::usePushToTalkModemLineCall(fakeModemLines);
  pc::openPushToTalk("serial:" + pty.slave + ":rts");
  pc::pushToTalkStretchBegins();
  failingRequest = TIOCMBIC;
  callsSeen.clear();
  pc::pushToTalkStretchEnds(false);
  ASSERT_EQ(callsSeen.size(), 2u);
  EXPECT_EQ(callsSeen[1].request, (unsigned long)TIOCMBIC) << "tried once more";
  EXPECT_EQ(pc::takePushToTalkFaultText(),
            "PTT failed: Input/output error (serial:" + pty.slave + ":rts)");
  callsSeen.clear();
  failingRequest = 0;
  pc::pushToTalkStretchBegins();
  pc::dropPushToTalk();
  EXPECT_TRUE(callsSeen.empty());
}

// Hamlib's dummy rig: its PTT read back through rig_get_ptt follows the stretches.
TEST_F(PushToTalk, HamlibsDummyRigFollowsTheStretches) {
  if (std::string what = refusal("hamlib:1"); !what.empty()) {
    if (what.find("no Hamlib") != std::string::npos) GTEST_SKIP() << what;
    FAIL() << what;
  }
  EXPECT_EQ(pc::pushToTalkReadBack(), 0);
  pc::openKeyingPorts("memory", "none");  // closes push-to-talk
  pc::openPushToTalk("hamlib:1");
  {
    pc::KeyedStretch period;
    EXPECT_EQ(pc::pushToTalkReadBack(), 1);
  }
  EXPECT_EQ(pc::pushToTalkReadBack(), 0);
  try {
    pc::KeyedStretch period;
    EXPECT_EQ(pc::pushToTalkReadBack(), 1);
    throw pc::RestartFromStep{5};
  } catch (const pc::RestartFromStep&) {
  }
  EXPECT_EQ(pc::pushToTalkReadBack(), 0);
}

}  // namespace
