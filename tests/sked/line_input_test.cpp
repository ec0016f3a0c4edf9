// The sked editor's line input: the date-time mask, digits, Esc, the refused keys and the
// refused quote, and the paged info field with its counter and the Right-arrow append.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "scenario.h"
#include "sked/line_input.h"

namespace {

using pc::KeyEvent;

struct Field {
  int row, first, last, mode, esc;
};

void prepare(const Field& f) {
  g.lineRow = f.row;
  g.lineFirstCol = f.first;
  g.lineLastCol = f.last;
  g.lineMode = f.mode;
  g.escAllowed = f.esc;
  g.escPressed = 0;
}

std::vector<KeyEvent> typed(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(pc::keyChar(c));
  return keys;
}

std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const KeyEvent enter = pc::keyEnter();
const KeyEvent backspace = pc::keyBackspace();
const KeyEvent rightArrow = pc::keyExtended(pc::scan::right);
const KeyEvent leftArrow = pc::keyExtended(pc::scan::left);

struct Outcome {
  Ending ending;
  std::string text;
  int escPressed;
  int bells;
};

Outcome typeInto(Scenario& s, const Field& f, const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& k : keys) s.machine.key(k);
  prepare(f);
  const Ending e = s.run([] { lineInput(); });
  return {e, g.lineText, g.escPressed, s.machine.bells};
}

TEST(LineInput, EndsRestartsAndCancelsAsTheKeysSay) {
  struct Row {
    const char* what;
    Field field;
    std::vector<KeyEvent> keys;
    std::string text;
    int escPressed;
    int bells;
  };
  const Row rows[] = {
      {"date-time mask fills DD-MM.HHMM and ends at the last column", {4, 3, 13, 1, 0},
       typed("12082300"), "12-08.2300", 0, 0},
      {"a date-time field of five columns ends after the day, the dash and one digit",
       {21, 63, 67, 1, 0}, typed("1208"), "12-0", 0, 0},
      {"one-column answer field ends after one key", {4, 76, 77, 0, 0}, typed("y"), "y", 0, 0},
      {"a letter in a digits field drops what was typed", {4, 27, 30, 2, 0},
       typed("1a44") + std::vector<KeyEvent>{enter}, "44", 0, 0},
      {"a letter in the date-time mask starts over", {4, 3, 13, 1, 0},
       typed("12x") + typed("05112359"), "05-11.2359", 0, 0},
      {"Esc cancels when allowed", {4, 3, 13, 1, 1},
       typed("12") + std::vector<KeyEvent>{pc::keyEsc()}, "12-", 1, 0},
      {"Esc not allowed starts over", {4, 15, 24, 0, 0},
       typed("XX") + std::vector<KeyEvent>{pc::keyEsc()} + typed("AB") + std::vector<KeyEvent>{enter},
       "AB", 0, 0},
      {"a double quote is refused with a beep, the entry goes on", {4, 50, 80, 0, 0},
       typed("A\"B") + std::vector<KeyEvent>{enter}, "AB", 0, 1},
      {"a quote in a call field likewise", {4, 15, 24, 0, 0},
       typed("\"XX1\"AB") + std::vector<KeyEvent>{enter}, "XX1AB", 0, 2},
      {"Backspace takes back one character", {4, 15, 24, 0, 0},
       typed("ABC") + std::vector<KeyEvent>{backspace} + typed("D") + std::vector<KeyEvent>{enter},
       "ABD", 0, 0},
      {"Backspace in the first column starts over", {4, 15, 24, 0, 0},
       typed("A") + std::vector<KeyEvent>{backspace, backspace} + typed("C") +
           std::vector<KeyEvent>{enter},
       "C", 0, 0},
      {"an arrow outside the info field starts over", {4, 15, 24, 0, 0},
       typed("AB") + std::vector<KeyEvent>{leftArrow, rightArrow} + typed("C") +
           std::vector<KeyEvent>{enter},
       "C", 0, 0},
      {"a character above 175 starts over, one below is taken", {4, 45, 48, 0, 0},
       typed("A\xC8") + typed("\x82") + std::vector<KeyEvent>{enter}, "\x82", 0, 0},
      {"176 starts over; 175 and the blank are taken", {4, 45, 49, 0, 0},
       typed("A\xB0") + typed("\xAF ") + std::vector<KeyEvent>{enter}, "\xAF ", 0, 0},
      {"the characters beside the digits start a digits field over", {4, 27, 31, 2, 0},
       typed("0/9:09") + std::vector<KeyEvent>{enter}, "09", 0, 0},
      {"Backspace at the start of a new info window starts over", {4, 50, 80, 0, 0},
       typed(std::string(30, 'x')) + std::vector<KeyEvent>{backspace} + typed("C") +
           std::vector<KeyEvent>{enter},
       "C", 0, 0},
      {"Enter on an empty field gives an empty text", {4, 39, 43, 2, 0},
       std::vector<KeyEvent>{enter}, "", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    const Outcome o = typeInto(s, row.field, row.keys);
    EXPECT_EQ(o.ending, Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(o.text, row.text);
    EXPECT_EQ(o.escPressed, row.escPressed);
    EXPECT_EQ(o.bells, row.bells);
  }
}

TEST(LineInput, DateTimeEntryShowsItsMask) {
  Scenario s;
  const Outcome o = typeInto(s, {4, 3, 13, 1, 0}, typed("12082300"));
  ASSERT_EQ(o.ending, Ending::returned);
  EXPECT_EQ(Scenario::text(4, 3, 11), "12-08.2300 ");  // the last digit took the mark's place
}

TEST(LineInput, StartingOverLeavesTheOldCharactersUntilTypedOver) {
  Scenario s;
  const Outcome o = typeInto(s, {4, 27, 30, 2, 0}, typed("12x9") + std::vector<KeyEvent>{enter});
  ASSERT_EQ(o.ending, Ending::returned);
  EXPECT_EQ(o.text, "9");
  EXPECT_EQ(Scenario::text(4, 27, 3), "9 _");  // Enter blanked the mark at column 28
}

TEST(LineInput, InfoFieldPagesThreeWindowsThenEndsWithABeep) {
  Scenario s;
  g.infoPage = 30;
  std::string ninety;
  for (int i = 0; i < 90; ++i) ninety += char('A' + i % 26);
  const Outcome o = typeInto(s, {4, 50, 80, 0, 0}, typed(ninety + "ZZ"));
  ASSERT_EQ(o.ending, Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(o.text, ninety);
  EXPECT_EQ(o.bells, 1);
  EXPECT_EQ(g.infoPage, 30);
  EXPECT_EQ(Scenario::text(4, 50, 30), ninety.substr(60));  // the third window
  EXPECT_SCREEN_TEXT(3, 66, " 90 /90", 8, 0);
  EXPECT_FALSE(s.machine.scriptDone());  // the entry ended before the "ZZ"
}

TEST(LineInput, InfoEntryEndedEarlyLeavesFewerWindowsForTheNext) {
  Scenario s;
  g.infoPage = 30;
  const std::string first(35, 'Q');
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += char('a' + i % 26);
  const Outcome o1 = typeInto(s, {4, 50, 80, 0, 0}, typed(first) + std::vector<KeyEvent>{enter});
  ASSERT_EQ(o1.ending, Ending::returned);
  EXPECT_EQ(o1.text, first);
  EXPECT_EQ(g.infoPage, 60);
  EXPECT_EQ(o1.bells, 0);
  // The second window was blanked when it began: only what was typed on it stands there.
  EXPECT_EQ(Scenario::text(4, 50, 30), std::string(5, 'Q') + std::string(25, ' '));
  const Outcome o2 = typeInto(s, {4, 50, 80, 0, 0}, typed(sixty));
  ASSERT_EQ(o2.ending, Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(o2.text, sixty);  // two windows only
  EXPECT_EQ(o2.bells, 1);
  EXPECT_EQ(g.infoPage, 30);
}

TEST(LineInput, CounterShowsTheLengthToComeInDarkGrey) {
  Scenario s;
  g.infoPage = 30;
  const Outcome o = typeInto(s, {4, 50, 80, 0, 0}, typed("abc") + std::vector<KeyEvent>{enter});
  ASSERT_EQ(o.ending, Ending::returned);
  EXPECT_SCREEN_TEXT(3, 66, " 3 /90", 8, 0);
  EXPECT_EQ(pc::screenModel().fg, 1);  // back to blue
}

TEST(LineInput, RightArrowAppendsToTheCurrentSkedsInfo) {
  Scenario s;
  g.infoPage = 30;
  g.skedCursor = 2;
  g.skedTable[2].info = "KP20LE good";
  const Outcome o = typeInto(s, {4, 50, 80, 0, 0},
                             std::vector<KeyEvent>{rightArrow} + typed("xy") + std::vector<KeyEvent>{enter});
  ASSERT_EQ(o.ending, Ending::returned);
  EXPECT_EQ(o.text, "KP20LE good.xy");
  EXPECT_EQ(Scenario::text(4, 50, 18), "Add more info!: xy");
}

TEST(LineInput, TextBeyondNinetyCharactersEndsWithLineFull) {
  // Right arrow takes the sked's info and a "."; a key typed while the text is longer than
  // 90 characters is not taken and ends the entry.
  const struct {
    int infoLength;
    std::string keys;
    std::string text;
  } rows[] = {
      {90, "Z", std::string(90, 'i') + "."},
      {89, "ZY", std::string(89, 'i') + ".Z"},  // 90 characters still take one more
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.infoLength);
    Scenario s;
    g.infoPage = 30;
    g.skedCursor = 1;
    g.skedTable[1].info = std::string(size_t(row.infoLength), 'i');
    const Outcome o = typeInto(s, {4, 50, 80, 0, 0}, std::vector<KeyEvent>{rightArrow} + typed(row.keys));
    ASSERT_EQ(o.ending, Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(o.text, row.text);
    EXPECT_EQ(o.bells, 1);
    EXPECT_EQ(Scenario::text(4, 50, 30), "-----line full!!!!----        ");
    EXPECT_TRUE(s.machine.scriptDone());
  }
}

}  // namespace
