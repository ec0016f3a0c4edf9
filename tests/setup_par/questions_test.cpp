// Asking the values: defaults in brackets, Enter keeps them, a bad answer is explained and
// asked again, and the end of the input gives no record at all.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/setup_par/questions.h"

namespace {

// Drives askSetup from strings instead of a terminal: ask feeds it scripted lines and hands back
// both the optional setup and the whole text shown. The tests check the parsed values and search
// the shown text for prompts, defaults and explanations. Answers meet questions by position alone,
// so a question added, dropped or moved shifts every later answer in the scripts.
struct Dialogue {
  std::optional<StationSetup> setup;
  std::string shown;
};

Dialogue ask(const FieldTexts& given, const std::string& answers, bool echo = false) {
  std::istringstream in(answers);
  std::ostringstream out;
  Dialogue d;
  d.setup = askSetup(given, in, out, echo);
  d.shown = out.str();
  return d;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character on, so overlapping matches would count as well. The tests
  // expect 2: the question as first asked and its repeat after a refusal.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Answers to the twelve questions in order, after the locator.
const std::string demoAnswers =
    "\n\nPA0XYZ\n\n2.5\n1000\n\n\n\n60\n\n";

TEST(SetupParQuestions, EnterKeepsTheDefaultShownInBrackets) {
  // The carriage return of a CRLF line must not count as part of the locator, which would then
  // have seven characters. The eleven lines of demoAnswers follow, making twelve answers.
  Dialogue d = ask({}, "jo22ab\r\n" + demoAnswers);
  ASSERT_TRUE(d.setup) << d.shown;
  EXPECT_EQ(d.setup->locator, "JO22AB");
  // The centre lies 2.5' east of 4 degrees, at 4 + 1/24 = 4.041666..., which no finite decimal
  // holds exactly; comparing as float lets a difference below that precision pass.
  EXPECT_EQ(float(d.setup->longitudeDeg), float(4 + 1.0 / 24));
  EXPECT_EQ(float(d.setup->latitudeDeg), float(52.0625));
  EXPECT_EQ(d.setup->cwId, "-");
  EXPECT_EQ(d.setup->loopCalibration, 10.5);
  EXPECT_EQ(d.setup->display, "TEXT");
  EXPECT_EQ(d.setup->logSwitch, "ON");
  EXPECT_NE(d.shown.find("Own locator: "), std::string::npos) << d.shown;
  EXPECT_NE(d.shown.find("Latitude, degrees north [52.0625]: "), std::string::npos) << d.shown;
  EXPECT_NE(d.shown.find("Run log ms_log (ON or OFF) [ON]: "), std::string::npos) << d.shown;
}

TEST(SetupParQuestions, GivenOptionsBecomeTheDefaults) {
  FieldTexts given;
  givenText(given, Field::locator) = "FN31PR";
  givenText(given, Field::call) = "W1AW";
  givenText(given, Field::logSwitch) = "OFF";
  Dialogue d = ask(given, "\n\n\n\n\n1\n500\n\n\n\n50\n\n");
  ASSERT_TRUE(d.setup) << d.shown;
  EXPECT_EQ(d.setup->locator, "FN31PR");
  // The position lines were left empty, so a western longitude can only have come from the given
  // locator.
  EXPECT_LT(d.setup->longitudeDeg, 0);
  EXPECT_EQ(d.setup->call, "W1AW");
  EXPECT_EQ(d.setup->logSwitch, "OFF");
  EXPECT_NE(d.shown.find("Callsign [W1AW]: "), std::string::npos) << d.shown;
}

TEST(SetupParQuestions, ABadAnswerIsExplainedAndAskedAgain) {
  struct Case {
    std::string answers;
    std::string explanation;
    std::string question;
  };
  // Each script holds thirteen lines for twelve questions, the extra one being the refused answer.
  // After EGA the next line is empty, so the default TEXT must still be on offer once a bad answer
  // has been turned down.
  const Case cases[] = {
      {"JO22\nJO22AB\n" + demoAnswers, "\"JO22\" will not do: the value must be six characters",
       "Own locator: "},
      {"\nJO22AB\n" + demoAnswers, "A value is needed: own Maidenhead locator", "Own locator: "},
      {"JO22AB\n\n\nPA0XYZ\n\n3\n2.5\n1000\n\n\n\n60\n\n",
       "\"3\" will not do: the value must be 1, 2, 2.5 or 5 (minutes).",
       "Period in minutes (1, 2, 2.5 or 5): "},
      {"JO22AB\n\n\nPA0XYZ\n\n2.5\n1000\n\n\nEGA\n\n60\n\n",
       "\"EGA\" will not do: the value must be VGA, CGA or TEXT.",
       "Display (VGA, CGA or TEXT) [TEXT]: "},
  };
  for (const Case& c : cases) {
    Dialogue d = ask({}, c.answers);
    EXPECT_TRUE(d.setup) << d.shown;
    EXPECT_NE(d.shown.find(c.explanation), std::string::npos) << d.shown;
    EXPECT_EQ(occurrences(d.shown, c.question), 2) << d.shown;
  }
}

TEST(SetupParQuestions, ABadGivenDefaultIsNotTakenByEnter) {
  FieldTexts given;
  givenText(given, Field::period) = "3";
  // The sixth line is empty and so submits the given 3, which is checked like a typed answer and
  // refused; the following 2 is taken. The repeated question still shows [3].
  Dialogue d = ask(given, "JO22AB\n\n\nPA0XYZ\n\n\n2\n1000\n\n\n\n60\n\n");
  ASSERT_TRUE(d.setup) << d.shown;
  EXPECT_EQ(d.setup->periodMinutes, 2);
  EXPECT_EQ(occurrences(d.shown, "Period in minutes (1, 2, 2.5 or 5) [3]: "), 2) << d.shown;
}

TEST(SetupParQuestions, ANewLocatorMovesThePositionDefault) {
  FieldTexts given;
  givenText(given, Field::locator) = "JO22AB";
  Dialogue d = ask(given, "GF05TJ\n" + demoAnswers);
  ASSERT_TRUE(d.setup) << d.shown;
  EXPECT_NE(d.shown.find("Longitude, degrees east [-58.375]: "), std::string::npos) << d.shown;
  // Exact equality works here because 58.375 is 58 + 3/8, which a double holds without rounding.
  EXPECT_EQ(d.setup->longitudeDeg, -58.375);
}

TEST(SetupParQuestions, AnswersFromAFileAreEchoedOneALine) {
  Dialogue d = ask({}, "  jo22ab \r\n" + demoAnswers, true);
  ASSERT_TRUE(d.setup) << d.shown;
  // The 21 characters are the prompt (13), the answer without its surrounding blanks (6), the
  // newline and the first letter of the next question. The echo keeps the lower case that was
  // typed.
  EXPECT_EQ(d.shown.substr(0, 21), "Own locator: jo22ab\nL") << d.shown;
  EXPECT_NE(d.shown.find("Callsign: PA0XYZ\n"), std::string::npos) << d.shown;
  EXPECT_NE(d.shown.find("Run log ms_log (ON or OFF) [ON]: \n"), std::string::npos) << d.shown;
}

TEST(SetupParQuestions, EndOfInputGivesNoRecord) {
  // The third script lacks only the line for the last question: the end of the input must not pass
  // for Enter and accept the default ON. The last one ends after a refused answer, where asking
  // again without noticing the end would never finish.
  for (const std::string answers : {"", "JO22AB\n", "JO22AB\n\n\nPA0XYZ\n\n2.5\n1000\n\n\n\n60\n",
                                    "JO22\n"}) {
    EXPECT_FALSE(ask({}, answers).setup) << "[" << answers << "]";
  }
}

}  // namespace
