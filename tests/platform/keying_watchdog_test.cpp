// The keying watchdog: a keying thread that stops in the middle of an element, with the key
// down, has the key put up by the watchdog and a report left for the operator; keying does
// not go on afterwards. The waits run on the real clock, as the watchdog does, but only the
// outcome is checked, within a generous limit, never how long it took.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/headless/headless.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"

namespace {

// A serial device whose lines are known from both threads.
std::atomic<int> serialLines{0};
int watchedModemLines(int, unsigned long request, int* bits) {
  if (request == TIOCMGET) *bits = serialLines.load();
  if (request == TIOCMSET) serialLines.store(*bits);
  if (request == TIOCMBIS) serialLines.fetch_or(*bits);
  if (request == TIOCMBIC) serialLines.fetch_and(~*bits);
  return 0;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string lastLine(const std::string& path) {
  std::string text = fileText(path);
  if (text.empty()) return "";
  size_t end = text.size() - 1;
  size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

struct Stall {
  const char* what;
  bool serial;            // a serial device, else a trace file
  int64_t longestMicros;  // setLongestKeyDownMicros; 0 is off
  int holdMillis;         // how long the keying thread stands with the key down
  bool ended;             // the watchdog ends it
};

class KeyingWatchdog : public ::testing::TestWithParam<Stall> {
 protected:
  void SetUp() override {
    pc::useBackend(&machine);
    serialLines = 0;
    trace = std::filesystem::temp_directory_path() / ("velkora-watchdog-" + std::to_string(getpid()));
    std::remove(trace.c_str());
    pty = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty, 0);
    ASSERT_EQ(grantpt(pty), 0);
    ASSERT_EQ(unlockpt(pty), 0);
  }
  void TearDown() override {
    pc::closeKeyingPorts();
    pc::useModemLineCall(nullptr);
    pc::setLongestKeyDownMicros(30'000'000);
    pc::takeKeyingFaultText();
    pc::useBackend(nullptr);
    close(pty);
    std::remove(trace.c_str());
  }
  bool keyIsDown(bool serial) {
    return serial ? (serialLines.load() & (TIOCM_DTR | TIOCM_RTS)) != 0
                  : lastLine(trace).find("DTR=1 RTS=1") != std::string::npos;
  }
  pc::HeadlessBackend machine;
  std::string trace;
  int pty = -1;
};

TEST_P(KeyingWatchdog, EndsAKeyDownThatLastsTooLong) {
  const Stall& c = GetParam();
  pc::useModemLineCall(watchedModemLines);
  pc::openKeyingPorts(c.serial ? std::string("serial:") + ptsname(pty) : "trace:" + trace, "none");
  pc::setLongestKeyDownMicros(c.longestMicros);

  std::promise<void> goOn;
  std::atomic<bool> keyedDown{false};
  std::string report;
  bool keyedAgain = false;
  std::thread keying([&] {
    pc::portOut(pc::com1ModemControl, 3);
    // A trace's key-down is in memory only: written out now, so the file shows it.
    if (!c.serial) pc::flushKeyingTrace();
    keyedDown = true;
    goOn.get_future().wait();  // the thread stops in the middle of its element
    report = pc::takeKeyingFaultText();
    try {
      pc::portOut(pc::com1ModemControl, 0);
      pc::portOut(pc::com1ModemControl, 3);
      keyedAgain = true;
      pc::portOut(pc::com1ModemControl, 0);
    } catch (const pc::DeviceError& e) {
      EXPECT_EQ(e.number, pc::deviceFault) << c.what;
    }
  });
  while (!keyedDown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(keyIsDown(c.serial)) << c.what << ": the key never went down";
  if (c.ended) {
    // Generous: the watchdog acts within a tick of the limit and its margin.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (keyIsDown(c.serial) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMillis));
  }
  bool downAtRelease = keyIsDown(c.serial);
  goOn.set_value();
  keying.join();

  if (c.ended) {
    EXPECT_FALSE(downAtRelease) << c.what << ": the watchdog left the key down";
    EXPECT_NE(report.find("the keying port COM1 ("), std::string::npos) << report;
    EXPECT_NE(report.find("the watchdog put the key up; keying stopped"), std::string::npos) << report;
    EXPECT_FALSE(keyedAgain) << c.what << ": keying went on after the watchdog";
    EXPECT_FALSE(keyIsDown(c.serial)) << c.what;
  } else {
    EXPECT_TRUE(downAtRelease) << c.what << ": a key-down within its limit was ended";
    EXPECT_EQ(report, "") << c.what;
    EXPECT_TRUE(keyedAgain) << c.what;
  }
  if (!c.serial) {
    pc::closeKeyingPorts();
    EXPECT_NE(lastLine(trace).find(" COM1 DTR=0 RTS=0"), std::string::npos) << fileText(trace);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyingWatchdog,
    ::testing::Values(Stall{"a serial port stalled past its limit", true, 100'000, 0, true},
                      Stall{"a trace stalled past its limit", false, 100'000, 0, true},
                      Stall{"a serial key-down within its limit", true, 20'000'000, 300, false},
                      Stall{"a serial port with the watchdog off", true, 0, 900, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
