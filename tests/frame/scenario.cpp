/*
 * Gives a test its own station: an empty temporary folder as current directory, keying ports and
 * printer in memory, the headless machine as backend and fresh globals. The test then sets files,
 * keys and globals, runs program code, and reads the outcome from the returned ending, the files
 * and the screen. Exceptions that end or restart the program are turned into values on the way.
 * Folder, backend and globals belong to the whole process, so scenarios must follow one another
 * and never overlap.
 */
#include "scenario.h"

#include <fstream>
#include <random>
#include <sstream>

#include "frame/mode_entries.h"
#include "frame/run_log.h"
#include "frame/startup.h"
#include "platform/clock.h"
#include "platform/delay.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/keytraps.h"
#include "platform/printer_record.h"
#include "platform/settings.h"

// An item is known only by its position, so the order is fixed and an empty item still takes a
// line.
std::string StationRecord::text() const {
  std::string out;
  for (const std::string* item : {&item1, &locator, &longitude, &latitude, &call, &cwId, &period,
                                  &msgSpeed, &calibration, &comNumber, &screenType, &idSpeed,
                                  &logSwitch})
    out += *item + "\r\n";
  return out;
}

Scenario::Scenario() {
  previousDir_ = std::filesystem::current_path();
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() /
         ("velkora-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);

  pc::PlatformSettings settings;
  settings.com1 = "memory";
  settings.com2 = "memory";
  settings.printer = "memory";
  settings.editor = "ted";
  pc::platformSettings() = settings;
  pc::setCountRate(pc::defaultCountRate);
  pc::useBackend(&machine);
  pc::resetClockOffset();
  pc::openKeyingPorts(settings.com1, settings.com2);
  // Cleared after the ports are opened, so that the trace holds only what the test causes.
  pc::keyingTrace().clear();
  pc::printedLines().clear();
  pc::resetKeyTraps();
  pc::clearKeyQueue();
  pc::screenMode(pc::ScreenMode::text80);
  g = Globals{};
  installModeEntries();
}

Scenario::~Scenario() {
  pc::closeKeyingPorts();
  // The machine is a member and is about to be destroyed, so the platform must let go of it first.
  pc::useBackend(nullptr);
  // The folder is left before it is removed, as some systems refuse to delete the current
  // directory.
  std::filesystem::current_path(previousDir_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void Scenario::writeFile(const std::string& name, const std::string& bytes) {
  // Binary mode keeps "\r\n" as given, and the temporary stream closes the file before the
  // function returns.
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

std::string Scenario::readFile(const std::string& name) const {
  // A file that cannot be opened reads as an empty string; fileExists tells the two cases apart.
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Scenario::fileExists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

int Scenario::runVelkora() {
  try {
    // Without the leading :: this would call itself.
    return exitCode = ::runVelkora();
  } catch (const pc::ScriptEnded& e) {
    scriptEndReason = e.reason;
    return -1;
  }
}

// Only the detail belonging to the ending is stored; the other fields keep their earlier values.
// Any other exception passes through to the test.
Ending Scenario::run(const std::function<void()>& code) {
  try {
    code();
    return Ending::returned;
  } catch (const pc::EndProgram& e) {
    exitCode = e.code;
    return Ending::ended;
  } catch (const pc::RestartFromStep& r) {
    restartStep = r.step;
    return Ending::restarted;
  } catch (const pc::DeviceError& e) {
    deviceError = e.number;
    return Ending::deviceError;
  } catch (const pc::ScriptEnded& e) {
    scriptEndReason = e.reason;
    return Ending::scriptEnded;
  }
}

// An empty result means a match; otherwise the first difference is described, text before colour.
std::string Scenario::checkText(int row, int col, const std::string& expected, int fg, int bg) {
  std::string found = pc::textAt(row, col, int(expected.size()));
  if (found != expected) return "text \"" + found + "\" instead of \"" + expected + "\"";
  for (int i = 0; i < int(expected.size()); ++i) {
    const pc::Cell& c = cell(row, col + i);
    int shownFg = c.fg + (c.blink ? 16 : 0);
    if (shownFg != fg || c.bg != bg)
      return "colour " + std::to_string(shownFg) + " on " + std::to_string(c.bg) +
             " at column " + std::to_string(col + i) + " instead of " + std::to_string(fg) +
             " on " + std::to_string(bg);
  }
  return "";
}

std::string Scenario::screenDump() {
  std::string out;
  for (int row = 1; row <= pc::textRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label + pc::rowText(row) + "|\n";
  }
  return out;
}
