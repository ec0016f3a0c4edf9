// What the terminal sends, turned into the PC's key events: the units curses reads (a
// character, or a key code it decoded) are decoded with terminal_keys.h, an Esc with the
// characters after it as one key.
//
// No read ever waits: keys are polled inside the Morse keying's delays, and a wait there
// would hold the transmitter's key down. curses hands over an Esc at once (it waits for
// nothing after it), so a sequence may come in pieces across polls, as it does over ssh or
// tmux. A sequence that has begun is kept here across polls, with the time its last
// character came; it is decoded when it is whole, and what has come of it is decoded as it
// stands once escWindowMicros have passed without a further character (a lone Esc is then
// an Esc). A piece that is waiting is always read before the window is looked at, so a
// sequence split across polls is never taken for an Esc (which would end the program).
//
// Ctrl+C ends the program (the terminal runs raw, so it is a character, never SIGINT). A
// resize is reported so the screen can be drawn again. While the PC's screen cannot be seen
// (the terminal is too small for it) the keys are held back: each key typed then is
// dropped with a bell, so that nothing acts on keys typed blind, and the program goes on
// with what is typed once the screen is there again. Ctrl+C still ends it.
//
// The reads and reactions are given as functions, so the decoding runs without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/keys.h"

namespace pc {

// One read of the terminal (wget_wch): nothing waiting, a character, or a key code.
struct TerminalUnit {
  enum Kind { nothing, character, keyCode } kind = nothing;
  char32_t value = 0;
};

struct TerminalInputHooks {
  std::function<TerminalUnit()> read;  // the next unit, never waiting; `nothing` when none is
  std::function<int64_t()> monotonicMicros;  // a clock that never jumps
  std::function<void()> resized;       // the terminal changed its size
  std::function<void()> interrupted;   // Ctrl+C
  std::function<void()> dropped;       // a key typed while the keys are held
};

class TerminalInput {
 public:
  // How long after a character of a sequence the rest may still come.
  static constexpr int64_t escWindowMicros = 25'000;

  explicit TerminalInput(TerminalInputHooks hooks) : hooks_(std::move(hooks)) {}

  // The next key that has arrived; false when none is waiting (and after Ctrl+C). Reads
  // only what is waiting, never waits.
  bool nextKey(KeyEvent& key);

  // True while an Esc has come and what follows it is not known yet.
  bool sequencePending() const { return inSequence_; }

  void holdKeys(bool held) { held_ = held; }
  bool keysHeld() const { return held_; }

 private:
  bool readUnit();
  void startSequence();
  void continueSequence(const TerminalUnit& unit);
  void finishSequence();
  bool sequenceWindowOver() const;
  void deliver(const KeyEvent& key);

  TerminalInputHooks hooks_;
  std::deque<KeyEvent> pending_;
  bool held_ = false;
  // The sequence begun by an Esc: the characters after the Esc so far, and when the last
  // of them (or the Esc) was read.
  bool inSequence_ = false;
  std::u32string afterEsc_;
  int64_t lastOfSequenceMicros_ = 0;
};

}  // namespace pc
