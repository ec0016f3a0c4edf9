// The speaker, the keying ports and the printer as the headless machine records them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/headless/headless.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/printer.h"
#include "platform/printer_record.h"
#include "platform/settings.h"
#include "platform/speaker.h"

namespace {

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

TEST_F(Devices, PrinterSendsLinesWithControlBytesUnchanged) {
  pc::platformSettings().printer = "memory";
  pc::printedLines().clear();
  pc::printerLine("\x0e" "SKEDS");
  pc::printerLine(std::string("\x0e\x1b:", 3) + "PA0XYZ");
  ASSERT_EQ(pc::printedLines().size(), 2u);
  EXPECT_EQ(pc::printedLines()[1], std::string("\x0e\x1b:PA0XYZ"));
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

}  // namespace
