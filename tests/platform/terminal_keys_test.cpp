/*
 * Checks how terminal input becomes PC keys, each with a code, a scan code and a shift byte. Input
 * arrives in three forms, each with its own conversion: key codes curses has decoded, single
 * characters, and the characters that followed an Esc. Two helpers complete the last form: one
 * tells whether more characters of a sequence must be awaited, the other adds Alt to a key that
 * was already decoded. The conversions are called directly with table values, so neither curses
 * nor a terminal is started.
 */
#include <gtest/gtest.h>

// This must stand before the curses header. Without it curses defines macros with names such as
// move, clear and erase, which would rewrite std::move below and member names in library headers.
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace {

using pc::KeyEvent;

// The code of a key without a character is two bytes, zero and then the scan code. The zero is
// built by count because a string made from the literal "\0" would end at once and be empty.
std::string ext(int scanCode) { return std::string(1, '\0') + char(scanCode); }

std::string show(const KeyEvent& k) {
  std::ostringstream s;
  s << "code";
  // Reading the bytes as unsigned keeps 0x82 at two digits; a negative char would print as
  // ffffff82. The width holds for one output only and is set again for each byte, while hex stays
  // on until dec ends it.
  for (unsigned char b : k.code) s << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(b);
  s << std::dec << " scan " << int(k.scan) << " shift " << int(k.shift);
  return s.str();
}

std::string show(const std::vector<KeyEvent>& keys) {
  std::string s = "[";
  for (const KeyEvent& k : keys) s += show(k) + "; ";
  return s + "]";
}

bool same(const KeyEvent& a, const KeyEvent& b) {
  return a.code == b.code && a.scan == b.scan && a.shift == b.shift;
}

// The casts let the tables use plain int values, which brace initialisation would otherwise refuse
// to narrow to bytes.
KeyEvent key(std::string code, int scanCode, int shift) {
  return KeyEvent{std::move(code), uint8_t(scanCode), uint8_t(shift)};
}
// The scan code appears twice in such a key: as the second byte of the code and in the scan field.
// Both have to agree with the conversion's result.
KeyEvent extKey(int scanCode, int shift = 0) { return key(ext(scanCode), scanCode, shift); }

// These are the bits of the PC's shift byte; 0x02 is the left Shift key, the one reported when a
// terminal tells only that Shift was down.
constexpr int shiftBit = 0x02, ctrlBit = 0x04, altBit = 0x08;

// xterm numbers modified function keys in groups of twelve, so F13 is 12 + 1, Shift+F1, and F25 is
// 24 + 1, Ctrl+F1. The PC gives those groups scan codes of their own, from 84 with Shift, 94 with
// Ctrl and 104 with Alt: F22 is Shift+F10, 84 + 9 = 93. Shifted cursor keys keep their plain scan
// code and differ in the shift byte alone.
TEST(TerminalKeys, KeysThatCursesDecodes) {
  struct {
    int curses;
    KeyEvent want;
    const char* what;
  } cases[] = {
      {KEY_F(1), extKey(59), "F1"},
      {KEY_F(10), extKey(68), "F10"},
      {KEY_F(11), extKey(133), "F11"},
      {KEY_F(13), extKey(84, shiftBit), "Shift+F1 (xterm F13)"},
      {KEY_F(22), extKey(93, shiftBit), "Shift+F10"},
      {KEY_F(25), extKey(94, ctrlBit), "Ctrl+F1 (xterm F25)"},
      {KEY_F(49), extKey(104, altBit), "Alt+F1 (xterm F49)"},
      {KEY_UP, extKey(72), "Up"},
      {KEY_DOWN, extKey(80), "Down"},
      {KEY_LEFT, extKey(75), "Left"},
      {KEY_RIGHT, extKey(77), "Right"},
      {KEY_PPAGE, extKey(73), "PgUp"},
      {KEY_NPAGE, extKey(81), "PgDn"},
      {KEY_IC, extKey(82), "Insert"},
      {KEY_DC, extKey(83), "Delete"},
      {KEY_HOME, extKey(71), "Home"},
      {KEY_END, extKey(79), "End"},
      {KEY_A1, extKey(71), "keypad Home"},
      {KEY_C3, extKey(81), "keypad PgDn"},
      {KEY_SLEFT, extKey(75, shiftBit), "Shift+Left"},
      {KEY_SR, extKey(72, shiftBit), "Shift+Up"},
      {KEY_BTAB, extKey(15, shiftBit), "Shift+Tab"},
      {KEY_BACKSPACE, key("\b", 14, 0), "Backspace"},
      {KEY_ENTER, key("\r", 28, 0), "keypad Enter"},
  };
  for (const auto& c : cases) {
    std::optional<KeyEvent> got = pc::keyFromCursesCode(c.curses);
    // The fatal check has to come first, since the next line dereferences the optional.
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_TRUE(same(*got, c.want)) << c.what << ": got " << show(*got) << ", want " << show(c.want);
  }
  // Curses reports mouse and resize events through the same codes as keys, but they must not turn
  // into key presses.
  EXPECT_FALSE(pc::keyFromCursesCode(KEY_MOUSE).has_value());
  EXPECT_FALSE(pc::keyFromCursesCode(KEY_RESIZE).has_value());
}

// Control characters 1 to 26 are Ctrl with a letter: 0x12 is 18, the letter R, with R's scan code
// 19. Backspace, Tab and Enter share that range and win over Ctrl+H, I, J and M. Character 0
// becomes an extended key because a zero byte starts a two-byte code. Characters found only in the
// upper half of code page 437 have no scan code, so theirs is 0.
TEST(TerminalKeys, Characters) {
  struct {
    char32_t ch;
    KeyEvent want;
    const char* what;
  } cases[] = {
      {U'a', key("a", 30, 0), "letter"},
      {U'A', key("A", 30, shiftBit), "capital letter"},
      {U'q', key("q", 16, 0), "first letter row"},
      {U'm', key("m", 50, 0), "last letter row"},
      {U'1', key("1", 2, 0), "digit 1"},
      {U'0', key("0", 11, 0), "digit 0"},
      {U'!', key("!", 2, shiftBit), "shifted digit"},
      {U' ', key(" ", 57, 0), "space"},
      {U'/', key("/", 53, 0), "slash"},
      {U'\r', key("\r", 28, 0), "Enter as CR"},
      {U'\n', key("\r", 28, 0), "Enter as LF"},
      {char32_t(0x7F), key("\b", 14, 0), "Backspace as DEL"},
      {U'\b', key("\b", 14, 0), "Backspace as Ctrl+H"},
      {U'\t', key("\t", 15, 0), "Tab"},
      {char32_t(0x1B), key("\x1b", 1, 0), "Esc"},
      {char32_t(0x12), key("\x12", 19, ctrlBit), "Ctrl+R"},
      {char32_t(0x14), key("\x14", 20, ctrlBit), "Ctrl+T"},
      {char32_t(0x01), key("\x01", 30, ctrlBit), "Ctrl+A"},
      {char32_t(0x1A), key("\x1a", 44, ctrlBit), "Ctrl+Z"},
      {char32_t(0x00), extKey(3, ctrlBit), "Ctrl+Space"},
      {U'\u00E9', key("\x82", 0, 0), "e acute as its CP437 byte"},
      {U'\u2500', key("\xC4", 0, 0), "box line"},
  };
  for (const auto& c : cases) {
    std::optional<KeyEvent> got = pc::keyFromCharacter(c.ch);
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_TRUE(same(*got, c.want)) << c.what << ": got " << show(*got) << ", want " << show(c.want);
  }
  EXPECT_FALSE(pc::keyFromCharacter(U'\u20AC').has_value()) << "no CP437 byte for the euro sign";
}

TEST(TerminalKeys, EveryPrintableCharacterIsItselfWithAScanCode) {
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    std::optional<KeyEvent> k = pc::keyFromCharacter(c);
    ASSERT_TRUE(k.has_value()) << "char " << int(c);
    EXPECT_EQ(k->code, std::string(1, char(c))) << "char " << int(c);
    EXPECT_NE(k->scan, 0) << "char '" << char(c) << "' has no scan code";
    // Shift is the one modifier a printable character can imply; a Ctrl or Alt bit here would make
    // it another key.
    EXPECT_EQ(k->shift & ~shiftBit, 0) << "char '" << char(c) << "'";
  }
  // Upper case lies 32 below lower case and the control character 96 below: 'a' is 97, 'A' 65 and
  // Ctrl+A 1. All three come from one physical key, so their scan codes must be equal.
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_EQ(pc::keyFromCharacter(c)->scan, pc::keyFromCharacter(c - 32)->scan) << c;
    if (std::string("hijm").find(c) != std::string::npos) continue;  // Backspace, Tab, Enter
    EXPECT_EQ(pc::keyFromCharacter(c - 96)->scan, pc::keyFromCharacter(c)->scan) << "Ctrl+" << c;
    EXPECT_EQ(pc::keyFromCharacter(c - 96)->shift, 0x04) << "Ctrl+" << c;
  }
}

// The number after the semicolon is 1 plus the modifiers, with Shift 1, Alt 2 and Ctrl 4. In
// "[1;5D" that leaves 5 - 1 = 4, so Left becomes Ctrl+Left with scan code 115. An unknown or
// cut-off sequence gives an empty list, so its characters do not turn up as typed text. Esc
// followed by Enter stays two keys, unlike Esc followed by a letter, which is Alt.
TEST(TerminalKeys, EscapeSequencesCursesLeftUndecoded) {
  struct {
    std::u32string afterEsc;
    std::vector<KeyEvent> want;
    const char* what;
  } cases[] = {
      {U"", {key("\x1b", 1, 0)}, "a lone Esc"},
      {U"\x1b", {key("\x1b", 1, 0), key("\x1b", 1, 0)}, "Esc pressed twice"},
      {U"[A", {extKey(72)}, "Up"},
      {U"[H", {extKey(71)}, "Home"},
      {U"[F", {extKey(79)}, "End"},
      {U"[1;2A", {extKey(72, shiftBit)}, "Shift+Up"},
      {U"[1;3A", {extKey(152, altBit)}, "Alt+Up"},
      {U"[1;5D", {extKey(115, ctrlBit)}, "Ctrl+Left"},
      {U"[1;5C", {extKey(116, ctrlBit)}, "Ctrl+Right"},
      {U"[1;5H", {extKey(119, ctrlBit)}, "Ctrl+Home"},
      {U"[2~", {extKey(82)}, "Insert"},
      {U"[3~", {extKey(83)}, "Delete"},
      {U"[4~", {extKey(79)}, "End (vt220)"},
      {U"[5~", {extKey(73)}, "PgUp"},
      {U"[6~", {extKey(81)}, "PgDn"},
      {U"[5;5~", {extKey(132, ctrlBit)}, "Ctrl+PgUp"},
      {U"OP", {extKey(59)}, "F1 (SS3)"},
      {U"OS", {extKey(62)}, "F4 (SS3)"},
      {U"O2P", {extKey(84, shiftBit)}, "Shift+F1 (old xterm)"},
      {U"[11~", {extKey(59)}, "F1 (vt220)"},
      {U"[15~", {extKey(63)}, "F5"},
      {U"[17~", {extKey(64)}, "F6"},
      {U"[21~", {extKey(68)}, "F10"},
      {U"[15;2~", {extKey(88, shiftBit)}, "Shift+F5"},
      {U"[1;5P", {extKey(94, ctrlBit)}, "Ctrl+F1"},
      {U"[21;3~", {extKey(113, altBit)}, "Alt+F10"},
      {U"[11^", {extKey(94, ctrlBit)}, "Ctrl+F1 (rxvt)"},
      {U"[2$", {extKey(82, shiftBit)}, "Shift+Insert (rxvt)"},
      {U"[[A", {extKey(59)}, "F1 (Linux console)"},
      {U"[[E", {extKey(63)}, "F5 (Linux console)"},
      {U"[Z", {extKey(15, shiftBit)}, "Shift+Tab"},
      {U"OM", {key("\r", 28, 0)}, "keypad Enter"},
      {U"x", {extKey(45, altBit)}, "Alt+x"},
      {U"X", {extKey(45, altBit | shiftBit)}, "Alt+Shift+x"},
      {U"1", {extKey(120, altBit)}, "Alt+1"},
      {U"=", {extKey(131, altBit)}, "Alt+="},
      {U"\x1b[A", {extKey(152, altBit)}, "Alt+Up as Esc Esc [A"},
      {U"\x1bOP", {extKey(104, altBit)}, "Alt+F1 as Esc Esc O P"},
      {U"\r", {key("\x1b", 1, 0), key("\r", 28, 0)}, "Esc then Enter"},
      {U"[99~", {}, "unknown key number"},
      {U"[1;5", {}, "cut-off sequence"},
      {U"[?1;2c", {}, "a terminal report, not a key"},
  };
  for (const auto& c : cases) {
    std::vector<KeyEvent> got = pc::keysFromEscapeSequence(c.afterEsc);
    bool ok = got.size() == c.want.size();
    // The sizes were compared first, so want[i] stays in range; the loop ends at the first
    // difference.
    for (size_t i = 0; ok && i < got.size(); ++i) ok = same(got[i], c.want[i]);
    EXPECT_TRUE(ok) << c.what << ": got " << show(got) << ", want " << show(c.want);
  }
}

// False means that more characters may still belong to the key. "O" could be Alt+O or the start of
// "OP", and a second Esc could begin Alt with a cursor key. "[[" needs one more character although
// '[' would end an ordinary sequence, because the Linux console sends F1 as "[[A".
TEST(TerminalKeys, WhenAnEscapeSequenceIsWhole) {
  struct {
    std::u32string afterEsc;
    bool complete;
  } cases[] = {
      {U"", false},     {U"[", false},      {U"[1", false},  {U"[1;", false},
      {U"[1;5", false}, {U"[1;5A", true},   {U"[A", true},   {U"[15~", true},
      {U"O", false},    {U"O5", false},     {U"OP", true},   {U"O5P", true},
      {U"[[", false},   {U"[[A", true},     {U"x", true},    {U"\x1b", false},
      {U"\x1b[", false}, {U"\x1b[A", true},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Esc is spelled out so that a failure message does not send a control sequence to the
    // terminal that shows it.
    for (char32_t ch : c.afterEsc) shown += ch == 0x1b ? std::string("ESC") : std::string(1, char(ch));
    EXPECT_EQ(pc::escapeSequenceComplete(c.afterEsc), c.complete) << "after Esc: \"" << shown << "\"";
  }
}

// The scan code changes with the kind of key: F1 goes from 59 to 104, Up from 72 to 152, while a
// letter keeps its own. The letter's code changes instead, from "a" to zero and 30, since Alt+a
// types no character.
TEST(TerminalKeys, AltWithAKeyCursesDecoded) {
  struct {
    KeyEvent plain;
    KeyEvent want;
    const char* what;
  } cases[] = {
      {extKey(59), extKey(104, altBit), "Alt+F1"},
      {extKey(68), extKey(113, altBit), "Alt+F10"},
      {extKey(72), extKey(152, altBit), "Alt+Up"},
      {extKey(83), extKey(163, altBit), "Alt+Delete"},
      {key("a", 30, 0), extKey(30, altBit), "Alt+a"},
  };
  for (const auto& c : cases) {
    KeyEvent got = pc::withAlt(c.plain);
    EXPECT_TRUE(same(got, c.want)) << c.what << ": got " << show(got) << ", want " << show(c.want);
  }
}

}  // namespace
