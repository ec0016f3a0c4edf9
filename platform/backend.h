// A back end realises the PC for the program: it renders the screen model, delivers keys,
// keeps time, sounds tones and hands the screen to outside programs. Back ends are chosen
// by name from a small table (backends.h); only main() and the tests choose one.
//
// Who calls what: the platform procedures (screen.h, keyboard.h, delay.h, ...) call the
// back end in force; subsystems never see it. All times are microseconds: the wall clock
// counts from 1970-01-01 00:00 UTC and gives the time of day, the monotonic clock times the
// delays (both a virtual clock in the headless back end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/screen.h"

namespace pc {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;

  // Shows the model. Called at poll points when the model changed.
  virtual void present(const ScreenModel& model) = 0;
  // Takes one key that has arrived, without waiting; false when there is none.
  virtual bool pollKey(KeyEvent& key) = 0;
  // True once the display has gone away (terminal hang-up, window closed).
  virtual bool closed() = 0;

  // The wall clock: microseconds since 1970-01-01 00:00 UTC, for the time of day only.
  virtual int64_t nowMicros() = 0;
  // A clock that never jumps (not set by NTP or by hand), for delays and deadlines;
  // microseconds from an arbitrary start.
  virtual int64_t monotonicMicros() = 0;
  // Lets up to `micros` pass on the monotonic clock: a real back end sleeps (and spins the
  // last stretch so a deadline is met within microseconds); the headless back end advances
  // its clock. The delays call it for the last stretch before a deadline only.
  virtual void pass(int64_t micros) = 0;
  // Lets up to `micros` pass while the program waits for nothing in particular (a menu
  // polling for a key): a real back end sleeps without spinning, as no deadline is at stake.
  virtual void idle(int64_t micros) { pass(micros); }

  // Starts a tone (silence for 0 Hz); it sounds until the next call.
  virtual void tone(double frequencyHz) = 0;
  virtual void bell() = 0;

  // Hands the display to an outside program and waits for it. Returns the status as a
  // shell reports it (child_process.h): the exit status, 127 when the program is not
  // found, 126 when it cannot be run, 128 plus the signal that ended it.
  virtual int runProgram(const std::vector<std::string>& argv) = 0;
};

Backend& backend();
void useBackend(Backend* backend);

// A poll point: takes the keys that have arrived (offering each to the key traps first),
// renders the model when it changed, ends the program when the display has gone, and
// runs the handlers of fired traps. While Morse is keyed the rendering is left to the
// delays, which do it where it cannot hold up an edge (poll_state.h).
void pollPoint();

}  // namespace pc
