// Runs program code on the headless machine: a fresh station folder as the current
// directory, a virtual clock, a key script, keying and printing into memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame/globals.h"
#include "platform/control.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"

// The 13 items of a station record, as written one per line.
struct StationRecord {
  std::string item1 = "0";
  std::string locator = "JO22AB";
  std::string longitude = "4.5";
  std::string latitude = "52.0";
  std::string call = "PA0XYZ";
  std::string cwId = "PA0XYZ";
  std::string period = "2.5";
  std::string msgSpeed = "1000";
  std::string calibration = "10.5";
  std::string comNumber = "1";
  std::string screenType = "TEXT";
  std::string idSpeed = "60";
  std::string logSwitch = "ON";

  std::string text() const;  // the file, CR LF line ends
};

// How a run of program code ended.
enum class Ending { returned, ended, restarted, scriptEnded, deviceError };

class Scenario {
 public:
  Scenario();
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  pc::HeadlessBackend machine;

  void writeFile(const std::string& name, const std::string& bytes);
  std::string readFile(const std::string& name) const;
  bool fileExists(const std::string& name) const;
  void writeStation(const StationRecord& record = {}) { writeFile("setup.par", record.text()); }

  // The whole program from start-up step 1; the exit code, or -1 when the script ran out.
  int runVelkora();
  // A piece of program code; how it ended.
  Ending run(const std::function<void()>& code);

  int exitCode = 0;          // of an EndProgram
  int restartStep = 0;       // of a RestartFromStep
  int deviceError = 0;       // of a DeviceError
  std::string scriptEndReason;

  // Reading the screen.
  static std::string text(int row, int col, int length) { return pc::textAt(row, col, length); }
  static const pc::Cell& cell(int row, int col) { return pc::screenModel().cell(row, col); }
  // The text at (row, col) with every cell of it in colour fg on bg ("" when it matches).
  static std::string checkText(int row, int col, const std::string& expected, int fg, int bg);
  static std::string screenDump();

 private:
  std::filesystem::path previousDir_;
  std::filesystem::path dir_;
};

// gtest assertion: EXPECT_SCREEN_TEXT(row, col, "text", fg, bg)
#define EXPECT_SCREEN_TEXT(row, col, expected, fg, bg)                                   \
  EXPECT_EQ(Scenario::checkText(row, col, expected, fg, bg), "")                         \
      << "at row " << (row) << ", column " << (col) << "; screen:\n"                     \
      << Scenario::screenDump()
