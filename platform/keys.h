// Keys in the old PC's form. A key read gives one character, or for an extended key
// (function keys, arrows, Insert, ...) a zero character followed by the scan code.
// Every key also carries its scan code and the BIOS shift-state byte, which the key traps
// compare (shift 0x01/0x02, Ctrl 0x04, Alt 0x08, Num Lock 0x20, Caps Lock 0x40).
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct KeyEvent {
  std::string code;    // "" for none; one byte; or "\0" followed by the scan code
  uint8_t scan = 0;    // BIOS scan code (0 where unknown)
  uint8_t shift = 0;   // BIOS shift-state byte at the time of the key
};

namespace scan {
inline constexpr uint8_t esc = 1;
inline constexpr uint8_t r = 19;
inline constexpr uint8_t t = 20;
inline constexpr uint8_t enter = 28;
inline constexpr uint8_t backspace = 14;
inline constexpr uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t home = 71;
inline constexpr uint8_t up = 72;
inline constexpr uint8_t pgUp = 73;
inline constexpr uint8_t left = 75;
inline constexpr uint8_t right = 77;
inline constexpr uint8_t end = 79;
inline constexpr uint8_t down = 80;
inline constexpr uint8_t pgDn = 81;
inline constexpr uint8_t insert = 82;
inline constexpr uint8_t del = 83;
}  // namespace scan

namespace shiftState {
inline constexpr uint8_t rightShift = 0x01;
inline constexpr uint8_t leftShift = 0x02;
inline constexpr uint8_t ctrl = 0x04;
inline constexpr uint8_t alt = 0x08;
inline constexpr uint8_t numLock = 0x20;
inline constexpr uint8_t capsLock = 0x40;
}  // namespace shiftState

// Builders for the key events a back end or a test script produces.
KeyEvent keyChar(char c, uint8_t shift = 0);          // a plain character key
KeyEvent keyExtended(uint8_t scanCode, uint8_t shift = 0);  // zero byte + scan code
KeyEvent keyFunction(int n, uint8_t shift = 0);       // F1..F10
KeyEvent keyEsc(uint8_t lockState = 0);
KeyEvent keyEnter();
KeyEvent keyBackspace();
KeyEvent keyCtrl(char letter, uint8_t lockState = 0);  // Ctrl+A..Ctrl+Z

// The extended-key code as the program compares it: "\0" + scan code.
std::string extendedCode(uint8_t scanCode);

}  // namespace pc
