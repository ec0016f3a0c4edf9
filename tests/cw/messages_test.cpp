// The messages of the function keys, the suffix, the identification and the national
// no-identification rule, and the history of the changes made during a transmit period.
#include <gtest/gtest.h>

#include <string>

#include "cw/messages.h"
#include "platform/screen.h"
#include "scenario.h"

namespace {

struct SuffixRow {
  const char* call;
  const char* suffix;
};

// The last character belongs to the suffix whatever it is, so the digit that counts is looked for
// before it, within the last five characters. In "1AB/2" the final 2 is passed over and the 1
// found, which leaves "AB/2".
TEST(Suffix, IsWhatFollowsTheLastDigitOrTheLastThree) {
  const SuffixRow rows[] = {
      {"OWN5AB", "AB"},  {"OWN2ABC", "ABC"}, {"OWN7A", "A"},
      {"1AB/2", "AB/2"},      // the last character counts, and so does every non-digit
      {"OWN12", "2"},         // ending in two digits: the last digit
      {"OWN1ABCD", "ABCD"},   // a digit fifth from the end
      {"OWNABCDE", "CDE"},    // no digit in the last five: the last three
      {"K1AB/P", "AB/P"},
      {"ABCD", "BCD"},        // shorter than five, no digit
      {"AB", "AB"},
      {"1A", "A"},
      {"", ""},
  };
  for (const SuffixRow& r : rows) EXPECT_EQ(suffixOf(r.call), r.suffix) << r.call;
}

// `inputType` is the number of the function key, and an empty `report` means none is known yet.
// The unnamed namespace keeps this struct apart from the one of the same name in morse_test.cpp.
struct MessageRow {
  const char* myCall;
  const char* hisCall;
  const char* report;
  int inputType;
  const char* message;
};

class MessageBuilding : public testing::TestWithParam<MessageRow> {};

TEST_P(MessageBuilding, GivesTheTextOfTheKey) {
  const MessageRow& r = GetParam();
  // The messages are built from globals, so each row starts from fresh ones and cannot pass on the
  // parts of the row before.
  g = Globals{};
  g.myCall = r.myCall;
  g.cwId = r.myCall;
  g.hisCall = r.hisCall;
  g.report = r.report;
  // The parts are derived from the calls, so the calls are set first and the message is built
  // last.
  prepareMessageParts();
  buildMessage(r.inputType);
  EXPECT_EQ(g.currentMessage, r.message);
}

// Keys 2 and 3 give the report three times: "26" becomes "262626", or "R26R26R26" with the roger
// prefix before each. Key 4 is eight R and the suffix of the own call.
INSTANTIATE_TEST_SUITE_P(
    WorkedExample, MessageBuilding,
    testing::Values(MessageRow{"OWN1AB", "OTHER", "26", 1, "OTHER OWN1AB"},
                    MessageRow{"OWN1AB", "OTHER", "26", 2, "OTHER OWN1AB 262626"},
                    MessageRow{"OWN1AB", "OTHER", "26", 3, "OTHER OWN1AB R26R26R26"},
                    MessageRow{"OWN1AB", "OTHER", "26", 4, "RRRRRRRRAB"},
                    MessageRow{"OWN1AB", "OTHER", "26", 5, "OWN1AB RRRR73RRRR"},
                    MessageRow{"OWN1AB", "OTHER", "26", 6, "CQ OWN1AB"},
                    // An own call ending in R doubles the roger prefix in F3 only.
                    MessageRow{"OWN1XR", "OTHER", "26", 3, "OTHER OWN1XR RR26RR26RR26"},
                    MessageRow{"OWN1XR", "OTHER", "26", 2, "OTHER OWN1XR 262626"},
                    MessageRow{"OWN1XR", "OTHER", "26", 4, "RRRRRRRRXR"},
                    MessageRow{"OWN1XR", "OTHER", "26", 5, "OWN1XR RRRR73RRRR"},
                    // F3 before a report is known: three R until the report comes.
                    MessageRow{"OWN1AB", "OTHER", "", 3, "OTHER OWN1AB RRR"}));

TEST(MessageParts, AreBuiltFromTheRunsCalls) {
  g = Globals{};
  g.myCall = "OWN1XR";
  // Differs from `myCall` to show which call goes where: only the "DE" text takes `cwId`, while
  // CQ, suffix and calls part use `myCall`.
  g.cwId = "OWN1XR/P";
  g.hisCall = "OTHER";
  prepareMessageParts();
  EXPECT_EQ(g.idString, "DE OWN1XR/P");
  EXPECT_EQ(g.cqMessage, "CQ OWN1XR");
  EXPECT_EQ(g.rogerPrefix, "RR");
  EXPECT_EQ(g.rogerRun, "RRRRRRRR");
  EXPECT_EQ(g.rogerSeventyThree, "OWN1XR RRRR73RRRR");
  EXPECT_EQ(g.mySuffix, "XR");
  EXPECT_EQ(g.callsPart, "OTHER OWN1XR");
  // A hyphen switches the identification off, so the text is empty and not "DE -".
  g.cwId = "-";
  prepareMessageParts();
  EXPECT_EQ(g.idString, "");
  EXPECT_EQ(g.rogerPrefix, "RR");
  // The prefix must drop back from "RR" to "R" when the new call no longer ends in R; it is worked
  // out afresh on each call.
  g.myCall = "OWN1AB";
  prepareMessageParts();
  EXPECT_EQ(g.rogerPrefix, "R");
}

TEST(MessageParts, ANewCallIsTakenIntoTheCallsPart) {
  g = Globals{};
  g.myCall = "OWN1AB";
  g.cwId = "OWN1AB";
  g.hisCall = "OTHER";
  g.report = "26";
  prepareMessageParts();
  // The parts are not prepared again after this change, so buildMessage itself has to renew the
  // calls part and store it.
  g.hisCall = "NEW9Z";
  buildMessage(2);
  EXPECT_EQ(g.currentMessage, "NEW9Z OWN1AB 262626");
  EXPECT_EQ(g.callsPart, "NEW9Z OWN1AB");
}

struct RefusalRow {
  const char* myCall;
  const char* cwId;
  bool refused;
};

// The prefixes are OH and OJ, wholly in upper or wholly in lower case, at the start of the call
// only: "Oh2XYZ" and "SM0OH" pass. Refusal also needs the hyphen as `cwId`. "O" and "" check calls
// shorter than a prefix.
TEST(NoIdentification, IsRefusedUnderExactlyFourPrefixes) {
  const RefusalRow rows[] = {
      {"OH2XYZ", "-", true},  {"oh2xyz", "-", true},     {"OJ0A", "-", true},
      {"oj0a", "-", true},    {"Oh2XYZ", "-", false},    {"oH2XYZ", "-", false},
      {"OK1AB", "-", false},  {"OH2XYZ", "OH2XYZ", false}, {"O", "-", false},
      {"", "-", false},       {"SM0OH", "-", false},
  };
  for (const RefusalRow& r : rows)
    EXPECT_EQ(identificationRefused(r.myCall, r.cwId), r.refused) << r.myCall << " / " << r.cwId;
}

TEST(NoIdentification, ShowsTheNoticeAndStartsAgain) {
  Scenario s;
  g.myCall = "oh2xyz";
  g.cwId = "-";
  // Queued before the run because the rule waits for a key after showing its notice.
  s.machine.key(pc::keyChar('x'));
  EXPECT_EQ(s.run(applyNoIdentificationRule), Ending::restarted);
  EXPECT_EQ(s.restartStep, 1);
  EXPECT_EQ(pc::rowText(1).substr(0, 53), " NO ID = EI SALLITTU TOIMINTO SUOMESSA! (RAM 6.15 b) ");
  EXPECT_EQ(pc::rowText(2), std::string(80, ' '));
  // The notice is longer than the 80 columns, so its last character wraps to the start of row 4.
  EXPECT_EQ(pc::rowText(3).substr(0, 80),
            " nopeussuositus maksimi 80mki/min saatu THK:lta (Lumisaar) puhelimitse 02-02-199");
  EXPECT_EQ(pc::rowText(4).substr(0, 2), "3 ");
  EXPECT_TRUE(s.machine.scriptDone());  // it waited for the key
}

TEST(NoIdentification, AnAcceptedCallLeavesTheScreenAlone) {
  Scenario s;
  g.myCall = "Oh2XYZ";
  g.cwId = "-";
  // A mark on the screen that clearing or printing the notice would disturb; the mixed-case call
  // must be let through without either.
  pc::printAt(10, 10, "still here");
  EXPECT_EQ(s.run(applyNoIdentificationRule), Ending::returned);
  EXPECT_EQ(Scenario::text(10, 10, 10), "still here");
}

TEST(MessageHistory, RecordsEveryChangeOfATransmitPeriodWithItsTime) {
  Scenario s;
  // The entry carries the time of day, so the clock is set to make the expected text exact.
  s.machine.setClock("06-01-1996", "12:34:56");
  g.messageHistory = "OTHER OWN1AB";
  g.currentMessage = "OTHER OWN1AB 262626";
  // State 1 is a transmit period. The entry is appended as " + ", the time and the new message,
  // and the earlier text stays in front.
  g.runState = 1;
  EXPECT_EQ(s.run(recordMessageChange), Ending::returned);
  EXPECT_EQ(g.messageHistory, "OTHER OWN1AB + 12:34:56 OTHER OWN1AB 262626");
  g.currentMessage = "CQ OWN1AB";
  g.runState = 0;  // outside a transmit period nothing is recorded
  EXPECT_EQ(s.run(recordMessageChange), Ending::returned);
  EXPECT_EQ(g.messageHistory, "OTHER OWN1AB + 12:34:56 OTHER OWN1AB 262626");
}

}  // namespace
