// What closing the window does: it ends the program as Esc does, through the abort routine.
//
// The close is turned into an Esc (in the lock state of the moment), which the Escape traps
// take where they are on; the display counts as gone only once the abort routine has begun,
// so its farewell ends at once instead of waiting for a key nobody can press. Where no
// Escape trap took the Esc (a mode that leaves Esc to its own loop, the error handler's
// wait), the close asks for the end as a hang-up does (signals.h), and the abort routine
// runs from there.
#pragma once

namespace pc {

class WindowClose {
 public:
  enum class Verdict {
    running,     // no close, or its Esc still has its chance
    askEnd,      // no trap took the Esc: ask for the end as a hang-up
    displayGone  // the abort routine has begun: nothing is shown any more
  };

  void requested() { closed_ = true; }
  bool requestedOnce() const { return closed_; }
  // The Esc to deliver, once.
  bool escDue() const { return closed_ && !escDelivered_; }
  void escDelivered() { escDelivered_ = true; }

  // Asked at every poll point, after the keys were taken and before the traps run.
  Verdict verdict(bool abortBegun);

 private:
  bool closed_ = false;
  bool escDelivered_ = false;
  bool trapsHadTheirChance_ = false;
};

}  // namespace pc
