// A whole contact on the headless machine: a station folder with setup.par and an empty
// MS_SKED, COM1 keying into memory (COM2 keys nothing), the virtual clock set, and the key
// script that takes the operator from the menu through the parameter screen into the
// transmit mode. Afterwards: the keyed stretches of the trace on the clock, and ms_log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/keys.h"
#include "scenario.h"

namespace contact {

// "hh:mm:ss" as seconds since midnight.
inline double secondsOfDay(const std::string& hhmmss) {
  return std::stoi(hhmmss.substr(0, 2)) * 3600.0 + std::stoi(hhmmss.substr(3, 2)) * 60.0 +
         std::stoi(hhmmss.substr(6, 2));
}

inline std::string clockText(double secondsOfDay) {
  int s = int(secondsOfDay);
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", s / 3600 % 24, s / 60 % 60, s % 60,
                int((secondsOfDay - s) * 1000));
  return text;
}

// One stretch of keying: from its first key-down to its last key-up, in seconds since
// midnight on the program's clock.
struct Stretch {
  double downAt = 0;
  double upAt = 0;
  int keyDowns = 0;
};

inline std::string describe(const std::vector<Stretch>& stretches) {
  std::string out;
  for (const Stretch& s : stretches)
    out += "  " + clockText(s.downAt) + " - " + clockText(s.upAt) + " (" +
           std::to_string(s.keyDowns) + " key-downs)\n";
  return out;
}

class ContactScenario {
 public:
  // The station record, and the date and time the machine's clock starts at.
  explicit ContactScenario(const StationRecord& station = {},
                           const std::string& mmddyyyy = "03-15-1997",
                           const std::string& hhmmss = "11:59:50") {
    s.writeStation(station);
    s.writeFile("MS_SKED", "");
    s.machine.setClock(mmddyyyy, hhmmss);
    s.machine.setIdleLimitSeconds(3600);  // a contact waits long for its next key
    startSeconds_ = secondsOfDay(hhmmss);
    pc::openKeyingPorts("memory", "none");
    pc::keyingTrace().clear();
  }

  Scenario s;

  // The virtual seconds since the start at which the clock shows `hhmmss` (today).
  double at(const std::string& hhmmss) const { return secondsOfDay(hhmmss) - startSeconds_; }

  // C on the menu, then on the parameter screen the keys of `parameterKeys` (Enter on the
  // first field shown accepts the values as they are).
  void openTransmitMode(const std::vector<pc::KeyEvent>& parameterKeys = {pc::keyEnter()}) {
    s.machine.keyWhenText("welcome to", pc::keyChar('c'));
    bool first = true;
    for (const pc::KeyEvent& k : parameterKeys) {
      if (first)
        s.machine.keyWhenText("MS CW STARTING PARAMETER SET-UP", k);
      else
        s.machine.key(k);
      first = false;
    }
  }
  // The parameter keys that set a sked start (and a stop time) before accepting.
  static std::vector<pc::KeyEvent> withTimes(const std::string& skedDigits,
                                             const std::string& qrtDigits = "",
                                             bool manual = false) {
    std::vector<pc::KeyEvent> keys;
    const pc::KeyEvent up = pc::keyExtended(pc::scan::up), down = pc::keyExtended(pc::scan::down),
                       left = pc::keyExtended(pc::scan::left),
                       right = pc::keyExtended(pc::scan::right), enter = pc::keyEnter();
    if (manual) keys.insert(keys.end(), {right, enter, left});  // auto sequencer OFF
    if (!skedDigits.empty()) {
      keys.insert(keys.end(), {up, enter});
      for (char c : skedDigits) keys.push_back(pc::keyChar(c));
      keys.push_back(down);
    }
    if (!qrtDigits.empty()) {
      keys.insert(keys.end(), {up, right, enter});
      for (char c : qrtDigits) keys.push_back(pc::keyChar(c));
      keys.insert(keys.end(), {down, left});
    }
    keys.push_back(enter);
    return keys;
  }

  // The answer to "DO I START? (Y/*)".
  void answerStart(char answer) {
    s.machine.keyWhenText("DO I START? (Y/*)", pc::keyChar(answer));
  }
  // The first message: CQ (F6), as soon as the selection asks for one.
  void selectCq() { s.machine.keyWhenText("SELECT FIRST MESSAGE!!!", pc::keyFunction(6)); }

  void keyAtClock(const std::string& hhmmss, const pc::KeyEvent& key) {
    s.machine.keyAt(at(hhmmss), key);
  }
  void escAtClock(const std::string& hhmmss) { keyAtClock(hhmmss, pc::keyEsc()); }

  // Runs the program; its exit code, -1 when the script ran out.
  int run() { return s.runVelkora(); }

  // The stretches of keying on COM1: a key-up followed by more than `gapSeconds` without a
  // key-down ends a stretch (a transmit period's opening pulse and identification belong
  // to it).
  std::vector<Stretch> stretches(double gapSeconds = 2.0) const {
    std::vector<Stretch> out;
    bool down = false;
    for (const pc::KeyingEvent& e : pc::keyingTrace()) {
      if (e.comNumber != 1) continue;
      double t = double(e.atMicros % (86400LL * 1'000'000)) / 1e6;
      bool nowDown = e.lines != 0;
      if (nowDown && !down) {
        if (out.empty() || t - out.back().upAt > gapSeconds) out.push_back({t, t, 0});
        ++out.back().keyDowns;
      }
      if (!nowDown && down && !out.empty()) out.back().upAt = t;
      down = nowDown;
    }
    return out;
  }
  bool keyLeftDown() const {
    for (auto it = pc::keyingTrace().rbegin(); it != pc::keyingTrace().rend(); ++it)
      if (it->comNumber == 1) return it->lines != 0;
    return false;
  }

  std::string log() const { return s.readFile("ms_log"); }

 private:
  double startSeconds_ = 0;
};

// The ways out of a transmit period that the contact tests walk, each a script of keys from
// the start of the period on, and what may be set before the run.
inline void escMidPeriod(ContactScenario& c) { c.escAtClock("12:01:00"); }
inline void ctrlRMidPeriodThenQuit(ContactScenario& c) {
  c.keyAtClock("12:01:00", pc::keyCtrl('r'));
  c.s.machine.keyWhenText("welcome to", pc::keyChar('q'));
}
// Typed during the identification, read when it ends.
inline void eDuringTheIdentification(ContactScenario& c) { c.keyAtClock("12:00:01", pc::keyChar('e')); }
inline void escLongAfterTheStopTime(ContactScenario& c) { c.escAtClock("12:20:00"); }
inline void f8MidPeriodThenEscInTheReceivePeriod(ContactScenario& c) {
  c.keyAtClock("12:01:00", pc::keyFunction(8));
  c.escAtClock("12:02:00");
}
// F8 writes the period's record into an ms_log that cannot be written: the error handler
// shows its text and waits for a key, then starts the program again; Q ends it.
inline void f8IntoTheErrorHandlerThenQuit(ContactScenario& c) {
  c.keyAtClock("12:01:00", pc::keyFunction(8));
  c.keyAtClock("12:01:10", pc::keyChar(' '));
  c.s.machine.keyWhenText("welcome to", pc::keyChar('q'));
}
inline void logIsAFolder(ContactScenario&) { std::filesystem::create_directory("ms_log"); }
inline void nothingMore(ContactScenario&) {}

}  // namespace contact
