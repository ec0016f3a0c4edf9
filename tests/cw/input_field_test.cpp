// The line editor of the transmit screen and what each completed entry does.
#include <gtest/gtest.h>

#include <vector>

#include "cw/input_field.h"
#include "cw/operator_keys.h"
#include "cw/transmit_screen.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/keytraps.h"
#include "transmit_screen_fixture.h"

namespace {

// Opens a field, types the keys one a step, and serves until the field settles.
void typeInto(Scenario& s, int inputType, const std::vector<pc::KeyEvent>& keys) {
  // Types 2, 3 and 10 and four-character speeds complete when full, so their callers may leave
  // Enter out; a shorter entry needs it as the last key.
  openInputField(inputType);
  for (const pc::KeyEvent& k : keys) s.machine.key(k);
  serveUntilSettled();
}

// Every character goes through keyChar, so Backspace and function keys must be added by hand. A
// '\r' in the text is passed on the same way and ends the field in the valid locator test.
std::vector<pc::KeyEvent> typed(const std::string& text) {
  std::vector<pc::KeyEvent> keys;
  for (char c : text) keys.push_back(pc::keyChar(c));
  return keys;
}

// rebuildCallsPart() comes after both calls are set, since the messages expected below start with
// "OTHER OWN1AB", made from the new call.
void withOther() {
  g.hisCall = "OTHER";
  g.lastPathCall = "OTHER";
  rebuildCallsPart();
}

TEST(LineEditor, EachFieldTakesItsLengthAndEndsAsItsKeysSay) {
  const pc::KeyEvent enter = pc::keyEnter();
  const pc::KeyEvent backspace = pc::keyBackspace();
  // The rows sit on the limits. Fourteen letters for the call leave one unread after the 13th. In
  // the Backspace row the second one removes the 'a' and the third finds the field empty, so only
  // "B" remains. 'z' is 122 and is taken, '{' is 123 and is not; space is 32 and stays at the end
  // of "Z ".
  const struct {
    const char* what;
    int inputType;
    std::vector<pc::KeyEvent> keys;
    const char* expectedText;  // what the field held when it completed
    size_t keysLeft;            // keys not read because the field had completed
  } rows[] = {
      {"a report completes on its second character", 2, typed("267"), "26", 1},
      {"Enter after one character completes with one", 2, {pc::keyChar('5'), enter}, "5", 0},
      {"the call takes a 13th character past column 20", 1, typed("abcdefghijklmn"),
       "ABCDEFGHIJKLM", 1},
      {"Backspace at the first column is ignored", 1,
       {backspace, pc::keyChar('a'), backspace, backspace, pc::keyChar('b'), enter}, "B", 0},
      {"codes outside 32..122 are ignored", 7,
       {pc::keyChar('{'), pc::keyChar('~'), pc::keyChar('\x01'), pc::keyExtended(pc::scan::up),
        pc::keyFunction(2), pc::keyChar('z'), pc::keyChar(' '), enter},
       "Z ", 0},
      {"Enter in the last place is not taken into the text", 2,
       {pc::keyChar('5'), enter, pc::keyChar('9')}, "5", 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Scenario s;
    enterTransmitRun(s);
    withOther();
    // The ignored codes row sends F2 as an ordinary key to the editor, so the function key traps
    // must not act on it.
    pc::setFunctionKeyTraps(pc::TrapState::off);
    typeInto(s, r.inputType, r.keys);
    EXPECT_EQ(g.inputState, 0);
    // Each input type stores its text in another global. Only types 1, 2 and 7 are told apart from
    // the report, so a row with a further type needs its own branch here.
    const std::string got = r.inputType == 1 ? g.hisCall
                            : r.inputType == 7 ? g.currentMessage
                                               : g.report;
    EXPECT_EQ(got, r.expectedText);
    // An unread key is either waiting in the key buffer or still in the script. The script part
    // counts as one at most, which is enough while no row leaves more than one key.
    EXPECT_EQ(pc::pendingKeyCount() + (s.machine.scriptDone() ? 0 : 1), r.keysLeft);
  }
}

TEST(LineEditor, TheCallsThirteenthCharacterStandsInColumnTwentyOne) {
  Scenario s;
  enterTransmitRun(s);
  openInputField(1);
  EXPECT_SCREEN_TEXT(5, 2, "CALL:?", 11, 1);
  for (const pc::KeyEvent& k : typed("abcdefghijkl")) s.machine.key(k);
  // The text starts in column 9, so twelve letters fill columns 9 to 20 and move the cursor to 21
  // with the field still open. The limit of 40 steps makes a stuck editor fail the checks below
  // instead of hanging the test.
  for (int i = 0; i < 40 && g.inputCursorCol < 21; ++i) serveInputField();
  EXPECT_EQ(Scenario::text(5, 9, 12), "abcdefghijkl");
  EXPECT_EQ(g.inputState, 1);
  s.machine.key(pc::keyChar('m'));
  for (int i = 0; i < 40 && g.inputState == 1; ++i) serveInputField();
  EXPECT_EQ(g.hisCall, "ABCDEFGHIJKLM");
}

TEST(LineEditor, BackspaceErasesTheLastCharacterAndItsMark) {
  Scenario s;
  enterTransmitRun(s);
  openInputField(7);
  for (const pc::KeyEvent& k : typed("ab")) s.machine.key(k);
  s.machine.key(pc::keyBackspace());
  for (int i = 0; i < 40 && !s.machine.scriptDone(); ++i) serveInputField();
  // A finished script only means that the last key has been handed over; one more step lets the
  // editor act on the Backspace.
  serveInputField();
  EXPECT_EQ(g.inputText, "a");
  EXPECT_EQ(g.inputCursorCol, 15);
  // The text starts in column 14. After "ab" the mark stood in 16; erasing 'b' puts it in 15, and
  // column 16 must be blank again.
  EXPECT_EQ(Scenario::text(5, 14, 3), "a_ ");
}

TEST(FieldCompletion, MessageFieldsBuildTheirMessages) {
  const struct {
    const char* what;
    int inputType;
    const char* typedText;
    const char* message;
  } rows[] = {
      {"F1 the calls", 1, "other\r", "OTHER OWN1AB"},
      {"F2 the report three times", 2, "26", "OTHER OWN1AB 262626"},
      {"F3 the roger report", 3, "26", "OTHER OWN1AB R26R26R26"},
      {"F7 the text in upper case", 7, "tnx qso\r", "TNX QSO"},
      {"F7 empty gives a question mark", 7, "\r", "?"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Scenario s;
    enterTransmitRun(s);
    withOther();
    std::vector<pc::KeyEvent> keys;
    for (const char* c = r.typedText; *c; ++c)
      keys.push_back(*c == '\r' ? pc::keyEnter() : pc::keyChar(*c));
    typeInto(s, r.inputType, keys);
    EXPECT_EQ(g.currentMessage, r.message);
    EXPECT_SCREEN_TEXT(3, 11, r.message, 14, 1);                // the screen echo
    EXPECT_EQ(Scenario::text(5, 2, 20), std::string(20, ' '));  // the prompt is gone
    EXPECT_EQ(Scenario::text(1, 40, 5), "OTHER");               // the screen was drawn again
    EXPECT_EQ(pc::keyTrapState(2), pc::TrapState::on);
  }
}

TEST(FieldCompletion, AChangeDuringATransmitPeriodGoesIntoTheHistory) {
  Scenario s;
  enterTransmitRun(s, {"TEXT", "ON", 1});
  withOther();
  // Message and history start out equal, so whatever follows the first "OTHER OWN1AB" was appended
  // when the field completed.
  g.currentMessage = g.messageHistory = "OTHER OWN1AB";
  g.screenDrawnOnce = true;  // no title slide: the change is stamped at 12:00:00
  typeInto(s, 2, typed("37"));
  EXPECT_EQ(g.messageHistory, "OTHER OWN1AB + 12:00:00 OTHER OWN1AB 373737");
}

TEST(FieldCompletion, SpeedBelowFiftyBecomesTheDefault) {
  const struct {
    const char* typedText;
    // The number is rounded before the limit is applied: "99.5" gives 100, while "12.6" is still
    // below 50 and gives 1000. "7e" counts as 7 and also falls to the default. Four characters
    // fill the field, so "2000", "99.5" and "0x99" need no Enter.
    int speed;
  } rows[] = {{"49\r", 1000}, {"50\r", 50}, {"\r", 1000}, {"abc\r", 1000},
              {"2000", 2000}, {"-5\r", 1000}, {"12.6\r", 1000}, {"99.5", 100},
              // read as the old VAL reads: exponents after E or D, no hexadecimal, no
              // "inf" or "nan"; beyond a 16-bit speed is no speed
              {"3e4\r", 30000}, {"2d3\r", 2000}, {"0x99", 1000}, {"inf\r", 1000},
              {"nan\r", 1000}, {"9e9\r", 1000}, {" 75\r", 75}, {"7e\r", 1000}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typedText);
    Scenario s;
    enterTransmitRun(s);
    g.currentMessage = "OTHER OWN1AB";
    std::vector<pc::KeyEvent> keys;
    for (const char* c = r.typedText; *c; ++c)
      keys.push_back(*c == '\r' ? pc::keyEnter() : pc::keyChar(*c));
    typeInto(s, 9, keys);
    EXPECT_EQ(g.msgSpeedLpm, r.speed);
    // Both operands are integers, so the quotient is cut before it becomes a float: 1000 gives 97,
    // not 97.5, and 2000 gives 48.
    EXPECT_FLOAT_EQ(g.msgUnit, float(97500 / r.speed));  // the timing follows
    EXPECT_SCREEN_TEXT(8, 11, " " + std::to_string(r.speed) + " LPM", 14, 1);
    EXPECT_EQ(Scenario::text(8, 42, 23), std::string(23, ' '));  // the prompt is gone
  }
}

TEST(FieldCompletion, ARefusedLocatorKeepsTheFieldOpenAtColumn56) {
  const struct {
    const char* what;
    const char* typedText;
    int bells;
  } rows[] = {
      {"a wrong character beeps in the check and once more", "jo4amm", 2},
      {"the own locator is refused without the check's beep", "jo22ab", 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Scenario s;
    enterTransmitRun(s);
    withOther();
    g.hisLocator = "JO40MM";
    openInputField(10);
    for (const pc::KeyEvent& k : typed(r.typedText)) s.machine.key(k);
    // An empty text alone would end the loop before the first key, and a finished script alone
    // could end it before the refusal has cleared the text, so both are required.
    for (int i = 0; i < 60 && !(s.machine.scriptDone() && g.inputText.empty()); ++i)
      serveInputField();
    EXPECT_EQ(g.inputState, 1);
    EXPECT_EQ(s.machine.bells, r.bells);
    EXPECT_EQ(g.inputCursorCol, 56);
    // Column 56 is left out of the comparison because the cursor stands there; the six columns
    // after it must be blank.
    EXPECT_EQ(Scenario::text(8, 56, 7).substr(1), std::string(6, ' '));
    EXPECT_EQ(g.hisLocator, "JO40MM");  // the path keeps its target
    EXPECT_EQ(g.hisLocatorKnown, 0);
  }
}

TEST(FieldCompletion, AValidLocatorBecomesThePathsTarget) {
  Scenario s;
  enterTransmitRun(s);
  withOther();
  typeInto(s, 10, typed("jo40\r"));
  EXPECT_EQ(g.inputState, 0);
  // Four characters are enough: "jo40" is put in upper case and filled up with "MM".
  EXPECT_EQ(g.hisLocator, "JO40MM");
  EXPECT_EQ(g.hisLocatorKnown, 1);
  EXPECT_SCREEN_TEXT(11, 27, "JO40MM", 14, 1);
  EXPECT_GT(g.pathDistanceKm, 0);
  EXPECT_EQ(Scenario::text(8, 42, 23), std::string(23, ' '));
}

TEST(FieldCompletion, ReceivedTextIsJoinedAndScrollsFiveLines) {
  Scenario s;
  enterTransmitRun(s);
  const char* entries[] = {"OTHER", "own1ab", "26", "r", "rrr", "73"};
  // Each entry opens the field anew and adds one line holding the whole text so far, joined with
  // '+' and in the case it was typed. Six entries on rows 12 to 16 push out the line with "other"
  // alone.
  for (const char* e : entries) {
    std::vector<pc::KeyEvent> keys = typed(e);
    keys.push_back(pc::keyEnter());
    typeInto(s, 11, keys);
    EXPECT_EQ(g.inputState, 0);
  }
  EXPECT_EQ(g.receivedText, "other+own1ab+26+r+rrr+73");
  // Each line is the last 32 characters of all received; the first has scrolled away.
  const char* lines[] = {"other+own1ab+26", "other+own1ab+26+r", "other+own1ab+26+r+rrr",
                         "other+own1ab+26+r+rrr+73"};
  EXPECT_EQ(Scenario::text(12, 48, 12), "other+own1ab");
  EXPECT_EQ(Scenario::text(12, 60, 3), "   ");
  for (int i = 0; i < 4; ++i) EXPECT_SCREEN_TEXT(13 + i, 48, lines[i], 2, 1);
  EXPECT_EQ(g.receivedLines[5], "other+own1ab+26+r+rrr+73");
  EXPECT_EQ(Scenario::text(17, 42, 38), std::string(38, ' '));
}

TEST(FieldCompletion, ALongReceivedTextShowsItsLast32Characters) {
  Scenario s;
  enterTransmitRun(s);
  g.receivedText = std::string(40, 'a');
  // Forty letters plus "+b" make 42 characters, so the first ten are dropped and 30 letters remain
  // before "+b".
  typeInto(s, 11, {pc::keyChar('b'), pc::keyEnter()});
  EXPECT_EQ(g.receivedLines[5], std::string(30, 'a') + "+b");
  EXPECT_EQ(Scenario::text(16, 48, 32), std::string(30, 'a') + "+b");
}

TEST(ServicePoint, ServesTheFieldOrTheClockEntryAndSaysSo) {
  Scenario s;
  enterTransmitRun(s);
  EXPECT_FALSE(serveAtServicePoint());
  EXPECT_FALSE(inputOpen());
  openInputField(7);
  EXPECT_TRUE(inputOpen());
  EXPECT_TRUE(serveAtServicePoint());
  EXPECT_SCREEN_TEXT(20, 42, "F7", 11, 1);  // the highlight of an open field
  // Clearing the state closes the F7 field without completing it, so the steps that follow serve
  // the clock entry alone.
  g.inputState = 0;
  openClockEntry();
  EXPECT_TRUE(inputOpen());
  EXPECT_SCREEN_TEXT(7, 42, "set time", 11, 1);
  for (const pc::KeyEvent& k : typed("13:15:00")) {
    // Only the six digits 131500 are typed; the colons in the literal are there for reading.
    if (k.code == ":") continue;
    s.machine.key(k);
  }
  for (int i = 0; i < 40 && g.clockSetActive == 1; ++i) EXPECT_TRUE(serveAtServicePoint());
  EXPECT_EQ(g.clockSetActive, 0);
  // The comparison stops at the minutes, so it does not depend on the seconds the clock shows by
  // now.
  EXPECT_EQ(pc::timeText().substr(0, 5), "13:15");
  EXPECT_EQ(Scenario::text(7, 42, 20), std::string(20, ' '));
}

}  // namespace
