// The terminal's input as the program gets it: Esc sequences collected across reads, Ctrl+C,
// resizes, and the keys held back while the screen cannot be seen. The reads are scripted,
// so no terminal is needed.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <deque>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/terminal_input.h"

namespace {

using pc::KeyEvent;
using pc::TerminalUnit;

TerminalUnit character(char32_t c) { return {TerminalUnit::character, c}; }
TerminalUnit keyCode(int code) { return {TerminalUnit::keyCode, char32_t(code)}; }
const TerminalUnit resize = keyCode(KEY_RESIZE);

std::vector<TerminalUnit> characters(std::u32string_view text) {
  std::vector<TerminalUnit> units;
  for (char32_t c : text) units.push_back(character(c));
  return units;
}

std::string show(const std::vector<KeyEvent>& keys) {
  std::ostringstream s;
  for (const KeyEvent& k : keys) {
    s << "[code";
    for (unsigned char b : k.code) s << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(b);
    s << std::dec << " scan " << int(k.scan) << " shift " << int(k.shift) << "] ";
  }
  return s.str();
}

// A terminal whose reads come from a script; what the input reports is counted.
class ScriptedTerminal {
 public:
  ScriptedTerminal()
      : input({.read = [this] { return next(); },
               .resized = [this] { ++resizes; if (onResize) onResize(); },
               .interrupted = [this] { ++interrupts; },
               .dropped = [this] { ++bells; }}) {}

  void type(const std::vector<TerminalUnit>& units) { script.insert(script.end(), units.begin(), units.end()); }
  // Every key that can be taken now.
  std::vector<KeyEvent> keys() {
    std::vector<KeyEvent> got;
    for (KeyEvent k; input.nextKey(k);) got.push_back(k);
    return got;
  }

  std::deque<TerminalUnit> script;
  pc::TerminalInput input;
  int resizes = 0, interrupts = 0, bells = 0;
  std::function<void()> onResize;

 private:
  TerminalUnit next() {
    if (script.empty()) return {};
    TerminalUnit u = script.front();
    script.pop_front();
    return u;
  }
};

constexpr int altBit = 0x08, ctrlBit = 0x04;

TEST(TerminalInput, KeysTypedWhileTheScreenCannotBeSeenAreDroppedWithABell) {
  ScriptedTerminal t;
  t.input.holdKeys(true);
  t.type(characters(U"c\rq"));
  t.type({keyCode(KEY_F(1)), character(0x1B), character('['), character('A')});
  EXPECT_EQ(t.keys().size(), 0u);
  EXPECT_EQ(t.bells, 5) << "c, Enter, q, F1 and Up, one bell each";
  EXPECT_TRUE(t.script.empty());

  t.input.holdKeys(false);
  t.type(characters(U"q"));
  std::vector<KeyEvent> keys = t.keys();
  ASSERT_EQ(keys.size(), 1u) << show(keys);
  EXPECT_EQ(keys[0].code, "q");
  EXPECT_EQ(t.bells, 5);
}

TEST(TerminalInput, CtrlCEndsTheProgramEvenWhileKeysAreHeld) {
  for (bool held : {false, true}) {
    ScriptedTerminal t;
    t.input.holdKeys(held);
    t.type(characters(U"x\x03y"));
    std::vector<KeyEvent> keys = t.keys();
    EXPECT_EQ(t.interrupts, 1) << "held " << held;
    EXPECT_EQ(keys.size(), held ? 0u : 1u) << show(keys);
    // Reading stops at Ctrl+C: what follows is left for after it.
    ASSERT_EQ(t.script.size(), 1u);
    EXPECT_EQ(t.script.front().value, U'y');
  }
}

TEST(TerminalInput, KeysAfterTheResizeThatMakesTheScreenFitGetThrough) {
  ScriptedTerminal t;
  t.input.holdKeys(true);
  t.onResize = [&] { t.input.holdKeys(false); };  // the terminal is large enough now
  t.type({character('a'), resize, character('b')});
  std::vector<KeyEvent> keys = t.keys();
  ASSERT_EQ(keys.size(), 1u) << show(keys);
  EXPECT_EQ(keys[0].code, "b");
  EXPECT_EQ(t.bells, 1);
  EXPECT_EQ(t.resizes, 1);
}

TEST(TerminalInput, AnEscAndWhatCameWithItAreOneKey) {
  const std::string ext = std::string(1, '\0');
  struct Case {
    const char* what;
    std::vector<TerminalUnit> units;
    std::vector<std::string> codes;  // the keys' codes, in order
    int shift;                       // of the first key
    int resizes;
  } cases[] = {
      {"a lone Esc", characters(U"\x1b"), {"\x1b"}, 0, 0},
      {"Alt+x", characters(U"\x1bx"), {ext + char(45)}, altBit, 0},
      {"Ctrl+Up", characters(U"\x1b[1;5A"), {ext + char(141)}, ctrlBit, 0},
      {"Alt+F1: an Esc before a key curses decoded", {character(0x1B), keyCode(KEY_F(1))},
       {ext + char(104)}, altBit, 0},
      {"Esc, then a resize", {character(0x1B), resize}, {"\x1b"}, 0, 1},
      {"two Escs", characters(U"\x1b\x1b"), {"\x1b", "\x1b"}, 0, 0},
      {"a sequence of no key gives nothing", characters(U"\x1b[99~"), {}, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedTerminal t;
    t.type(c.units);
    std::vector<KeyEvent> keys = t.keys();
    std::vector<std::string> codes;
    for (const KeyEvent& k : keys) codes.push_back(k.code);
    EXPECT_EQ(codes, c.codes) << c.what << ": " << show(keys);
    if (!keys.empty()) {
      EXPECT_EQ(keys[0].shift, c.shift) << c.what;
    }
    EXPECT_EQ(t.resizes, c.resizes) << c.what;
  }
}

}  // namespace
