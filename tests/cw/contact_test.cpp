// Whole contacts on the virtual clock: the program from the menu, the parameter screen and
// the start question, then periods alternating by the clock (or by F8), checked in the
// keying trace, on the screen and in ms_log.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "contact_fixture.h"
#include "frame/run_log.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace {

using contact::ContactScenario;
using contact::escMidPeriod;
using contact::ctrlRMidPeriodThenQuit;
using contact::eDuringTheIdentification;
using contact::escLongAfterTheStopTime;
using contact::f8MidPeriodThenEscInTheReceivePeriod;
using contact::f8IntoTheErrorHandlerThenQuit;
using contact::logIsAFolder;
using contact::nothingMore;
using contact::describe;
using contact::secondsOfDay;
using contact::Stretch;

std::vector<std::string> logLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    lines.push_back(log.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "[" + l + "]\n";
  return out;
}

const std::string nilLine = "            R  nil";
const std::string header = runHeaderLine("03-15-1997");

// A transmit period on the trace: it starts within a second of `start` and its last key-up
// comes in the end window 1 to 4 seconds after the boundary `endBoundary`.
void expectPeriod(const Stretch& s, const std::string& start, const std::string& endBoundary) {
  EXPECT_GE(s.downAt, secondsOfDay(start)) << "starts at " << contact::clockText(s.downAt);
  EXPECT_LT(s.downAt, secondsOfDay(start) + 1) << "starts at " << contact::clockText(s.downAt);
  EXPECT_GT(s.upAt, secondsOfDay(endBoundary) + 0.9) << "ends at " << contact::clockText(s.upAt);
  EXPECT_LT(s.upAt, secondsOfDay(endBoundary) + 5) << "ends at " << contact::clockText(s.upAt);
  EXPECT_GT(s.keyDowns, 1000) << "the message is keyed again and again";
}

TEST(Contact, ThisStationStartsAtTheSkedTimeAndTransmitsInTheFirstHalfOfEachCycle) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.escAtClock("12:09:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;

  // 2.5-minute periods: transmit from :00:00 and :05:00; each receive period that begins
  // 1 to 4 s after :02:30 or :07:30 does not switch back to transmit at that boundary.
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 2u) << describe(stretches);
  expectPeriod(stretches[0], "12:00:00", "12:02:30");
  expectPeriod(stretches[1], "12:05:00", "12:07:30");
  EXPECT_FALSE(c.keyLeftDown());

  EXPECT_EQ(joined(logLines(c.log())),
            joined({header, "", "12:00:00 p1 T CQ PA0XYZ", nilLine, "", "12:05:00 p2 T CQ PA0XYZ",
                    nilLine, "", "              PROGRAM ABORTED @12:09:00"}));
}

TEST(Contact, TheOtherStationStartsAndThisOneTransmitsInTheSecondHalf) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('n');
  c.selectCq();
  c.escAtClock("12:11:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;

  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 2u) << describe(stretches);
  expectPeriod(stretches[0], "12:02:30", "12:05:00");
  expectPeriod(stretches[1], "12:07:30", "12:10:00");

  // The first period is the receive period from the sked time: the transmit period after it
  // is still number 1, and every record opens with what was received.
  EXPECT_EQ(joined(logLines(c.log())),
            joined({header, nilLine, "12:02:30 p1 T CQ PA0XYZ", "", nilLine,
                    "12:07:30 p2 T CQ PA0XYZ", "", "", nilLine,
                    "              PROGRAM ABORTED @12:11:00"}));
}

TEST(Contact, TheStatusLineFollowsTheStages) {
  struct Look {
    char answer;
    std::string at, status;
    int colour;
  };
  const std::vector<Look> looks = {
      {'y', "11:59:57", "waiting for start", 2}, {'y', "12:01:00", "XMIT PERIOD      ", 12},
      {'y', "12:03:00", "RECEIVE PERIOD   ", 2}, {'n', "12:01:00", "RECEIVE PERIOD   ", 2},
      {'n', "12:03:00", "XMIT PERIOD      ", 12},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(std::string("answer ") + look.answer + " at " + look.at);
    ContactScenario c;
    c.openTransmitMode(ContactScenario::withTimes("120000"));
    c.answerStart(look.answer);
    c.selectCq();
    // The status line as the screen last showed it before the moment looked at.
    std::string shown;
    int shownColour = -1;
    c.s.machine.onPresent = [&](const pc::ScreenModel&) {
      if (pc::timeText() >= look.at) return;
      shown = Scenario::text(1, 2, 17);
      shownColour = Scenario::cell(1, 2).fg;
    };
    c.escAtClock(look.at);
    ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
    EXPECT_EQ(shown, look.status);
    EXPECT_EQ(shownColour, look.colour);
    EXPECT_FALSE(c.keyLeftDown());
  }
}

TEST(Contact, TheStopTimeEndsTheProgramAtTheFirstReceivePeriodInItsWindow) {
  struct Row {
    std::string qrtDigits;
    size_t periods;        // transmit periods keyed before the end
    std::string endedAt;   // the boundary the last transmit period ended after; "" by Esc
  };
  const std::vector<Row> rows = {
      {"125000", 2, "12:52:30"},  // the receive period after 12:47:30 starts before it
      {"124730", 1, "12:47:30"},  // 12:47:31..34 is inside the window
      {"124000", 1, "12:47:30"},  // 124000 + 1100 = 125100: 12:47:3x still inside
      {"123000", 3, ""},          // 124100 has passed long since: only Esc ends it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("stop time " + row.qrtDigits);
    ContactScenario c({}, "03-15-1997", "12:44:50");
    c.openTransmitMode(ContactScenario::withTimes("124500", row.qrtDigits));
    c.answerStart('y');
    c.selectCq();
    c.escAtClock("12:56:00");
    ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
    auto stretches = c.stretches();
    ASSERT_EQ(stretches.size(), row.periods) << describe(stretches);
    auto lines = logLines(c.log());
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    ASSERT_EQ(last.rfind("              PROGRAM ABORTED @", 0), 0u) << last;
    double endedAt = secondsOfDay(last.substr(last.size() - 8));
    if (row.endedAt.empty()) {
      EXPECT_EQ(last.substr(last.size() - 8), "12:56:00");
    } else {
      EXPECT_GT(endedAt, secondsOfDay(row.endedAt)) << last;
      EXPECT_LT(endedAt, secondsOfDay(row.endedAt) + 5) << last;
      EXPECT_LE(stretches.back().upAt, endedAt + 1);
    }
  }
}

TEST(Contact, InManualModeOnlyF8SwitchesThePeriods) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("", "", true));
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:00:10", pc::keyFunction(8));  // waiting: this station starts
  c.keyAtClock("12:06:00", pc::keyFunction(8));  // past two end windows: to receive
  c.keyAtClock("12:08:00", pc::keyFunction(8));  // past the boundary of 12:07:30: to transmit
  c.escAtClock("12:09:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 2u) << describe(stretches);
  EXPECT_NEAR(stretches[0].downAt, secondsOfDay("12:00:10"), 0.5);
  EXPECT_NEAR(stretches[0].upAt, secondsOfDay("12:06:00"), 0.5);
  EXPECT_NEAR(stretches[1].downAt, secondsOfDay("12:08:00"), 0.5);
  EXPECT_NEAR(stretches[1].upAt, secondsOfDay("12:09:00"), 0.5);
  // F8 wrote the record of the first period; Esc in the second writes its period line. With
  // this station first, F8 in a receive period keeps the count: manual periods stay 1.
  EXPECT_EQ(joined(logLines(c.log())),
            joined({header, "", "12:00:10 p1 T CQ PA0XYZ", nilLine, "",
                    "12:08:00 p1 T CQ PA0XYZ", "              PROGRAM ABORTED @12:09:00"}));
}

TEST(Contact, F8InWaitingTransmitAndReceive) {
  ContactScenario c;
  c.openTransmitMode();  // no sked time: only F8 starts
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:00:10", pc::keyFunction(8));  // waiting: transmit, period 1
  c.keyAtClock("12:01:00", pc::keyFunction(8));  // transmit: record, receive
  c.keyAtClock("12:01:30", pc::keyFunction(8));  // receive: transmit, the 12:00:10 start kept
  c.escAtClock("12:06:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 3u) << describe(stretches);
  EXPECT_NEAR(stretches[0].downAt, secondsOfDay("12:00:10"), 0.5);
  EXPECT_NEAR(stretches[0].upAt, secondsOfDay("12:01:00"), 0.5);
  EXPECT_NEAR(stretches[1].downAt, secondsOfDay("12:01:30"), 0.5);
  // Its seven-second guard counts from 12:00:10, so the window after 12:02:30 ends it.
  EXPECT_GT(stretches[1].upAt, secondsOfDay("12:02:30") + 0.9);
  EXPECT_LT(stretches[1].upAt, secondsOfDay("12:02:35"));
  EXPECT_NEAR(stretches[2].downAt, secondsOfDay("12:05:00"), 0.5);
  // F8 in the transmit period wrote the first record and kept the count; F8 in the receive
  // period leaves the count where it was, so the second period is number 1 again (with the
  // run header once more), and the period count moves on only at the next boundary's start.
  EXPECT_EQ(joined(logLines(c.log())),
            joined({header, "", "12:00:10 p1 T CQ PA0XYZ", header, "",
                    "12:01:30 p1 T CQ PA0XYZ", nilLine, "", "12:05:00 p2 T CQ PA0XYZ",
                    "              PROGRAM ABORTED @12:06:00"}));
}


TEST(Contact, AMessageChangedDuringAPeriodIsLoggedWithItsTime) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:01:00", pc::keyFunction(5));  // the roger 73, while the period runs
  c.escAtClock("12:06:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  // The next period starts with the message as it now stands, without the history.
  EXPECT_EQ(joined(logLines(c.log())),
            joined({header, "", "12:00:00 p1 T CQ PA0XYZ + 12:01:00 PA0XYZ RRRR73RRRR", nilLine,
                    "", "12:05:00 p2 T PA0XYZ RRRR73RRRR",
                    "              PROGRAM ABORTED @12:06:00"}));
}

// F8 in a receive period starts the transmit period at once with the start time of the
// last one, so its seven-second guard has long passed: the end window right after the
// boundary of 12:02:30 ends it, although it began only 2 s before. (Without identification
// the message is keyed from the period's first fifth of a second.)
TEST(Contact, F8InAReceivePeriodKeepsTheLastStartTime) {
  StationRecord station;
  station.cwId = "-";
  ContactScenario c(station);
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:01:00", pc::keyFunction(8));  // transmit: to receive
  c.keyAtClock("12:02:28", pc::keyFunction(8));  // receive: to transmit, 12:00:00 kept
  c.escAtClock("12:04:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches(1.0);
  ASSERT_EQ(stretches.size(), 2u) << describe(stretches);
  EXPECT_NEAR(stretches[1].downAt, secondsOfDay("12:02:28"), 0.5);
  EXPECT_GT(stretches[1].upAt, secondsOfDay("12:02:31"));
  EXPECT_LT(stretches[1].upAt, secondsOfDay("12:02:35")) << describe(stretches);
}

// A transmit period that starts in the last ten seconds of the day counts from midnight,
// so the seven-second guard holds over the turn of the day and the period lasts to the
// next minute's window; one that starts earlier goes to the window right after midnight.
TEST(Contact, ATransmitPeriodStartingJustBeforeMidnightCountsFromMidnight) {
  struct Row {
    std::string f8At, endsAfter;
  };
  const std::vector<Row> rows = {
      {"23:59:49", "00:00:00"},  // 86389 s: kept, the guard is passed at once
      {"23:59:52", "00:01:00"},  // 86392 s: taken as 0, the guard holds until 00:00:07
  };
  StationRecord station;
  station.period = "1";
  for (const Row& row : rows) {
    SCOPED_TRACE("F8 at " + row.f8At);
    ContactScenario c(station, "03-15-1997", "23:59:40");
    c.openTransmitMode();
    c.answerStart('y');
    c.selectCq();
    c.keyAtClock(row.f8At, pc::keyFunction(8));
    c.s.machine.keyAt(c.at("23:59:40") + 100, pc::keyEsc());  // 00:01:20
    ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
    auto stretches = c.stretches();
    ASSERT_GE(stretches.size(), 1u) << describe(stretches);
    // The stretches' clock runs on past midnight as seconds of the day.
    double endsAfter = secondsOfDay(row.endsAfter);
    double up = stretches[0].upAt;
    EXPECT_GT(up, endsAfter + 0.9) << describe(stretches);
    EXPECT_LT(up, endsAfter + 5) << describe(stretches);
  }
}

// What the operator typed into "rcvd?:" goes into the record of the period that follows
// and is cleared with it, when that period ends by the clock.
TEST(Contact, ReceivedTextGoesIntoTheNextRecordOnly) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:03:00", pc::keyChar('l'));
  for (char ch : std::string("OTHER 26\r")) c.s.machine.key(pc::keyChar(ch));
  c.escAtClock("12:09:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  EXPECT_EQ(joined(logLines(c.log())),
            joined({header, "", "12:00:00 p1 T CQ PA0XYZ", "            R other 26", "",
                    "12:05:00 p2 T CQ PA0XYZ", nilLine, "",
                    "              PROGRAM ABORTED @12:09:00"}));
}

// F8 while waiting, when the other station starts: the receive loop at once as period 1, so
// the first transmit period, at the next boundary, is period 1 with the run's header. That
// first receive period has no receive-period start: the stop time, passed 10 s before, is
// not looked at until the receive period after the first transmit period.
TEST(Contact, F8InWaitingWhenTheOtherStationStartsBeginsWithReceivePeriodOne) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("", "120000"));
  c.answerStart('n');
  c.selectCq();
  c.keyAtClock("12:00:10", pc::keyFunction(8));
  std::string periodShown;
  c.s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (pc::timeText() < "12:01:00") periodShown = Scenario::text(7, 30, 3);
  };
  c.escAtClock("12:06:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 1u) << describe(stretches);
  expectPeriod(stretches[0], "12:02:30", "12:05:00");
  EXPECT_EQ(periodShown, " 1 ");
  auto lines = logLines(c.log());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(joined({lines[0], lines[1], lines[2]}),
            joined({header, nilLine, "12:02:30 p1 T CQ PA0XYZ"}));
  EXPECT_EQ(lines.back().rfind("              PROGRAM ABORTED @12:05:0", 0), 0u) << joined(lines);
}

// With a trace file behind COM1 the keying of a transmit period is written out when the
// period is over (the key up), before the receive period: not inside a letter, and not
// only at the program's end.
TEST(Contact, TheTraceFileHoldsAPeriodOnceItIsOver) {
  ContactScenario c;
  pc::openKeyingPorts("trace:keying.txt", "none");
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  std::string traceInTheReceivePeriod, traceInTheTransmitPeriod;
  c.s.machine.onPresent = [&](const pc::ScreenModel&) {
    std::string now = pc::timeText();
    if (now >= "12:01:00" && now < "12:02:00" && traceInTheTransmitPeriod.empty())
      traceInTheTransmitPeriod = c.s.readFile("keying.txt") + "(read)";
    if (now >= "12:03:00" && traceInTheReceivePeriod.empty())
      traceInTheReceivePeriod = c.s.readFile("keying.txt");
  };
  c.escAtClock("12:04:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  // While the period is keyed none of its key-downs is written out (the line of the port's
  // opening, its lines dropped, may be there).
  EXPECT_NE(traceInTheTransmitPeriod.find("(read)"), std::string::npos);
  EXPECT_EQ(traceInTheTransmitPeriod.find("DTR=1"), std::string::npos) << traceInTheTransmitPeriod;
  std::istringstream in(traceInTheReceivePeriod);
  std::string line, last;
  int keyDowns = 0;
  while (std::getline(in, line)) {
    keyDowns += line.find("DTR=1 RTS=1") != std::string::npos;
    last = line;
  }
  EXPECT_GT(keyDowns, 1000);
  EXPECT_NE(last.find("COM1 DTR=0 RTS=0"), std::string::npos) << last;
}

// A receive period that begins 3 s after a boundary does not go back to transmit at that
// boundary: it lasts until the next one. F8 in waiting at 12:02:26 starts a period whose
// seven-second guard ends at 12:02:33, inside the window after 12:02:30.
TEST(Contact, AReceivePeriodBeginningThreeSecondsAfterABoundaryLastsToTheNext) {
  StationRecord station;
  station.cwId = "-";
  ContactScenario c(station);
  c.openTransmitMode();
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:02:26", pc::keyFunction(8));
  c.escAtClock("12:05:10");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches(1.0);
  ASSERT_EQ(stretches.size(), 2u) << describe(stretches);
  ASSERT_GE(stretches[0].upAt, secondsOfDay("12:02:33")) << describe(stretches);
  ASSERT_LT(stretches[0].upAt, secondsOfDay("12:02:34")) << describe(stretches);
  EXPECT_NEAR(stretches[1].downAt, secondsOfDay("12:05:00"), 0.5) << describe(stretches);
}

// The road of a contact from the sked editor: Insert at the start question, the sked chosen
// with F8, then the answer; the sked's call makes the first message, and its time starts
// the first transmit period.
TEST(Contact, ASkedTakenFromTheEditorStartsAtItsTimeWithTheCalls) {
  ContactScenario c;
  c.s.writeFile("MS_SKED", "\"15-03.1200\",\"XX1ABC\",\"144\",1000,1000,\"PER\",\"KP20LE\"\r\n");
  c.openTransmitMode();
  c.s.machine.keyWhenText("DO I START? (Y/*)", pc::keyExtended(pc::scan::insert));
  c.s.machine.keyWhenText("skeds in file", pc::keyFunction(8));
  c.answerStart('y');
  c.escAtClock("12:03:00");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 1u) << describe(stretches);
  expectPeriod(stretches[0], "12:00:00", "12:02:30");
  auto lines = logLines(c.log());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "12:00:00 p1 T XX1ABC PA0XYZ") << joined(lines);
}

// A run that Ctrl+R ended leaves nothing to the next one: entered again from the menu, the
// contact counts from period 1 again (here its first period ends by Esc, in the abort's record).
TEST(Contact, ANewRunAfterCtrlRCountsFromPeriodOne) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:06:00", pc::keyCtrl('r'));  // in the second period
  c.s.machine.keyWhenText("welcome to", pc::keyChar('c'));
  c.s.machine.keyWhenText("MS CW STARTING PARAMETER SET-UP", pc::keyEnter());
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:06:20", pc::keyFunction(8));
  c.escAtClock("12:06:40");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto lines = logLines(c.log());
  ASSERT_GE(lines.size(), 5u);
  std::vector<std::string> last(lines.end() - 5, lines.end());
  EXPECT_EQ(joined(last), joined({"              PROGRAM RESTARTED @12:06:00", nilLine, "",
                                  "12:06:20 p1 T CQ PA0XYZ",
                                  "              PROGRAM ABORTED @12:06:40"}));
}

// The audible tones from a moment on: when each starts and how many ticks it lasts.
struct Tone {
  double at;
  double ticks;
};
std::vector<Tone> tonesFrom(const pc::HeadlessBackend& machine, double fromSecondsOfDay) {
  std::vector<Tone> out;
  for (size_t i = 0; i + 1 < machine.tones.size(); ++i) {
    const auto& t = machine.tones[i];
    double at = double(t.atMicros % (86400LL * 1'000'000)) / 1e6;
    if (t.frequencyHz != 600 || at < fromSecondsOfDay) continue;
    out.push_back({at, (machine.tones[i + 1].atMicros - t.atMicros) / 1e6 * 18.2});
  }
  return out;
}

TEST(Contact, OneMinutePeriodsSoundTheirStartAndTheirEnd) {
  StationRecord station;
  station.period = "1";
  ContactScenario c(station);
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.escAtClock("12:02:30");
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 2u) << describe(stretches);
  expectPeriod(stretches[0], "12:00:00", "12:01:00");
  EXPECT_NEAR(stretches[1].downAt, secondsOfDay("12:02:00"), 1);

  auto tones = tonesFrom(c.s.machine, secondsOfDay("11:59:59"));
  ASSERT_EQ(tones.size(), 5u);
  // The start: 3 ticks at 600 Hz before the keying.
  EXPECT_NEAR(tones[0].at, secondsOfDay("12:00:00"), 0.1);
  EXPECT_NEAR(tones[0].ticks, 3, 0.01);
  EXPECT_LT(tones[0].at, stretches[0].downAt);
  // The end: 3 ticks, a tick of silence, 1 tick, a tick of silence, 3 ticks.
  EXPECT_GT(tones[1].at, stretches[0].upAt);
  EXPECT_LT(tones[1].at, secondsOfDay("12:01:05"));
  const double tick = 1 / 18.2;
  const double expectedTicks[] = {3, 1, 3};
  const double expectedStart[] = {0, 4, 6};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(tones[1 + i].ticks, expectedTicks[i], 0.01) << i;
    EXPECT_NEAR(tones[1 + i].at - tones[1].at, expectedStart[i] * tick, 0.001) << i;
  }
  // The next period's start.
  EXPECT_NEAR(tones[4].at, secondsOfDay("12:02:00"), 0.1);
}

TEST(Contact, TheSkedReminderRingsAboutEveryHalfMinuteWhileTheFirstMessageIsAwaited) {
  // At an identification speed of 60 a pass adds 1624 counts: 50,000,000 are passed after
  // 30,789 passes of a millisecond, 30.8 s after the selection began. The rows end the
  // selection (Esc) a few seconds clear of each bell, counted from the machine's start.
  struct Row {
    std::string skedDigits;
    double escAtSeconds;
    int bells;
  };
  const std::vector<Row> rows = {
      {"130000", 30, 0}, {"130000", 36, 1}, {"130000", 61, 1},
      {"130000", 67, 2}, {"", 67, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("sked \"" + row.skedDigits + "\", Esc at " + std::to_string(row.escAtSeconds));
    ContactScenario c;
    c.openTransmitMode(ContactScenario::withTimes(row.skedDigits));
    c.answerStart('y');
    double askedAt = -1;
    c.s.machine.onPresent = [&](const pc::ScreenModel&) {
      if (askedAt < 0 && pc::screenContains("SELECT FIRST MESSAGE!!!"))
        askedAt = c.s.machine.secondsSinceStart();
    };
    c.s.machine.keyAt(row.escAtSeconds, pc::keyEsc());
    ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
    ASSERT_GE(askedAt, 0);
    ASSERT_LT(askedAt, 5) << "the rows' margins assume the selection begins in the first 5 s";
    EXPECT_EQ(c.s.machine.bells, row.bells);
  }
}

TEST(Contact, CtrlRGoesBackToTheMenuWhereNoKeyOfTheTransmitModeActs) {
  ContactScenario c;
  c.openTransmitMode(ContactScenario::withTimes("120000"));
  c.answerStart('y');
  c.selectCq();
  c.keyAtClock("12:03:00", pc::keyCtrl('r'));
  // On the menu: F1 and F8 must open nothing and request nothing; Q ends the program.
  c.s.machine.keyWhenText("welcome to", pc::keyFunction(1));
  c.s.machine.key(pc::keyFunction(8));
  c.s.machine.key(pc::keyChar('q'));
  ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;
  EXPECT_EQ(g.inputState, 0);
  EXPECT_EQ(g.inputType, 6);  // still CQ's: F1 opened no call field
  EXPECT_EQ(g.f8Request, 0);
  EXPECT_EQ(g.runState, -3);
  auto stretches = c.stretches();
  ASSERT_EQ(stretches.size(), 1u) << describe(stretches);
  auto lines = logLines(c.log());
  EXPECT_EQ(joined(lines), joined({header, "", "12:00:00 p1 T CQ PA0XYZ", nilLine, "",
                                   "              PROGRAM RESTARTED @12:03:00"}));
}


// Every way out of a transmit period leaves the key up. Each row leaves the period of
// 12:00:00 (2.5 minutes, this station first) its own way while the identification or the
// message is being keyed (the stop time: at the start of the receive period after it).
struct WayOut {
  const char* name;
  std::string qrtDigits;             // a stop time set on the parameter screen
  void (*script)(ContactScenario&);  // the keys from the start of the period on
  void (*prepare)(ContactScenario&);  // anything else before the run
  std::string lastLogLine;           // the start of the log's last line ("": no log)
  const char* keyingStopsBy;         // the clock by which the last key-up has come
  bool errorHandlerRuns = false;
  bool deviceFails = false;
};

void escInTheNextReceivePeriod(ContactScenario& c) { c.escAtClock("12:03:00"); }
// The keying device fails (a serial adapter pulled out) 13 s into the first period.
void deviceFailsMidPeriod(ContactScenario&) { pc::failMemoryKeying(401); }

TEST(Contact, EveryWayOutOfATransmitPeriodLeavesTheKeyUp) {
  const std::string aborted = "              PROGRAM ABORTED @";
  const std::vector<WayOut> rows = {
      {"Esc", "", escMidPeriod, nothingMore, aborted + "12:01:00", "12:01:00"},
      {"Ctrl+R", "", ctrlRMidPeriodThenQuit, nothingMore,
       "              PROGRAM RESTARTED @12:01:00", "12:01:00"},
      {"E after the identification", "", eDuringTheIdentification, nothingMore,
       aborted + "12:00:1", "12:00:11"},
      {"the stop time", "120100", escLongAfterTheStopTime, nothingMore, aborted + "12:02:3",
       "12:02:35"},
      {"F8", "", f8MidPeriodThenEscInTheReceivePeriod, nothingMore, aborted + "12:02:00",
       "12:01:00"},
      {"the error handler", "", f8IntoTheErrorHandlerThenQuit, logIsAFolder, "", "12:01:00",
       true},
      {"a failing device", "", escInTheNextReceivePeriod, deviceFailsMidPeriod,
       aborted + "12:03:00", "12:00:14", false, true},
  };
  for (const WayOut& row : rows) {
    SCOPED_TRACE(row.name);
    ContactScenario c;
    row.prepare(c);
    c.openTransmitMode(ContactScenario::withTimes("120000", row.qrtDigits));
    c.answerStart('y');
    c.selectCq();
    row.script(c);
    // The key as the error handler finds it while its text is up.
    bool errorShown = false, keyDownUnderTheError = false;
    c.s.machine.onPresent = [&](const pc::ScreenModel&) {
      if (g.errorCode == 0 || errorShown) return;
      errorShown = true;
      keyDownUnderTheError = c.keyLeftDown();
    };
    ASSERT_EQ(c.run(), 0) << c.s.scriptEndReason;

    auto stretches = c.stretches();
    ASSERT_EQ(stretches.size(), 1u) << describe(stretches);
    EXPECT_GT(stretches[0].keyDowns, 20) << "it left while keying";
    EXPECT_FALSE(c.keyLeftDown()) << describe(stretches);
    EXPECT_LT(stretches[0].upAt, secondsOfDay(row.keyingStopsBy) + 0.1) << describe(stretches);
    EXPECT_EQ(errorShown, row.errorHandlerRuns);
    EXPECT_FALSE(keyDownUnderTheError);
    EXPECT_EQ(g.keyingFault.find("COM1") != std::string::npos, row.deviceFails) << g.keyingFault;
    if (!row.lastLogLine.empty()) {
      auto lines = logLines(c.log());
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().rfind(row.lastLogLine, 0), 0u) << joined(lines);
    }
  }
}

}  // namespace
