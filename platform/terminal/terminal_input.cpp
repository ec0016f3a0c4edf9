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
  while (pending_.empty()) {
    if (!readUnit()) return false;
  }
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
  switch (unit.kind) {
    case TerminalUnit::nothing:
      return false;
    case TerminalUnit::keyCode:
      if (isResize(unit)) {
        if (hooks_.resized) hooks_.resized();
      } else if (auto key = keyFromCursesCode(int(unit.value))) {
        deliver(*key);
      }
      return true;
    case TerminalUnit::character:
      break;
  }
  if (unit.value == ctrlC) {
    if (hooks_.interrupted) hooks_.interrupted();
    return false;
  }
  if (unit.value == esc) {
    readAfterEsc();
    return true;
  }
  if (auto key = keyFromCharacter(unit.value)) deliver(*key);
  return true;
}

// The Esc arrived and curses, having waited for the rest, did not know the sequence:
// collect what came with it and decode it here.
void TerminalInput::readAfterEsc() {
  std::u32string rest;
  while (!escapeSequenceComplete(rest) && rest.size() < maxSequenceLength) {
    TerminalUnit unit = hooks_.read();
    if (unit.kind == TerminalUnit::nothing) break;
    if (unit.kind == TerminalUnit::keyCode) {
      // A key curses decoded right after the Esc: Alt with it ("\e\eOP" is Alt+F1).
      std::optional<KeyEvent> key = isResize(unit) ? std::nullopt : keyFromCursesCode(int(unit.value));
      if (rest.empty() && key) {
        deliver(withAlt(*key));
        return;
      }
      for (const KeyEvent& k : keysFromEscapeSequence(rest)) deliver(k);
      if (key) deliver(*key);
      if (isResize(unit) && hooks_.resized) hooks_.resized();
      return;
    }
    rest.push_back(unit.value);
  }
  for (const KeyEvent& k : keysFromEscapeSequence(rest)) deliver(k);
}

}  // namespace pc
