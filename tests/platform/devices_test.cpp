// The speaker, the keying ports and the printer as the headless machine records them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/headless/headless.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/keytraps.h"
#include "platform/printer.h"
#include "platform/printer_record.h"
#include "platform/settings.h"
#include "platform/speaker.h"

namespace {

void leaveTheMode() { throw pc::RestartFromStep{5}; }

class Devices : public ::testing::Test {
 protected:
  void SetUp() override { pc::useBackend(&machine); }
  void TearDown() override {
    pc::closeKeyingPorts();
    pc::platformSettings() = pc::PlatformSettings{};
    pc::useBackend(nullptr);
  }
  pc::HeadlessBackend machine;
};

TEST_F(Devices, ToneSoundsForItsTicksAndSilenceIsAPause) {
  int64_t start = machine.nowMicros();
  pc::sound(800, 18.2);
  ASSERT_EQ(machine.tones.size(), 2u);
  EXPECT_EQ(machine.tones[0].frequencyHz, 800);
  EXPECT_EQ(machine.tones[1].frequencyHz, 0);
  EXPECT_EQ(machine.tones[1].atMicros - machine.tones[0].atMicros, 1'000'000);
  pc::sound(pc::silentFrequency, 1);
  EXPECT_EQ(machine.tones.size(), 3u);  // silence: the speaker is only kept quiet
  EXPECT_EQ(machine.tones[2].frequencyHz, 0);
  EXPECT_NEAR(double(machine.nowMicros() - start), 1e6 + 1e6 / 18.2, 1.0);
  pc::beep();
  EXPECT_EQ(machine.bells, 1);
}

TEST_F(Devices, AToneEndsWhenAKeyTrapLeavesDuringIt) {
  pc::resetKeyTraps();
  pc::onKeyTrap(1, leaveTheMode);
  pc::setKeyTrap(1, pc::TrapState::on);
  machine.keyAt(0.1, pc::keyFunction(1));
  EXPECT_THROW(pc::sound(800, 18.2), pc::RestartFromStep);
  pc::resetKeyTraps();
  ASSERT_EQ(machine.tones.size(), 2u);
  EXPECT_EQ(machine.tones[0].frequencyHz, 800);
  EXPECT_EQ(machine.tones[1].frequencyHz, 0) << "the speaker sounds on after the trap";
  EXPECT_EQ(machine.tones[1].atMicros - machine.tones[0].atMicros, 100'000);
}

TEST_F(Devices, KeyingPortsRecordDtrAndRtsAndIgnoreOtherAddresses) {
  pc::openKeyingPorts("memory", "none");
  pc::keyingTrace().clear();
  pc::portOut(pc::com1ModemControl, 3);
  pc::portOut(pc::com2ModemControl, 3);  // nothing behind COM2
  pc::portOut(0x3F8, 3);                 // not a modem-control register
  pc::portOut(pc::com1ModemControl, 0);
  ASSERT_EQ(pc::keyingTrace().size(), 2u);
  EXPECT_EQ(pc::keyingTrace()[0].lines, 3);
  EXPECT_EQ(pc::keyingTrace()[1].lines, 0);
  EXPECT_EQ(pc::keyingTrace()[0].comNumber, 1);
}

TEST_F(Devices, ClosingThePortsKeysUp) {
  pc::openKeyingPorts("none", "memory");
  pc::portOut(pc::com2ModemControl, 3);
  pc::keyingTrace().clear();
  pc::closeKeyingPorts();
  ASSERT_EQ(pc::keyingTrace().size(), 1u);
  EXPECT_EQ(pc::keyingTrace()[0].lines, 0);
  EXPECT_EQ(pc::keyingTrace()[0].comNumber, 2);
}

TEST_F(Devices, TraceFileRecordsEveryEdge) {
  std::string path = std::filesystem::temp_directory_path() / ("velkora-keying-trace-" + std::to_string(getpid()) + ".txt");
  std::remove(path.c_str());
  pc::openKeyingPorts("trace:" + path, "none");
  pc::portOut(pc::com1ModemControl, 3);
  pc::portOut(pc::com1ModemControl, 0);
  pc::closeKeyingPorts();
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    EXPECT_NE(line.find("COM1"), std::string::npos) << line;
  }
  EXPECT_EQ(lines, 3);  // key up when opened, down, up
  std::remove(path.c_str());
}

TEST_F(Devices, AKeyingPortThatCannotKeyIsRefusedWithItsReason) {
  struct Case {
    std::string com1, com2, expected;
  };
  const Case cases[] = {
      {"serial:/dev/null", "none", "COM1 (serial:/dev/null): not a serial port with DTR and RTS lines"},
      {"none", "serial:/nonexistent/ttyS9", "COM2 (serial:/nonexistent/ttyS9): No such file or directory"},
      {"trace:/nonexistent/keys.txt", "none", "COM1 (trace:/nonexistent/keys.txt): No such file or directory"},
  };
  for (const Case& c : cases) {
    try {
      pc::openKeyingPorts(c.com1, c.com2);
      ADD_FAILURE() << c.com1 << " / " << c.com2 << " was accepted";
    } catch (const pc::KeyingPortError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    pc::closeKeyingPorts();
  }
}

TEST_F(Devices, PrinterSendsLinesWithControlBytesUnchanged) {
  pc::platformSettings().printer = "memory";
  pc::printedLines().clear();
  pc::printerLine("\x0e" "SKEDS");
  pc::printerLine(std::string("\x0e\x1b:", 3) + "PA0XYZ");
  ASSERT_EQ(pc::printedLines().size(), 2u);
  EXPECT_EQ(pc::printedLines()[1], std::string("\x0e\x1b:PA0XYZ"));
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A print command (lp) reports on its standard output and error; that must not land on the
// program's screen, which is this process's standard output.
TEST_F(Devices, PrintCommandGetsTheLinesAndWritesNothingOnTheScreen) {
  const std::string base = std::filesystem::temp_directory_path() /
                           ("velkora-print-command-" + std::to_string(getpid()));
  const std::string script = base + ".sh", printout = base + ".out";
  const std::string screen = base + ".screen", errors = base + ".errors";
  {
    std::ofstream s(script);
    s << "#!/bin/sh\necho 'request id is lp-1 (1 file(s))'\necho 'lp: a warning' >&2\n"
         "cat > \"$1\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  pc::platformSettings().printer = "command:" + script + " " + printout;

  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  std::FILE* screenFile = std::fopen(screen.c_str(), "w");
  std::FILE* errorFile = std::fopen(errors.c_str(), "w");
  ASSERT_TRUE(screenFile && errorFile);
  dup2(fileno(screenFile), 1);
  dup2(fileno(errorFile), 2);
  bool failed = false;
  try {
    pc::printerLine("one");
    pc::printerFinish();
  } catch (const pc::DeviceError&) {
    failed = true;
  }
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::fclose(screenFile);
  std::fclose(errorFile);

  EXPECT_FALSE(failed);
  EXPECT_EQ(fileText(printout), "one\r\n");
  EXPECT_EQ(fileText(screen), "");
  EXPECT_EQ(fileText(errors), "");
  for (const std::string& f : {script, printout, screen, errors}) std::remove(f.c_str());
}

TEST_F(Devices, PrinterFileGetsCrLfLinesAndAMissingDeviceIsADeviceFault) {
  std::string path = std::filesystem::temp_directory_path() / ("velkora-printout-" + std::to_string(getpid()) + ".txt");
  std::remove(path.c_str());
  pc::platformSettings().printer = "file:" + path;
  pc::printerLine("one");
  pc::printerLine("two");
  pc::printerFinish();
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "one\r\ntwo\r\n");
  std::remove(path.c_str());

  pc::platformSettings().printer = "device:/nonexistent/lp0";
  try {
    pc::printerLine("x");
    FAIL() << "no error";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, 25);
  }
}

// A job that did not reach the printer is a device fault, whenever it shows: at the first
// line (the command cannot be started) or at the end of the job (its exit status).
TEST_F(Devices, APrintJobThatFailsIsADeviceFault) {
  struct Case {
    const char* what;
    std::string command;
  } cases[] = {
      {"a command that exits with 1", "sh -c 'cat >/dev/null; exit 1'"},
      {"a command killed by a signal", "sh -c 'kill -KILL $$'"},
      {"a command that is not there", "/nonexistent/bin/lp -d office"},
      {"a command line that leaves a quote open", "lp -d 'office"},
  };
  for (const Case& c : cases) {
    pc::platformSettings().printer = "command:" + c.command;
    int fault = 0;
    try {
      pc::printerLine("\x0e  METEOR-SCATTER SCHEDULES");
      pc::printerLine("one sked");
      pc::printerFinish();
    } catch (const pc::DeviceError& e) {
      fault = e.number;
    }
    EXPECT_EQ(fault, pc::deviceFault) << c.what;
  }
  // The job that failed is gone: the next one is printed.
  const std::string path = std::filesystem::temp_directory_path() /
                           ("velkora-after-fault-" + std::to_string(getpid()) + ".txt");
  pc::platformSettings().printer = "command:sh -c 'cat > \"$0\"' " + path;
  pc::printerLine("two");
  pc::printerFinish();
  EXPECT_EQ(fileText(path), "two\r\n");
  std::remove(path.c_str());
}

// A printer that takes nothing: a FIFO whose reader never reads.
class StalledPrinter : public Devices {
 protected:
  void SetUp() override {
    Devices::SetUp();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pc::platformSettings().printer = "device:" + fifo;
  }
  void TearDown() override {
    if (reader >= 0) close(reader);
    std::remove(fifo.c_str());
    Devices::TearDown();
  }
  void openTheReader() { reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK); }
  // Prints lines until the printer fails; the fault's number.
  int printUntilItFails() {
    const std::string line(200, 'x');
    for (int i = 0; i < 100'000; ++i) {
      try {
        pc::printerLine(line);
      } catch (const pc::DeviceError& e) {
        return e.number;
      }
    }
    return 0;
  }
  std::string fifo = std::filesystem::temp_directory_path() /
                     ("velkora-printer-fifo-" + std::to_string(getpid()));
  int reader = -1;
};

TEST_F(StalledPrinter, ADeviceThatTakesNothingIsADeviceFaultAfterTheBound) {
  openTheReader();
  double start = machine.secondsSinceStart();
  EXPECT_EQ(printUntilItFails(), pc::deviceFault);
  double waited = machine.secondsSinceStart() - start;
  EXPECT_GE(waited, pc::printerStallSeconds);
  EXPECT_LT(waited, pc::printerStallSeconds + 0.5);
}

TEST_F(StalledPrinter, ADeviceWithNoOneBehindItIsADeviceFaultAtOnce) {
  double start = machine.secondsSinceStart();
  EXPECT_EQ(printUntilItFails(), pc::deviceFault);
  EXPECT_EQ(machine.secondsSinceStart(), start);
}

// A file printer whose path is a FIFO is a device like any other: with no one reading it,
// the job is a fault at once instead of an open that waits for a reader for ever; with a
// reader that takes nothing, a fault after the bound.
TEST_F(StalledPrinter, AFileThatIsAFifoIsADeviceFaultAndNeverHangs) {
  pc::platformSettings().printer = "file:" + fifo;
  double start = machine.secondsSinceStart();
  EXPECT_EQ(printUntilItFails(), pc::deviceFault);
  EXPECT_EQ(machine.secondsSinceStart(), start);
  openTheReader();
  start = machine.secondsSinceStart();
  EXPECT_EQ(printUntilItFails(), pc::deviceFault);
  EXPECT_GE(machine.secondsSinceStart() - start, pc::printerStallSeconds);
}

// The wait is made of poll points: a trap that leaves the mode ends it, and the job with it.
TEST_F(StalledPrinter, AKeyTrapLeavesTheWaitAndAbandonsTheJob) {
  openTheReader();
  pc::resetKeyTraps();
  pc::onKeyTrap(1, leaveTheMode);
  pc::setKeyTrap(1, pc::TrapState::on);
  machine.keyAt(machine.secondsSinceStart() + 2, pc::keyFunction(1));
  double start = machine.secondsSinceStart();
  EXPECT_THROW(printUntilItFails(), pc::RestartFromStep);
  pc::resetKeyTraps();
  EXPECT_NEAR(machine.secondsSinceStart() - start, 2, 0.1);
  // The device was let go: a new job opens it afresh, and a file printer works at once.
  const std::string path = fifo + ".txt";
  pc::platformSettings().printer = "file:" + path;
  pc::printerLine("after");
  pc::printerFinish();
  EXPECT_EQ(fileText(path), "after\r\n");
  std::remove(path.c_str());
}

}  // namespace
