// What the terminal sends, turned into the PC's key events: the units curses reads (a
// character, or a key code it decoded) are decoded with terminal_keys.h, an Esc with the
// characters after it as one key.
//
// Ctrl+C ends the program (the terminal runs raw, so it is a character, never SIGINT). A
// resize is reported so the screen can be drawn again. While the PC's screen cannot be seen
// (the terminal is too small for it) the keys are held back: each key typed then is
// dropped with a bell, so that nothing acts on keys typed blind, and the program goes on
// with what is typed once the screen is there again. Ctrl+C still ends it.
//
// The reads and reactions are given as functions, so the decoding runs without a terminal.
#pragma once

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
  std::function<TerminalUnit()> read;  // the next unit; `nothing` when none is waiting
  std::function<void()> resized;       // the terminal changed its size
  std::function<void()> interrupted;   // Ctrl+C
  std::function<void()> dropped;       // a key typed while the keys are held
};

class TerminalInput {
 public:
  explicit TerminalInput(TerminalInputHooks hooks) : hooks_(std::move(hooks)) {}

  // The next key that has arrived; false when none is waiting (and after Ctrl+C).
  bool nextKey(KeyEvent& key);

  void holdKeys(bool held) { held_ = held; }
  bool keysHeld() const { return held_; }

 private:
  bool readUnit();
  void readAfterEsc();
  void deliver(const KeyEvent& key);

  TerminalInputHooks hooks_;
  std::deque<KeyEvent> pending_;
  bool held_ = false;
};

}  // namespace pc
