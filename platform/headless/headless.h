// The test machine: a virtual clock and date, a key script, and records of what the
// program did (tones, bells, outside programs). The screen is the model itself
// (screen.h); keying and printing go to the "memory" devices (keying.h, printer.h).
//
// The key script runs in order: each entry waits for its trigger (a virtual time, or a
// text appearing on the screen) after the entry before it has been delivered; a plain
// key() also waits until the program has read the keys before it, as a typist would. When the
// script has run out, or a trigger has not come for idleLimit virtual seconds, the next
// poll throws ScriptEnded, so a scenario never hangs.
//
// The machine's monotonic clock runs with the virtual clock, counted from the machine's
// start; its wall clock is the date and time set, and runs with it unless a test steps it
// (as NTP or an operator would). For timing scenarios a test can make time
// pass where a real machine loses it: a present() that costs virtual time, a wait that
// wakes up late, work that takes time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace pc {

struct ScriptEnded {
  std::string reason;
};

struct ToneRecord {
  int64_t atMicros;    // virtual time the tone started
  double frequencyHz;  // 0 for the silence that ends a tone
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  // Sets the virtual clock, e.g. ("12-31-1996", "23:59:58"); the script's times count from it.
  void setClock(const std::string& mmddyyyy, const std::string& hhmmss);
  int64_t startMicros() const { return start_; }
  double secondsSinceStart() const { return (now_ - start_) / 1e6; }

  // Script entries.
  void keyAt(double seconds, const KeyEvent& key);  // at start + seconds (or at once if past)
  void key(const KeyEvent& key);                    // right after the entry before
  void keys(const std::string& text);               // each character, one after the other
  void keyWhenText(const std::string& text, const KeyEvent& key);
  void keysWhenText(const std::string& text, const std::string& typed);
  void setIdleLimitSeconds(double seconds) { idleLimitMicros_ = int64_t(seconds * 1e6); }
  bool scriptDone() const { return next_ >= script_.size(); }

  // What an outside program does when the program runs it (default: exit status 0).
  std::function<int(const std::vector<std::string>&)> onRunProgram;

  // Called with the model at every poll point where it changed (to look at frames).
  std::function<void(const ScreenModel&)> onPresent;

  // Records.
  std::vector<ToneRecord> tones;
  int bells = 0;
  std::vector<std::vector<std::string>> programsRun;
  int presents = 0;

  // Backend
  const char* name() const override { return "headless"; }
  void present(const ScreenModel& model) override;
  bool pollKey(KeyEvent& key) override;
  bool closed() override { return closed_; }
  int64_t nowMicros() override { return now_ + wallStepMicros_; }
  int64_t monotonicMicros() override { return now_ + monotonicShift_; }
  void pass(int64_t micros) override;
  void idle(int64_t micros) override { advance(micros); }
  void tone(double frequencyHz) override;
  void bell() override { ++bells; }
  int runProgram(const std::vector<std::string>& argv) override;

  void closeDisplay() { closed_ = true; }  // as a terminal hang-up

  // Late clocks and slow work.
  int64_t presentCostMicros = 0;             // virtual time each present() takes
  // The next `count` precise waits (pass(), the wait that ends right at a deadline) wake up
  // `micros` late.
  void overrunNextWaits(int64_t micros, int count = 1) {
    overrunMicros_ = micros;
    overrunsLeft_ = count;
  }
  void stepWallClock(int64_t micros) { wallStepMicros_ += micros; }  // the monotonic clock stays
  void spend(int64_t micros) { now_ += micros; }  // work that takes time (a slow handler)

 private:
  struct Entry {
    enum Kind { afterPrevious, atTime, whenText } kind;
    int64_t atMicros = 0;
    std::string text;
    KeyEvent key;
  };
  bool triggered(const Entry& e) const;
  void advance(int64_t micros);
  std::vector<Entry> script_;
  size_t next_ = 0;
  int64_t start_ = 0;
  int64_t now_ = 0;
  // The monotonic clock counts from the machine's start, as a real one does (the machine has
  // been up an hour when it is made), far from the wall clock's 1970: code that mixes
  // the two clocks up is off by decades in every test.
  static constexpr int64_t upAtStartMicros = 3'600'000'000;
  static constexpr int64_t unset = INT64_MIN;
  int64_t monotonicShift_ = unset;  // monotonic minus virtual time
  int64_t lastProgressMicros_ = 0;
  int64_t idleLimitMicros_ = 600'000'000;
  int64_t wallStepMicros_ = 0;
  int64_t overrunMicros_ = 0;
  int overrunsLeft_ = 0;
  bool closed_ = false;
};

}  // namespace pc
