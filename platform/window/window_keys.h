// Translation of SDL's keyboard events into the PC's key events (keys.h). Pure functions.
//
// Characters come from SDL's text input (the keyboard layout and dead keys are the desktop's);
// the key-down events give the keys that type no character: Esc, Enter, Backspace, Tab, the
// function keys, the cursor block, the keypad without Num Lock, and Ctrl or Alt with a key.
// Every key carries the BIOS shift byte with the real Num Lock and Caps Lock state, which the
// Escape traps compare.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace pc {

// The BIOS shift-state byte of SDL's modifier state.
uint8_t shiftByteOf(uint16_t sdlModifiers);

// The key a key-down event stands for; std::nullopt when the key types a character (its
// text input event follows) or has no PC key (the modifiers themselves, the lock keys).
std::optional<KeyEvent> keyFromKeyDown(SDL_Keycode key, uint16_t sdlModifiers);

// The keys of a text input event (UTF-8): one per character; characters beyond ASCII become
// their code page 437 byte, characters the code page lacks are left out.
std::vector<KeyEvent> keysFromText(std::string_view utf8, uint16_t sdlModifiers);

// Ctrl+C: in the window as in the terminal, it asks the program to end.
bool isEndKey(SDL_Keycode key, uint16_t sdlModifiers);

}  // namespace pc
