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

// A terminal whose reads come from a script, on a clock the test drives; what the input
// reports is counted. A read never waits: within one poll nothing may be read again after
// a read found nothing waiting (that would be a wait for the rest of a sequence).
class ScriptedTerminal {
 public:
  ScriptedTerminal()
      : input({.read = [this] { return next(); },
               .monotonicMicros = [this] { return nowMicros; },
               .resized = [this] { ++resizes; if (onResize) onResize(); },
               .interrupted = [this] { ++interrupts; },
               .dropped = [this] { ++bells; }}) {}

  void type(const std::vector<TerminalUnit>& units) { script.insert(script.end(), units.begin(), units.end()); }
  // One poll: a key, or none.
  bool poll(KeyEvent& key) {
    emptyReadsThisPoll = 0;
    return input.nextKey(key);
  }
  // Every key that can be taken now.
  std::vector<KeyEvent> keys() {
    std::vector<KeyEvent> got;
    for (KeyEvent k; poll(k);) got.push_back(k);
    return got;
  }

  std::deque<TerminalUnit> script;
  pc::TerminalInput input;
  int64_t nowMicros = 1'000'000;
  int resizes = 0, interrupts = 0, bells = 0, reads = 0;
  std::function<void()> onResize;

 private:
  int emptyReadsThisPoll = 0;
  TerminalUnit next() {
    ++reads;
    EXPECT_EQ(emptyReadsThisPoll, 0) << "read again after nothing was waiting: a wait";
    if (script.empty()) {
      ++emptyReadsThisPoll;
      return {};
    }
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
    t.nowMicros += pc::TerminalInput::escWindowMicros;  // what is left of a sequence is due
    for (const KeyEvent& k : t.keys()) keys.push_back(k);
    std::vector<std::string> codes;
    for (const KeyEvent& k : keys) codes.push_back(k.code);
    EXPECT_EQ(codes, c.codes) << c.what << ": " << show(keys);
    if (!keys.empty()) {
      EXPECT_EQ(keys[0].shift, c.shift) << c.what;
    }
    EXPECT_EQ(t.resizes, c.resizes) << c.what;
  }
}

std::vector<std::string> codesOf(const std::vector<KeyEvent>& keys) {
  std::vector<std::string> codes;
  for (const KeyEvent& k : keys) codes.push_back(k.code);
  return codes;
}

TEST(TerminalInput, ALoneEscIsAnEscOnlyAfterTheWindowPassedInSilence) {
  const int64_t window = pc::TerminalInput::escWindowMicros;
  struct Case {
    const char* what;
    std::u32string typed;            // at once, as one piece
    std::vector<std::string> codes;  // what it is once the window has passed
  } cases[] = {
      {"a lone Esc", U"\x1b", {"\x1b"}},
      {"two Escs", U"\x1b\x1b", {"\x1b", "\x1b"}},
      {"Esc and '[' alone: Alt+[", U"\x1b[", {std::string(1, '\0') + char(26)}},
      {"a sequence cut off gives no stray characters", U"\x1b[1;", {}},
  };
  for (const Case& c : cases) {
    ScriptedTerminal t;
    t.type(characters(c.typed));
    for (int64_t at : {int64_t(0), window / 2, window - 1}) {
      int64_t start = t.nowMicros;
      t.nowMicros = start + at;
      EXPECT_EQ(codesOf(t.keys()), std::vector<std::string>{}) << c.what << " at " << at << " us";
      EXPECT_TRUE(t.input.sequencePending()) << c.what << " at " << at << " us";
      t.nowMicros = start;
    }
    t.nowMicros += window;
    EXPECT_EQ(codesOf(t.keys()), c.codes) << c.what;
    EXPECT_FALSE(t.input.sequencePending()) << c.what;
    t.nowMicros += 10 * window;
    EXPECT_EQ(codesOf(t.keys()), std::vector<std::string>{}) << c.what << ": delivered once";
  }
}

TEST(TerminalInput, ASequenceThatComesInPiecesAcrossPollsIsItsKey) {
  const std::string ext = std::string(1, '\0');
  const int64_t ms = 1'000;
  struct Piece {
    int64_t afterMicros;  // after the previous piece (and its poll)
    std::vector<TerminalUnit> units;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    std::vector<std::string> codes;
  } cases[] = {
      {"Up: Esc, then \"[A\" 5 ms later", {{0, characters(U"\x1b")}, {5 * ms, characters(U"[A")}},
       {ext + char(72)}},
      {"Ctrl+Up in three pieces, 20 ms apart (60 ms in all)",
       {{0, characters(U"\x1b")}, {20 * ms, characters(U"[1;")}, {20 * ms, characters(U"5")},
        {20 * ms, characters(U"A")}},
       {ext + char(141)}},
      {"Alt+x: Esc, then x 10 ms later", {{0, characters(U"\x1b")}, {10 * ms, characters(U"x")}},
       {ext + char(45)}},
      {"Alt+F1: Esc, then a key curses decoded", {{0, characters(U"\x1b")}, {3 * ms, {keyCode(KEY_F(1))}}},
       {ext + char(104)}},
      {"Esc, and x after the window: two keys",
       {{0, characters(U"\x1b")}, {30 * ms, {}}, {1 * ms, characters(U"x")}}, {"\x1b", "x"}},
  };
  for (const Case& c : cases) {
    ScriptedTerminal t;
    std::vector<KeyEvent> keys;
    for (const Piece& p : c.pieces) {
      t.nowMicros += p.afterMicros;
      t.type(p.units);
      for (const KeyEvent& k : t.keys()) keys.push_back(k);
    }
    t.nowMicros += pc::TerminalInput::escWindowMicros;
    for (const KeyEvent& k : t.keys()) keys.push_back(k);
    EXPECT_EQ(codesOf(keys), c.codes) << c.what << ": " << show(keys);
  }
}

// A poll may come late (slow work between two polls): the rest of a sequence that is
// waiting then is read before the window is looked at, so it is still the key.
TEST(TerminalInput, TheRestOfASequenceWaitingAtALatePollIsNeverTakenForAnEsc) {
  ScriptedTerminal t;
  t.type(characters(U"\x1b"));
  EXPECT_EQ(t.keys().size(), 0u);
  t.type(characters(U"[B"));
  t.nowMicros += 4 * pc::TerminalInput::escWindowMicros;
  std::vector<KeyEvent> keys = t.keys();
  EXPECT_EQ(codesOf(keys), std::vector<std::string>{std::string(1, '\0') + char(80)}) << show(keys);
}

TEST(TerminalInput, APollWithASequencePendingReadsOnceAndReturns) {
  ScriptedTerminal t;
  t.type(characters(U"\x1b"));
  KeyEvent k;
  EXPECT_FALSE(t.poll(k));
  int before = t.reads;
  for (int i = 0; i < 5; ++i) {
    t.nowMicros += 1'000;
    EXPECT_FALSE(t.poll(k)) << "poll " << i;
    EXPECT_EQ(t.reads - before, i + 1) << "one read per poll, poll " << i;
  }
  EXPECT_TRUE(t.input.sequencePending());
}

}  // namespace
