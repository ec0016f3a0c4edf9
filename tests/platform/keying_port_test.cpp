// The keying devices when they fail: a serial port whose modem-line calls fail (a USB
// adapter pulled out), a trace file that can no longer be written, and the key going up
// from a signal handler.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/headless/headless.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/signals.h"

#include "serial_stand_ins.h"

namespace {

// A serial device as the kernel would drive it, until it goes away: its input lines read
// CTS and DSR, and a driver may refuse TIOCMSET.
struct ModemCall {
  unsigned long request;
  int bits;
};
std::vector<ModemCall> callsSeen;
unsigned long failingRequest = 0;
unsigned long refusedRequest = 0;
constexpr int inputBits = TIOCM_CTS | TIOCM_DSR;
int fakeModemLines(int, unsigned long request, int* bits) {
  callsSeen.push_back({request, bits ? *bits : 0});
  if (request == refusedRequest) {
    errno = EINVAL;
    return -1;
  }
  if (request == failingRequest) {
    errno = EIO;
    return -1;
  }
  if (request == TIOCMGET) *bits = inputBits | TIOCM_DTR;
  return 0;
}

using serial_stand_ins::PseudoTerminal;
using serial_stand_ins::fileText;

class KeyingPort : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useBackend(&machine);
    callsSeen.clear();
    failingRequest = 0;
    refusedRequest = 0;
  }
  void TearDown() override {
    pc::closeKeyingPorts();
    pc::useModemLineCall(nullptr);
    pc::useTraceWriteCall(nullptr);
    pc::takeKeyingFaultText();
    pc::resetClockOffset();
    pc::useBackend(nullptr);
  }
  std::string scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("velkora-" + name + "-" + std::to_string(getpid()));
  }
  pc::HeadlessBackend machine;
};

TEST_F(KeyingPort, APseudoTerminalHasNoModemLinesAndIsRefused) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.slave.empty());
  try {
    pc::openKeyingPorts("serial:" + pty.slave, "none");
    FAIL() << "a pseudo-terminal was taken for a serial port";
  } catch (const pc::KeyingPortError& e) {
    EXPECT_NE(std::string(e.what()).find("not a serial port with DTR and RTS lines"), std::string::npos)
        << e.what();
  }
}

TEST_F(KeyingPort, OpeningDropsTheLinesFirstAndSetsHangUpOnClose) {
  PseudoTerminal pty;
  pc::useModemLineCall(fakeModemLines);
  pc::openKeyingPorts("serial:" + pty.slave, "none");
  ASSERT_FALSE(callsSeen.empty());
  EXPECT_EQ(callsSeen.front().request, (unsigned long)TIOCMBIC) << "the first call drops the lines";
  EXPECT_TRUE(pty.hangsUpOnClose());
}

// Each edge is one call where the driver takes TIOCMSET, with the other modem bits as they
// were read at opening; a driver that refuses it is keyed with TIOCMBIS and TIOCMBIC. A
// write that changes nothing (the key-up after every gap) makes no call at all.
struct EdgeCalls {
  const char* what;
  unsigned long refused;  // what the driver refuses at opening
  ModemCall down, up;     // the one call of each edge
};

class SerialEdges : public KeyingPort, public ::testing::WithParamInterface<EdgeCalls> {};

TEST_P(SerialEdges, OneCallPerEdge) {
  const EdgeCalls& c = GetParam();
  PseudoTerminal pty;
  refusedRequest = c.refused;
  pc::useModemLineCall(fakeModemLines);
  pc::openKeyingPorts("serial:" + pty.slave, "none");
  for (int round = 0; round < 2; ++round) {
    callsSeen.clear();
    pc::portOut(pc::com1ModemControl, 3);
    ASSERT_EQ(callsSeen.size(), 1u) << c.what << ": calls for a key-down";
    EXPECT_EQ(callsSeen[0].request, c.down.request) << c.what;
    EXPECT_EQ(callsSeen[0].bits, c.down.bits) << c.what;
    callsSeen.clear();
    pc::portOut(pc::com1ModemControl, 0);
    pc::portOut(pc::com1ModemControl, 0);
    ASSERT_EQ(callsSeen.size(), 1u) << c.what << ": calls for a key-up and a repeated one";
    EXPECT_EQ(callsSeen[0].request, c.up.request) << c.what;
    EXPECT_EQ(callsSeen[0].bits, c.up.bits) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerialEdges,
    ::testing::Values(
        EdgeCalls{"the driver takes TIOCMSET", 0,
                  {TIOCMSET, inputBits | TIOCM_DTR | TIOCM_RTS}, {TIOCMSET, inputBits}},
        EdgeCalls{"the driver refuses TIOCMSET", TIOCMSET,
                  {TIOCMBIS, TIOCM_DTR | TIOCM_RTS}, {TIOCMBIC, TIOCM_DTR | TIOCM_RTS}},
        EdgeCalls{"the driver cannot tell its bits", TIOCMGET,
                  {TIOCMBIS, TIOCM_DTR | TIOCM_RTS}, {TIOCMBIC, TIOCM_DTR | TIOCM_RTS}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct PulledOut {
  const char* what;
  unsigned long refused;  // what the driver refuses at opening
  unsigned long failing;  // the call that fails
  uint8_t write;          // the write that meets it
};

class AdapterPulledOut : public KeyingPort, public ::testing::WithParamInterface<PulledOut> {};

// A failing line call is a device fault the operator is told of; the port keys no more.
TEST_P(AdapterPulledOut, IsADeviceFaultAndThePortKeysNoMore) {
  const PulledOut& c = GetParam();
  PseudoTerminal pty;
  refusedRequest = c.refused;
  pc::useModemLineCall(fakeModemLines);
  pc::openKeyingPorts("serial:" + pty.slave, "none");
  if (c.write == 0) pc::portOut(pc::com1ModemControl, 3);
  failingRequest = c.failing;
  try {
    pc::portOut(pc::com1ModemControl, c.write);
    FAIL() << c.what << ": no error";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, pc::deviceFault) << c.what;
  }
  std::string text = pc::takeKeyingFaultText();
  EXPECT_EQ(text, "the keying port COM1 (serial:" + pty.slave +
                      ") failed: Input/output error; keying stopped")
      << c.what;
  EXPECT_EQ(pc::takeKeyingFaultText(), "") << "taking the text clears it";
  callsSeen.clear();
  failingRequest = 0;
  EXPECT_THROW(pc::portOut(pc::com1ModemControl, 3), pc::DeviceError) << "keying down again";
  EXPECT_NE(pc::takeKeyingFaultText(), "");
  EXPECT_NO_THROW(pc::portOut(pc::com1ModemControl, 0));
  EXPECT_NO_THROW(pc::dropKeyingLines());
  EXPECT_TRUE(callsSeen.empty()) << c.what << ": the failed device was driven again";
}

INSTANTIATE_TEST_SUITE_P(Table, AdapterPulledOut,
                         ::testing::Values(PulledOut{"keying down in one call", 0, TIOCMSET, 3},
                                           PulledOut{"keying up in one call", 0, TIOCMSET, 0},
                                           PulledOut{"keying down line by line", TIOCMSET, TIOCMBIS, 3},
                                           PulledOut{"keying up line by line", TIOCMSET, TIOCMBIC, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// An adapter already gone when the port opens is refused there.
TEST_F(KeyingPort, AnAdapterThatFailsAtOpeningIsRefused) {
  PseudoTerminal pty;
  failingRequest = TIOCMGET;
  pc::useModemLineCall(fakeModemLines);
  EXPECT_THROW(pc::openKeyingPorts("serial:" + pty.slave, "none"), pc::KeyingPortError);
}

// A trace that cannot be written any more (its reader gone, a full disk) is a device fault
// too; one that cannot be written at all is refused at start.
TEST_F(KeyingPort, ATraceThatCannotBeWrittenIsADeviceFault) {
  std::string fifo = scratch("trace-fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  pc::openKeyingPorts("trace:" + fifo, "none");
  close(reader);
  // The trace is written between periods: the failure is found there and told at the next
  // key-down.
  EXPECT_NO_THROW(pc::portOut(pc::com1ModemControl, 3));
  pc::portOut(pc::com1ModemControl, 0);
  EXPECT_NO_THROW(pc::flushKeyingTrace());
  EXPECT_THROW(pc::portOut(pc::com1ModemControl, 3), pc::DeviceError);
  EXPECT_EQ(pc::takeKeyingFaultText(),
            "the keying port COM1 (trace:" + fifo + ") failed: Broken pipe; keying stopped");
  pc::closeKeyingPorts();
  std::signal(SIGPIPE, previous);
  std::remove(fifo.c_str());

  try {
    pc::openKeyingPorts("none", "trace:/dev/full");
    FAIL() << "a full device was taken";
  } catch (const pc::KeyingPortError& e) {
    EXPECT_NE(std::string(e.what()).find("COM2 (trace:/dev/full): No space left on device"),
              std::string::npos)
        << e.what();
  }
}

// The descriptor of the trace does not leak into outside programs.
TEST_F(KeyingPort, TheTraceIsClosedOnExec) {
  std::string path = scratch("trace-cloexec");
  pc::openKeyingPorts("trace:" + path, "none");
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) != path) continue;
    int fd = std::stoi(entry.path().filename().string());
    found = true;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  EXPECT_TRUE(found);
  pc::closeKeyingPorts();
  std::remove(path.c_str());
}

void dropOnSignal(int) { pc::dropKeyingLinesFromSignal(); }

// The signal handler's line of the key going up is timed on the program's clock, which the
// time entry may have set apart from the system clock.
TEST_F(KeyingPort, TheKeyGoingUpFromASignalIsTracedOnTheProgramsClock) {
  std::string path = scratch("trace-signal");
  std::remove(path.c_str());
  ASSERT_TRUE(pc::setTimeOfDay("13:00:00"));
  pc::openKeyingPorts("trace:" + path, "none");
  pc::portOut(pc::com1ModemControl, 3);
  auto previous = std::signal(SIGUSR1, dropOnSignal);
  raise(SIGUSR1);
  std::signal(SIGUSR1, previous);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  pc::closeKeyingPorts();

  std::string text = fileText(path);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << text << "(up at the start, down, up from the signal)";
  EXPECT_NE(lines[1].find(" COM1 DTR=1 RTS=1"), std::string::npos) << lines[1];
  ASSERT_NE(lines[2].find(" COM1 DTR=0 RTS=0"), std::string::npos) << lines[2];
  // The program's clock is 13:00:00 on the machine's day; its distance from the real
  // clock is what the signal's time must carry.
  int64_t shift = pc::clockMicros() - machine.nowMicros();
  int64_t expected = int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000 + shift;
  int64_t written = std::atoll(lines[2].c_str());
  EXPECT_NEAR(double(written - expected), 0, 1e6) << lines[2];
  std::remove(path.c_str());
}

std::vector<std::string> linesOf(const std::string& path) {
  std::string text = fileText(path);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// While the program keys, a trace is kept in memory: the file holds the opening line only
// until the trace is written out, and then one line per change of the lines, in order.
TEST_F(KeyingPort, TheTraceIsWrittenBetweenPeriodsOneLinePerChange) {
  std::string path = scratch("trace-flush");
  std::remove(path.c_str());
  pc::openKeyingPorts("trace:" + path, "none");
  ASSERT_EQ(linesOf(path).size(), 1u) << "the opening key-up";
  const uint8_t writes[] = {3, 3, 0, 0, 3, 0, 0, 1, 0};
  for (uint8_t w : writes) {
    machine.pass(600);
    pc::portOut(pc::com1ModemControl, w);
  }
  EXPECT_EQ(linesOf(path).size(), 1u) << "a line written while keying:\n" << fileText(path);
  pc::flushKeyingTrace();
  std::vector<std::string> lines = linesOf(path);
  const char* expected[] = {"DTR=0 RTS=0", "DTR=1 RTS=1", "DTR=0 RTS=0", "DTR=1 RTS=1",
                            "DTR=0 RTS=0", "DTR=1 RTS=0", "DTR=0 RTS=0"};
  ASSERT_EQ(lines.size(), std::size(expected)) << fileText(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(std::string(" COM1 ") + expected[i]), std::string::npos) << "line " << i << ": " << lines[i];
    if (i > 0) {
      EXPECT_GT(std::atoll(lines[i].c_str()), std::atoll(lines[i - 1].c_str())) << "line " << i;
    }
  }
  pc::flushKeyingTrace();
  EXPECT_EQ(linesOf(path).size(), lines.size()) << "a second flush wrote lines again";
  pc::closeKeyingPorts();
  std::remove(path.c_str());
}

// A trace that fills its buffer is written out at a key-up, never at a key-down.
long countedWrite(int fd, const char* bytes, unsigned long length);
std::vector<char> lastLineWritten;
long countedWrite(int fd, const char* bytes, unsigned long length) {
  if (length >= 2) {
    const char* end = bytes + length - 1;
    const char* start = end;
    while (start > bytes && start[-1] != '\n') --start;
    lastLineWritten.assign(start, end);
  }
  return ::write(fd, bytes, length);
}

TEST_F(KeyingPort, AFullTraceIsWrittenOutAtAKeyUp) {
  std::string path = scratch("trace-full");
  std::remove(path.c_str());
  pc::openKeyingPorts("trace:" + path, "none");
  pc::useTraceWriteCall(countedWrite);
  lastLineWritten.clear();
  // Far more changes than five minutes of the fastest keying make.
  const int changes = 1'200'000;
  for (int i = 0; i < changes; ++i) pc::portOut(pc::com1ModemControl, uint8_t(i % 2 ? 0 : 3));
  std::string last(lastLineWritten.begin(), lastLineWritten.end());
  EXPECT_NE(last.find("DTR=0 RTS=0"), std::string::npos) << "written out at a key-down: " << last;
  pc::flushKeyingTrace();
  pc::useTraceWriteCall(nullptr);
  EXPECT_EQ(linesOf(path).size(), size_t(changes) + 1) << "lines lost or doubled";
  pc::closeKeyingPorts();
  std::remove(path.c_str());
}

// A period longer than the buffer holds is written out by the sender between two
// repetitions once half the buffer is used, never before, so the write at a key-up inside a
// letter (the last resort above) is never reached.
TEST_F(KeyingPort, AFillingTraceIsWrittenOutBetweenRepetitionsOnlyWhenHalfFull) {
  std::string path = scratch("trace-filling");
  std::remove(path.c_str());
  pc::openKeyingPorts("trace:" + path, "none");
  const int half = 1 << 18;  // half of what the buffer holds
  for (int i = 0; i < half - 2; ++i) pc::portOut(pc::com1ModemControl, uint8_t(i % 2 ? 0 : 3));
  pc::flushKeyingTraceWhenFilling();
  EXPECT_EQ(linesOf(path).size(), size_t(1)) << "written out before half the buffer was used";
  for (int i = 0; i < 4; ++i) pc::portOut(pc::com1ModemControl, uint8_t(i % 2 ? 0 : 3));
  pc::flushKeyingTraceWhenFilling();
  EXPECT_EQ(linesOf(path).size(), size_t(half + 2) + 1);
  pc::closeKeyingPorts();
  std::remove(path.c_str());
}

// A fatal signal while the key is down writes the lines kept in memory and then the key
// going up; one that comes in the middle of the program's own flush (the key up) writes
// nothing twice.
long writeThenSignal(int fd, const char* bytes, unsigned long length) {
  long n = ::write(fd, bytes, length);
  pc::dropKeyingLinesFromSignal();  // the handler, as the write returns
  return n;
}

TEST_F(KeyingPort, ASignalWritesTheKeptLinesAndTheKeyGoingUp) {
  std::string path = scratch("trace-race");
  std::remove(path.c_str());
  pc::openKeyingPorts("trace:" + path, "none");
  pc::portOut(pc::com1ModemControl, 3);
  pc::portOut(pc::com1ModemControl, 0);
  pc::portOut(pc::com1ModemControl, 3);
  pc::dropKeyingLinesFromSignal();
  std::vector<std::string> lines = linesOf(path);
  ASSERT_EQ(lines.size(), 5u) << fileText(path);
  EXPECT_NE(lines[3].find(" COM1 DTR=1 RTS=1"), std::string::npos) << fileText(path);
  EXPECT_NE(lines[4].find(" COM1 DTR=0 RTS=0"), std::string::npos) << fileText(path);

  // After an end signal's handler the program goes on and keys a moment: the way out
  // drops it, and the trace ends with the key up, each line once.
  pc::portOut(pc::com1ModemControl, 3);
  pc::portOut(pc::com1ModemControl, 0);
  pc::useTraceWriteCall(writeThenSignal);
  pc::flushKeyingTrace();
  pc::useTraceWriteCall(nullptr);
  lines = linesOf(path);
  ASSERT_EQ(lines.size(), 7u) << "a line written twice or lost:\n" << fileText(path);
  EXPECT_NE(lines.back().find(" COM1 DTR=0 RTS=0"), std::string::npos) << fileText(path);
  pc::closeKeyingPorts();
  EXPECT_EQ(linesOf(path).size(), 7u) << fileText(path);
  std::remove(path.c_str());
}

}  // namespace

namespace {

// After SIGTERM's handler has dropped the lines, the program runs on to its next poll point
// and then to the abort routine; a Morse element keyed on the way must not raise them again.
TEST_F(KeyingPort, NothingKeysDownOnceAnEndSignalHasCome) {
  pc::openKeyingPorts("memory", "none");
  pc::keyingTrace().clear();
  pc::portOut(pc::com1ModemControl, 3);
  ASSERT_EQ(pc::keyingTrace().back().lines, 3) << "keys down before any signal";
  pc::requestEnd(SIGTERM);
  pc::portOut(pc::com1ModemControl, 3);
  pc::portOut(pc::com1ModemControl, 1);
  pc::clearEndRequests();
  for (size_t i = 1; i < pc::keyingTrace().size(); ++i)
    EXPECT_EQ(pc::keyingTrace()[i].lines, 0) << "write " << i;
  pc::portOut(pc::com1ModemControl, 3);
  EXPECT_EQ(pc::keyingTrace().back().lines, 3) << "a fresh program keys again";
}

}  // namespace

namespace {

// The memory device made to fail as a pulled-out adapter does: the writes before the
// fault are recorded, the failing one is not and is a device fault naming the port, and
// the port keys no more until it is opened again.
struct MemoryFault {
  const char* what;
  int afterWrites;
  std::vector<uint8_t> writes;  // the last of them meets the fault
};

class MemoryKeyingFault : public KeyingPort, public ::testing::WithParamInterface<MemoryFault> {};

TEST_P(MemoryKeyingFault, FailsLikeAPulledOutAdapter) {
  const MemoryFault& c = GetParam();
  pc::openKeyingPorts("memory", "none");
  pc::keyingTrace().clear();
  pc::failMemoryKeying(c.afterWrites);
  for (size_t i = 0; i + 1 < c.writes.size(); ++i)
    ASSERT_NO_THROW(pc::portOut(pc::com1ModemControl, c.writes[i])) << c.what << ", write " << i;
  try {
    pc::portOut(pc::com1ModemControl, c.writes.back());
    FAIL() << c.what << ": no fault";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, pc::deviceFault) << c.what;
  }
  EXPECT_EQ(pc::keyingTrace().size(), size_t(c.afterWrites)) << c.what << ": recorded before the fault";
  EXPECT_EQ(pc::takeKeyingFaultText(),
            "the keying port COM1 (memory) failed: Input/output error; keying stopped")
      << c.what;
  EXPECT_THROW(pc::portOut(pc::com1ModemControl, 3), pc::DeviceError) << c.what << ": keyed again";
  EXPECT_NO_THROW(pc::portOut(pc::com1ModemControl, 0)) << c.what;
  EXPECT_EQ(pc::keyingTrace().size(), size_t(c.afterWrites)) << c.what << ": the failed port recorded";

  pc::openKeyingPorts("memory", "none");
  pc::keyingTrace().clear();
  EXPECT_NO_THROW(pc::portOut(pc::com1ModemControl, 3)) << c.what << ": a fresh opening keys";
  EXPECT_EQ(pc::keyingTrace().size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoryKeyingFault,
    ::testing::Values(MemoryFault{"the first key-down", 0, {3}},
                      MemoryFault{"a key-up mid-letter", 3, {3, 0, 3, 0}},
                      MemoryFault{"a key-down after two elements", 4, {3, 0, 3, 0, 3}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Disarmed, by a negative count or by opening the ports again, the device stays sound.
TEST_F(KeyingPort, AMemoryFaultDisarmedNeverFires) {
  for (bool byOpening : {false, true}) {
    pc::openKeyingPorts("memory", "none");
    pc::failMemoryKeying(1);
    if (byOpening)
      pc::openKeyingPorts("memory", "none");
    else
      pc::failMemoryKeying(-1);
    pc::keyingTrace().clear();
    for (int i = 0; i < 6; ++i)
      EXPECT_NO_THROW(pc::portOut(pc::com1ModemControl, uint8_t(i % 2 ? 0 : 3)))
          << (byOpening ? "opened again" : "negative count") << ", write " << i;
    EXPECT_EQ(pc::keyingTrace().size(), 6u);
  }
}

}  // namespace
