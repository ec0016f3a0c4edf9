#include "platform/terminal/terminal_input.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <string>

#include "platform/terminal/terminal_keys.h"

namespace pc {
namespace {

// Longest sequence collected after an Esc; anything longer is not a key.
constexpr size_t maxSequenceLength = 16;
constexpr char32_t ctrlC = 0x03;
constexpr char32_t esc = 0x1B;

bool isResize(const TerminalUnit& u) { return u.kind == TerminalUnit::keyCode && u.value == KEY_RESIZE; }

}  // namespace

bool TerminalInput::nextKey(KeyEvent& key) {
  while (pending_.empty() && readUnit()) {
  }
  // Nothing more is waiting: a sequence whose rest has not come in time is what it is.
  if (pending_.empty() && inSequence_ && sequenceWindowOver()) finishSequence();
  if (pending_.empty()) return false;
  key = pending_.front();
  pending_.pop_front();
  return true;
}

void TerminalInput::deliver(const KeyEvent& key) {
  if (held_) {
    if (hooks_.dropped) hooks_.dropped();
    return;
  }
  pending_.push_back(key);
}

// Reads one unit of input; false when nothing is waiting or Ctrl+C ends the reading.
bool TerminalInput::readUnit() {
  TerminalUnit unit = hooks_.read();
  if (unit.kind == TerminalUnit::nothing) return false;
  if (inSequence_) {
    continueSequence(unit);
    return true;
  }
  if (unit.kind == TerminalUnit::keyCode) {
    if (isResize(unit)) {
      if (hooks_.resized) hooks_.resized();
    } else if (auto key = keyFromCursesCode(int(unit.value))) {
      deliver(*key);
    }
    return true;
  }
  if (unit.value == ctrlC) {
    if (hooks_.interrupted) hooks_.interrupted();
    return false;
  }
  if (unit.value == esc) {
    startSequence();
    return true;
  }
  if (auto key = keyFromCharacter(unit.value)) deliver(*key);
  return true;
}

void TerminalInput::startSequence() {
  inSequence_ = true;
  afterEsc_.clear();
  lastOfSequenceMicros_ = hooks_.monotonicMicros();
}

// A unit that came after the Esc: a character of the sequence, or a key curses decoded.
void TerminalInput::continueSequence(const TerminalUnit& unit) {
  if (unit.kind == TerminalUnit::keyCode) {
    // A key curses decoded right after the Esc: Alt with it ("\e\eOP" is Alt+F1).
    std::optional<KeyEvent> key = isResize(unit) ? std::nullopt : keyFromCursesCode(int(unit.value));
    if (afterEsc_.empty() && key) {
      inSequence_ = false;
      deliver(withAlt(*key));
      return;
    }
    finishSequence();
    if (key) deliver(*key);
    if (isResize(unit) && hooks_.resized) hooks_.resized();
    return;
  }
  afterEsc_.push_back(unit.value);
  lastOfSequenceMicros_ = hooks_.monotonicMicros();
  if (escapeSequenceComplete(afterEsc_) || afterEsc_.size() >= maxSequenceLength) finishSequence();
}

void TerminalInput::finishSequence() {
  inSequence_ = false;
  std::u32string sequence;
  sequence.swap(afterEsc_);
  for (const KeyEvent& k : keysFromEscapeSequence(sequence)) deliver(k);
}

bool TerminalInput::sequenceWindowOver() const {
  return hooks_.monotonicMicros() - lastOfSequenceMicros_ >= TerminalInput::escWindowMicros;
}

}  // namespace pc
