/*
 * Builds key events whose character code, scan code and shift byte agree, so that the key traps
 * can match on these fields.
 */
#include "platform/keys.h"

#include <cctype>

namespace pc {

namespace {

// Scan codes of the US keyboard for the letters, so the traps can compare Ctrl+R and Ctrl+T.
constexpr uint8_t letterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr uint8_t digitScan[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Both cases of a letter share one scan code ('r' and 'R' give 19); punctuation gives 0.
uint8_t scanForChar(char c) {
  // isalpha and isdigit are undefined for a negative char.
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return letterScan[std::toupper(u) - 'A'];
  if (std::isdigit(u)) return digitScan[u - '0'];
  switch (c) {
    case 13: return scan::enter;
    case 8: return scan::backspace;
    case 27: return scan::esc;
    case ' ': return 57;
    default: return 0;
  }
}

}  // namespace

// The literal "\0" alone would convert to an empty string, hence the counted constructor.
std::string extendedCode(uint8_t scanCode) { return std::string(1, '\0') + char(scanCode); }

KeyEvent keyChar(char c, uint8_t shift) { return {std::string(1, c), scanForChar(c), shift}; }

KeyEvent keyExtended(uint8_t scanCode, uint8_t shift) {
  return {extendedCode(scanCode), scanCode, shift};
}

KeyEvent keyFunction(int n, uint8_t shift) { return keyExtended(uint8_t(scan::f1 + n - 1), shift); }

KeyEvent keyEsc(uint8_t lockState) { return {"\x1b", scan::esc, lockState}; }
KeyEvent keyEnter() { return {"\r", scan::enter, 0}; }
KeyEvent keyBackspace() { return {"\b", scan::backspace, 0}; }

KeyEvent keyCtrl(char letter, uint8_t lockState) {
  // The letter must be A to Z in either case, as it indexes letterScan directly. Ctrl+R has index
  // 17, so code 18 and scan 19.
  int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  return {std::string(1, char(index + 1)), letterScan[index], uint8_t(shiftState::ctrl | lockState)};
}

}  // namespace pc
