// Translation of what a terminal sends into the PC's key events (keys.h).
//
// The terminal back end reads with ncurses: decoded keys arrive as key codes (KEY_F(1),
// KEY_UP, ...), everything else as characters. Sequences ncurses does not know (keys with
// Ctrl, Alt or Shift held, the console's function keys) arrive as an Esc followed by their
// characters; they are collected and decoded here. All functions are pure.
//
// A terminal cannot tell Num Lock or Caps Lock, so those shift bits stay 0; Shift, Ctrl and
// Alt are set where the key itself shows them (an upper-case letter, a control character,
// a modifier parameter in a sequence).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace pc {

// A key that ncurses decoded (wget_wch returned KEY_CODE_YES). std::nullopt for codes
// without a PC key (mouse, resize, unknown).
std::optional<KeyEvent> keyFromCursesCode(int keyCode);

// A character from the terminal (wget_wch returned OK). Control characters are Ctrl+letter
// (Backspace, Tab, Enter and Esc excepted); characters beyond ASCII become their CP437 byte.
std::optional<KeyEvent> keyFromCharacter(char32_t character);

// True when the characters that followed an Esc form a whole sequence (or a whole
// Alt+key), so that reading further would take the next key's characters.
bool escapeSequenceComplete(std::u32string_view afterEsc);

// The keys an Esc followed by these characters stands for: a lone Esc, an Alt+key,
// a function or cursor key with modifiers, or several keys when Escs follow each other.
// An unknown sequence gives no key at all rather than stray characters.
std::vector<KeyEvent> keysFromEscapeSequence(std::u32string_view afterEsc);

// The same key with Alt held, as the PC reports it (Alt+F1 is 104, Alt+letter a zero byte
// and the letter's scan code); for a key that ncurses decoded right after an Esc.
KeyEvent withAlt(const KeyEvent& key);

}  // namespace pc
