/*
 * Turns curses key codes, single characters and the characters after an Esc into KeyEvents: code
 * bytes, scan code and shift bits. keysFromEscapeSequence() hands its text to parseAfterEsc(),
 * which picks csiKey(), ss3Key() or altCharacter() by the first character and calls itself after a
 * further Esc. Named keys are looked up as a ScanSet and pass through extendedKey(), while plain
 * characters go through keyFromCharacter() and the charKeys table. No state is kept between calls,
 * so a sequence has to be handed over whole.
 */
#include "platform/terminal/terminal_keys.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/scan_sets.h"

namespace pc {
namespace {

// Scan codes of the US keyboard for the printable ASCII characters, and whether the
// character needs Shift there.
struct CharKey {
  // 0 means that no US key types the character; altCharacter() tests for it.
  uint8_t scan = 0;
  bool shifted = false;
};

constexpr std::array<CharKey, 128> makeCharKeys() {
  std::array<CharKey, 128> t{};
  // The two strings run in parallel, so both need the same length: position i is one key, with
  // scan code firstScan + i. In the row that starts at 16, 'e' and 'E' both get 18.
  auto row = [&t](const char* plain, const char* shifted, uint8_t firstScan) {
    for (int i = 0; plain[i] != '\0'; ++i) {
      t[uint8_t(plain[i])] = {uint8_t(firstScan + i), false};
      t[uint8_t(shifted[i])] = {uint8_t(firstScan + i), true};
    }
  };
  row("1234567890-=", "!@#$%^&*()_+", 2);
  row("qwertyuiop[]", "QWERTYUIOP{}", 16);
  row("asdfghjkl;'`", "ASDFGHJKL:\"~", 30);
  row("\\zxcvbnm,./", "|ZXCVBNM<>?", 43);
  t[' '] = {57, false};
  return t;
}
constexpr std::array<CharKey, 128> charKeys = makeCharKeys();

// The extended keys' scan codes: platform/scan_sets.h.
using namespace scanSets;

constexpr std::array<ScanSet, 12> greyKeys = {up, down, left, right, home, end,
                                              pgUp, pgDn, insert, del, f11, f12};

struct Mods {
  bool shift = false, ctrl = false, alt = false;
};
constexpr Mods noMods{};
constexpr Mods shiftOnly{true, false, false};
constexpr Mods ctrlOnly{false, true, false};
constexpr Mods altOnly{false, false, true};

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta, taken as Alt).
Mods modsFromParameter(int p) {
  if (p < 2) return noMods;
  int bits = p - 1;
  // Mask 10 joins Alt (2) and Meta (8). Parameter 6 leaves bits 5, which is Shift and Ctrl.
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

uint8_t shiftByte(Mods m) {
  return uint8_t((m.shift ? shiftState::leftShift : 0) | (m.ctrl ? shiftState::ctrl : 0) |
                 (m.alt ? shiftState::alt : 0));
}

KeyEvent extended(uint8_t scanCode, uint8_t shift) {
  KeyEvent k;
  // A counted string, because a "\0" literal would end at once and give an empty one. Other
  // functions here know an extended key by these two bytes, the first zero.
  k.code = std::string(1, '\0') + char(scanCode);
  k.scan = scanCode;
  k.shift = shift;
  return k;
}

KeyEvent extendedKey(const ScanSet& s, Mods m) {
  // Only one code can be sent, so Alt wins over Ctrl and Ctrl over Shift; the shift byte still
  // names them all. Ctrl+Shift+Up gets the Ctrl code with both bits.
  uint8_t code = m.alt ? s.alt : m.ctrl ? s.ctrl : m.shift ? s.shift : s.plain;
  return extended(code, shiftByte(m));
}

KeyEvent character(char c, uint8_t scanCode, uint8_t shift) {
  KeyEvent k;
  k.code = std::string(1, c);
  k.scan = scanCode;
  k.shift = shift;
  return k;
}

// Alt with a character key: a zero byte and a scan code (the digit row and - = have codes
// of their own); nullopt for characters without a key.
std::optional<KeyEvent> altCharacter(char32_t c) {
  if (c >= 128 || charKeys[c].scan == 0) return std::nullopt;
  uint8_t scanCode = charKeys[c].scan;
  if (scanCode >= 2 && scanCode <= 13) scanCode = uint8_t(scanCode + 118);  // Alt+1 is 120
  uint8_t shift = uint8_t(shiftState::alt | (charKeys[c].shifted ? shiftState::leftShift : 0));
  return extended(scanCode, shift);
}

std::optional<ScanSet> functionKeyScans(int n) {
  if (n >= 1 && n <= 10) return functionKey(n);
  if (n == 11) return f11;
  if (n == 12) return f12;
  return std::nullopt;
}

// "\e[n~" and its rxvt forms: the key numbered n.
std::optional<ScanSet> tildeKey(int n) {
  switch (n) {
    case 1: case 7: return home;
    case 2: return insert;
    case 3: return del;
    case 4: case 8: return end;
    case 5: return pgUp;
    case 6: return pgDn;
    case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10);
    // The numbering skips 16, so from here the offset is 11: 15 is F5, 17 is F6 and 21 is F10.
    case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11);
    case 23: return f11;
    case 24: return f12;
    default: return std::nullopt;
  }
}

std::optional<ScanSet> letterKey(char32_t c) {  // the final letter of "\e[A", "\eOP", ...
  switch (c) {
    case 'A': return up;
    case 'B': return down;
    case 'C': return right;
    case 'D': return left;
    case 'E': return centre;
    case 'H': return home;
    case 'F': return end;
    case 'P': return functionKey(1);
    case 'Q': return functionKey(2);
    case 'R': return functionKey(3);
    case 'S': return functionKey(4);
    default: return std::nullopt;
  }
}

std::vector<int> parameters(std::u32string_view text) {
  // Starts with one zero, so the result is never empty and an omitted number reads as 0: "1;5"
  // gives {1, 5}, ";5" gives {0, 5}.
  std::vector<int> out{0};
  for (char32_t c : text) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9' && out.back() < 10000) {
      // Digits are ignored once the value reaches 10000, so it stays at or below 99999 and cannot
      // overflow.
      out.back() = out.back() * 10 + int(c - '0');
    }
  }
  return out;
}

bool isParameterChar(char32_t c) { return c >= 0x30 && c <= 0x3F; }

// "\e[..." after the Esc: the sequence's key, or nullopt when unknown.
std::optional<KeyEvent> csiKey(std::u32string_view s) {
  if (s.size() == 3 && s[1] == '[') {  // the Linux console's F1..F5: "\e[[A".."\e[[E"
    if (s[2] >= 'A' && s[2] <= 'E') return extendedKey(functionKey(int(s[2] - 'A') + 1), noMods);
    return std::nullopt;
  }
  size_t i = 1;
  while (i < s.size() && isParameterChar(s[i])) ++i;
  if (i + 1 != s.size()) return std::nullopt;
  std::vector<int> p = parameters(s.substr(1, i - 1));
  char32_t final = s[i];
  // "[1;5A" has p[1] = 5, which is Ctrl, so with the letter A it becomes Ctrl+Up.
  Mods mods = p.size() > 1 ? modsFromParameter(p[1]) : noMods;
  if (final == 'Z') return extended(15, shiftState::leftShift);  // Shift+Tab
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (final == '^') mods = ctrlOnly;  // rxvt marks Ctrl and Shift by the final byte
    if (final == '$') mods = shiftOnly;
    if (final == '@') mods = {true, true, false};
    if (auto keys = tildeKey(p[0])) return extendedKey(*keys, mods);
    return std::nullopt;
  }
  if (auto keys = letterKey(final)) return extendedKey(*keys, mods);
  return std::nullopt;
}

// "\eO..." after the Esc: the application-mode cursor keys, F1..F4 and the keypad.
std::optional<KeyEvent> ss3Key(std::u32string_view s) {
  size_t i = 1;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i + 1 != s.size()) return std::nullopt;
  std::vector<int> p = parameters(s.substr(1, i - 1));
  // The last parameter is the modifier whether or not another precedes it: "O5P" and "O1;5P" are
  // both Ctrl+F1. Without any, the 0 gives no modifiers.
  Mods mods = modsFromParameter(p.back());
  char32_t final = s[i];
  if (final == 'M') return keyFromCharacter('\r');  // keypad Enter
  // 'p' to 'y' stand for 0 to 9, so 'r' becomes '2', with the digit row's scan code 3.
  if (final >= 'p' && final <= 'y') return keyFromCharacter(U'0' + (final - 'p'));
  if (final == 'j') return keyFromCharacter('*');
  if (final == 'k') return keyFromCharacter('+');
  if (final == 'm') return keyFromCharacter('-');
  if (final == 'n') return keyFromCharacter('.');
  if (final == 'o') return keyFromCharacter('/');
  if (auto keys = letterKey(final)) return extendedKey(*keys, mods);
  return std::nullopt;
}

// Must stop where escapeSequenceComplete() does. On a sequence cut short the result would exceed
// s.size() and the caller's substr(n) would throw, so completeness is checked first. "[1;5Ax"
// gives 5, leaving "x".
size_t sequenceLength(std::u32string_view s) {  // s starts with '[' or 'O' and is complete
  if (s[0] == '[' && s.size() >= 2 && s[1] == '[') return 3;
  size_t i = 1;
  if (s[0] == '[') {
    while (i < s.size() && isParameterChar(s[i])) ++i;
  } else {
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  }
  return i + 1;
}

KeyEvent escKey() { return character('\x1b', scan::esc, 0); }

void addCharacters(std::u32string_view s, std::vector<KeyEvent>& out) {
  for (char32_t c : s) {
    if (auto k = keyFromCharacter(c)) out.push_back(*k);
  }
}

void parseAfterEsc(std::u32string_view s, std::vector<KeyEvent>& out) {
  if (s.empty()) {
    out.push_back(escKey());
    return;
  }
  if (s[0] == 0x1b) {
    // Esc Esc: Alt with a sequence ("\e\e[A" is Alt+Up), else an Esc and then the rest.
    std::u32string_view rest = s.substr(1);
    if (rest.size() >= 2 && (rest[0] == '[' || rest[0] == 'O') && escapeSequenceComplete(rest)) {
      std::vector<KeyEvent> inner;
      parseAfterEsc(rest, inner);
      // Only a single extended key takes Alt here. For "\e\eOM" inner holds a one-byte Enter, so
      // it is dropped and the rest is parsed again after an Esc.
      if (inner.size() == 1 && inner[0].code.size() == 2 && inner[0].code[0] == '\0') {
        out.push_back(withAlt(inner[0]));
        return;
      }
    }
    out.push_back(escKey());
    parseAfterEsc(rest, out);
    return;
  }
  // A lone '[' or 'O' fails the size test and falls through to Alt+[ or Alt+O.
  if ((s[0] == '[' || s[0] == 'O') && s.size() >= 2) {
    if (!escapeSequenceComplete(s)) return;  // cut off: no stray characters
    size_t n = sequenceLength(s);
    std::optional<KeyEvent> k = s[0] == '[' ? csiKey(s.substr(0, n)) : ss3Key(s.substr(0, n));
    if (k) out.push_back(*k);
    addCharacters(s.substr(n), out);
    return;
  }
  // Only the first character belongs to the Esc. One without an entry in charKeys, such as Enter,
  // gives Esc and then its own key.
  if (auto k = altCharacter(s[0])) {
    out.push_back(*k);
  } else {
    out.push_back(escKey());
    addCharacters(s.substr(0, 1), out);
  }
  addCharacters(s.substr(1), out);
}

}  // namespace

std::optional<KeyEvent> keyFromCursesCode(int keyCode) {
  for (int n = 1; n <= 12; ++n) {
    // xterm numbers Shift+F1 as F13, Ctrl+F1 as F25, Alt+F1 as F49.
    if (keyCode == KEY_F(n)) return extendedKey(*functionKeyScans(n), noMods);
    if (keyCode == KEY_F(n + 12)) return extendedKey(*functionKeyScans(n), shiftOnly);
    if (keyCode == KEY_F(n + 24)) return extendedKey(*functionKeyScans(n), ctrlOnly);
    if (keyCode == KEY_F(n + 48)) return extendedKey(*functionKeyScans(n), altOnly);
  }
  switch (keyCode) {
    case KEY_UP: return extendedKey(up, noMods);
    case KEY_DOWN: return extendedKey(down, noMods);
    case KEY_LEFT: return extendedKey(left, noMods);
    case KEY_RIGHT: return extendedKey(right, noMods);
    case KEY_HOME: case KEY_A1: return extendedKey(home, noMods);
    case KEY_END: case KEY_C1: return extendedKey(end, noMods);
    case KEY_PPAGE: case KEY_A3: return extendedKey(pgUp, noMods);
    case KEY_NPAGE: case KEY_C3: return extendedKey(pgDn, noMods);
    case KEY_IC: return extendedKey(insert, noMods);
    case KEY_DC: return extendedKey(del, noMods);
    case KEY_B2: return extendedKey(centre, noMods);
    case KEY_SR: return extendedKey(up, shiftOnly);
    case KEY_SF: return extendedKey(down, shiftOnly);
    case KEY_SLEFT: return extendedKey(left, shiftOnly);
    case KEY_SRIGHT: return extendedKey(right, shiftOnly);
    case KEY_SHOME: return extendedKey(home, shiftOnly);
    case KEY_SEND: return extendedKey(end, shiftOnly);
    case KEY_SPREVIOUS: return extendedKey(pgUp, shiftOnly);
    case KEY_SNEXT: return extendedKey(pgDn, shiftOnly);
    case KEY_SIC: return extendedKey(insert, shiftOnly);
    case KEY_SDC: return extendedKey(del, shiftOnly);
    case KEY_BTAB: return extended(15, shiftState::leftShift);
    case KEY_BACKSPACE: return keyFromCharacter('\b');
    case KEY_ENTER: return keyFromCharacter('\r');
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> keyFromCharacter(char32_t c) {
  switch (c) {
    case 0: return extended(3, shiftState::ctrl);  // Ctrl+@ (Ctrl+Space): a zero and scan 3
    case '\b': case 0x7F: return character('\b', scan::backspace, 0);
    case '\t': return character('\t', 15, 0);
    case '\r': case '\n': return character('\r', scan::enter, 0);
    case 0x1B: return escKey();
    case 0x1C: return character('\x1c', 43, shiftState::ctrl);
    case 0x1D: return character('\x1d', 27, shiftState::ctrl);
    case 0x1E: return character('\x1e', 7, shiftState::ctrl);
    case 0x1F: return character('\x1f', 12, shiftState::ctrl);
    default: break;
  }
  // Only 1 to 26 without the cases above get here, so the index stays among the letters: 3 looks
  // up 'c', scan code 46.
  if (c < 0x20) return character(char(c), charKeys['a' + c - 1].scan, shiftState::ctrl);
  if (c < 0x7F) {
    const CharKey& k = charKeys[c];
    return character(char(c), k.scan, k.shifted ? shiftState::leftShift : 0);
  }
  // No key of the US table types these, so the scan code is 0; a negative result means no byte for
  // the character, and so no key.
  int byte = unicodeToCp437(c);
  if (byte < 0) return std::nullopt;
  return character(char(byte), 0, 0);
}

bool escapeSequenceComplete(std::u32string_view s) {
  // Nothing yet, or only Escs: a sequence may still follow, so the caller has to decide when to
  // stop waiting.
  if (s.empty()) return false;
  if (s[0] == 0x1b) return escapeSequenceComplete(s.substr(1));
  if (s[0] == '[') {
    // The Linux console form needs one more letter after "[["; taking the second '[' as the end
    // would cut it off.
    if (s.size() >= 2 && s[1] == '[') return s.size() >= 3;
    for (size_t i = 1; i < s.size(); ++i) {
      if (!isParameterChar(s[i])) return true;
    }
    return false;
  }
  if (s[0] == 'O') {
    for (size_t i = 1; i < s.size(); ++i) {
      if (!((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) return true;
    }
    return false;
  }
  return true;
}

std::vector<KeyEvent> keysFromEscapeSequence(std::u32string_view afterEsc) {
  std::vector<KeyEvent> out;
  parseAfterEsc(afterEsc, out);
  return out;
}

KeyEvent withAlt(const KeyEvent& key) {
  if (key.code.size() == 2 && key.code[0] == '\0') {
    for (const ScanSet& s : greyKeys) {
      // The key may come in under its plain or Ctrl code; both map to the one Alt code, and the
      // shift bits it had are kept.
      if (key.scan == s.plain || key.scan == s.ctrl) return extended(s.alt, key.shift | shiftState::alt);
    }
    for (int n = 1; n <= 10; ++n) {
      ScanSet s = functionKey(n);
      if (key.scan == s.plain || key.scan == s.shift || key.scan == s.ctrl)
        return extended(s.alt, key.shift | shiftState::alt);
    }
    KeyEvent k = key;
    k.shift |= shiftState::alt;
    return k;
  }
  if (key.code.size() == 1) {
    // Shift is worked out again from the character: 'A' becomes a zero byte and 30 with Alt and
    // left Shift. Characters without an entry, such as Enter or Ctrl+A, keep their code and gain
    // the Alt bit below.
    if (auto k = altCharacter(uint8_t(key.code[0]))) return *k;
  }
  KeyEvent k = key;
  k.shift |= shiftState::alt;
  return k;
}

}  // namespace pc
