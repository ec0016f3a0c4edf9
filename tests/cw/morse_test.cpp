// The Morse table, the timing from the two speeds, and the two senders keying the memory
// keying port on the headless machine, read back with the trace decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cw/input_field.h"
#include "cw/morse.h"
#include "frame/builtin_tables.h"
#include "platform/delay.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/keytraps.h"
#include "scenario.h"
#include "tools/keying_decode/keying_decode.h"

namespace {

using keying_decode::SymbolKind;

struct IndexRow {
  char c;
  int index;
};

TEST(MorseIndex, MapsLettersDigitsAndSignsAndNothingElse) {
  const IndexRow rows[] = {
      {'A', 0},  {'a', 0},  {'M', 12}, {'m', 12}, {'Z', 25}, {'z', 25}, {'0', 26},
      {'5', 31}, {'9', 35}, {'.', 36}, {',', 37}, {'/', 38}, {'?', 39}, {'-', 40},
      {'+', -1}, {'=', -1}, {' ', -1}, {'\r', -1}, {'@', -1}, {'\0', -1}, {char(0xE1), -1},
  };
  for (const IndexRow& r : rows) EXPECT_EQ(morseIndexOf(r.c), r.index) << "character " << int(r.c);
}

TEST(MorseIndex, TheHyphenIsTheBreakSign) {
  loadBuiltinTables();
  EXPECT_EQ(g.morseTable[morseIndexOf('-')], "-...-");
  EXPECT_EQ(g.morseTable[morseIndexOf('a')], ".-");
  EXPECT_EQ(g.morseTable[morseIndexOf('b')], "-...");
}

struct TimingRow {
  float calibration;
  int msgLpm;
  int idLpm;
  float msgUnit, msgDash, idUnit, idDash, preIdPause;
};

TEST(ComputeTiming, DerivesEveryLengthFromTheSpeedsAndCalibration) {
  const TimingRow rows[] = {
      {10.5f, 1000, 60, 97, 291, 1624, 4872, 3000},
      {10.5f, 1001, 60, 97, 291, 1624, 4872, 3000},  // 97.4 truncated
      {10.5f, 50, 60, 1950, 5850, 1624, 4872, 3000},
      {10.5f, 9999, 9999, 9, 27, 9.74497f, 29.2349f, 3000},
      {21.0f, 1000, 60, 194, 582, 3248, 9744, 6000},
      {5.25f, 3000, 120, 16, 48, 406, 1218, 1500},  // INT(32.5) = 32, then halved
  };
  for (const TimingRow& r : rows) {
    g = Globals{};
    g.loopCalibration = r.calibration;
    g.msgSpeedLpm = r.msgLpm;
    g.idSpeedLpm = r.idLpm;
    computeTiming();
    SCOPED_TRACE(testing::Message() << "calibration " << r.calibration << ", " << r.msgLpm
                                    << " / " << r.idLpm << " lpm");
    EXPECT_FLOAT_EQ(g.calScale, r.calibration / 10.5f);
    EXPECT_FLOAT_EQ(g.msgUnit, r.msgUnit);
    EXPECT_FLOAT_EQ(g.msgDash, r.msgDash);
    EXPECT_NEAR(g.idUnit, r.idUnit, 1e-3);
    EXPECT_NEAR(g.idDash, r.idDash, 3e-3);
    EXPECT_FLOAT_EQ(g.preIdPause, r.preIdPause);
  }
}

// The identification unit of 60 lpm must not fall below 1624 by rounding: a delay lasts
// floor(n) + 1 counts.
TEST(ComputeTiming, IdentificationUnitOfSixtyIsWholeCounts) {
  g = Globals{};
  g.loopCalibration = 10.5f;
  g.msgSpeedLpm = 1000;
  g.idSpeedLpm = 60;
  computeTiming();
  EXPECT_EQ(std::floor(g.idUnit), 1624);
}

TEST(ComputeTiming, EverySpeedKeepsTheRatios) {
  for (float calibration : {10.5f, 7.0f, 31.5f}) {
    for (int lpm = 50; lpm <= 9999; ++lpm) {
      g = Globals{};
      g.loopCalibration = calibration;
      g.msgSpeedLpm = lpm;
      g.idSpeedLpm = lpm;
      computeTiming();
      float calScale = calibration / 10.5f;
      ASSERT_FLOAT_EQ(g.msgUnit, float(97500 / lpm) * calScale) << lpm << " at " << calibration;
      ASSERT_FLOAT_EQ(g.msgDash, 3 * g.msgUnit) << lpm;
      ASSERT_FLOAT_EQ(g.idDash, 3 * g.idUnit) << lpm;
      ASSERT_NEAR(g.idUnit, calScale * 97440.0 / lpm, 1e-3 * g.idUnit) << lpm;
      ASSERT_GE(g.msgUnit, 0) << lpm;
    }
  }
}

TEST(ComputeTiming, ASpeedOfZeroIsTheDivisionError) {
  Scenario s;
  g.loopCalibration = 10.5f;
  g.msgSpeedLpm = 0;
  g.idSpeedLpm = 60;
  EXPECT_EQ(s.run(computeTiming), Ending::deviceError);
  EXPECT_EQ(s.deviceError, pc::divisionByZero);
}

// A contact's keying on the memory port of COM1, at 1000 / 60 letters per minute.
class Keying : public testing::Test {
 protected:
  void SetUp() override {
    s.machine.setClock("06-01-1996", "12:00:00");
    loadBuiltinTables();
    g.keyingPort = pc::com1ModemControl;
    g.keyingComNumber = 1;
    g.loopCalibration = 10.5f;
    g.msgSpeedLpm = 1000;
    g.idSpeedLpm = 60;
    g.logSwitch = "ON";
    g.runState = 1;
    g.periodNumber = 2;
    g.startAnswer = "Y";
    g.manualMode = 1;  // no period ends by the clock: the tests end them with F8
    computeTiming();
    pc::keyingTrace().clear();
    pc::onKeyTrap(8, [] { g.f8Request = 8; });
    pc::setKeyTrap(8, pc::TrapState::on);
  }

  static std::vector<keying_decode::LineChange> changes() {
    std::vector<keying_decode::LineChange> out;
    for (const pc::KeyingEvent& e : pc::keyingTrace())
      out.push_back({e.monotonicMicros, e.comNumber, e.lines});
    return out;
  }
  static keying_decode::Options options() {
    keying_decode::Options o;
    o.message = keying_decode::messageSpeed(g.msgSpeedLpm);
    o.identification = keying_decode::identificationSpeed(g.idSpeedLpm);
    o.toleranceUnits = 0.02;  // the virtual clock keys to the microsecond
    return o;
  }
  static std::vector<keying_decode::Stretch> decoded() { return keying_decode::decode(changes(), options()); }
  static int keyDowns() {
    int n = 0;
    for (const pc::KeyingEvent& e : pc::keyingTrace()) n += e.lines != 0;
    return n;
  }
  // Seconds from now on the virtual clock, for the key script.
  double inSeconds(double seconds) const { return s.machine.secondsSinceStart() + seconds; }

  Scenario s;
};

// The text keyed after a message: `first` once, then `then` repeated, the last repetition
// possibly cut at a letter by F8.
::testing::AssertionResult isRepetitionOf(const std::string& text, const std::string& first,
                                          const std::string& then) {
  if (text.compare(0, first.size(), first) != 0)
    return ::testing::AssertionFailure() << "\"" << text << "\" does not begin with \"" << first << "\"";
  for (size_t at = first.size(); at < text.size(); at += then.size()) {
    std::string piece = text.substr(at, then.size());
    if (then.compare(0, piece.size(), piece) != 0)
      return ::testing::AssertionFailure() << "\"" << text << "\" has \"" << piece << "\" at " << at;
  }
  return ::testing::AssertionSuccess();
}

std::vector<double> unitsOf(const keying_decode::Stretch& st, SymbolKind kind) {
  std::vector<double> out;
  for (const auto& sym : st.symbols)
    if (sym.kind == kind) out.push_back(sym.units);
  return out;
}

void expectAllNear(const std::vector<double>& values, double nominal, const char* what) {
  ASSERT_FALSE(values.empty()) << what;
  for (double v : values) EXPECT_NEAR(v, nominal, 0.03) << what;
}

TEST_F(Keying, IdentificationHasUnitGapsOfOneThreeAndSix) {
  g.idString = "DE PA0XYZ";
  EXPECT_EQ(s.run([] {
    openingPulse();
    sendIdentification();
  }), Ending::returned);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  const auto& st = stretches[0];
  EXPECT_TRUE(st.openingPulse);
  EXPECT_EQ(st.text, "DE PA0XYZ");
  expectAllNear(unitsOf(st, SymbolKind::elementGap), 1, "element gap");
  expectAllNear(unitsOf(st, SymbolKind::letterGap), 3, "letter gap");
  expectAllNear(unitsOf(st, SymbolKind::wordGap), 6, "word gap");
  expectAllNear(unitsOf(st, SymbolKind::dot), 1, "dot");
  expectAllNear(unitsOf(st, SymbolKind::dash), 3, "dash");
  EXPECT_TRUE(st.offNominal.empty()) << st.offNominal.front().what;
}

TEST_F(Keying, OpeningPulseIsOnePassThenThePauseBeforeTheIdentification) {
  g.idString = "E";
  ASSERT_EQ(s.run([] {
    openingPulse();
    sendIdentification();
  }), Ending::returned);
  const auto& t = pc::keyingTrace();
  std::vector<int64_t> edges;  // the times of the changes
  uint8_t lines = 0;
  for (const auto& e : t)
    if (e.lines != lines) edges.push_back(e.monotonicMicros), lines = e.lines;
  ASSERT_EQ(edges.size(), 4u);
  // msgUnit / 1000 is under one count: one pass. Then the pause of 3000 counts, the dot.
  EXPECT_NEAR(double(edges[1] - edges[0]), pc::countsToMicros(0), 1.0);
  EXPECT_NEAR(double(edges[2] - edges[1]), pc::countsToMicros(3000), 1.0);
  EXPECT_NEAR(double(edges[3] - edges[2]), pc::countsToMicros(1624), 1.0);
}

TEST_F(Keying, AnEmptyIdentificationKeysOnlyThePulseAndPause) {
  g.idString = "";
  int64_t begin = s.machine.monotonicMicros();
  ASSERT_EQ(s.run([] {
    openingPulse();
    sendIdentification();
  }), Ending::returned);
  EXPECT_EQ(keyDowns(), 1);
  double elapsed = double(s.machine.monotonicMicros() - begin);
  EXPECT_NEAR(elapsed, pc::countsToMicros(0) + pc::countsToMicros(3000), 2.0);
}

TEST_F(Keying, LetterEAfterTheIdentificationEndsTheProgram) {
  g.idString = "DE PA0XYZ";
  s.machine.keyAt(inSeconds(0.5), pc::keyChar('e'));
  EXPECT_EQ(s.run(sendIdentification), Ending::ended);
  EXPECT_NE(s.readFile("ms_log").find("PROGRAM ABORTED"), std::string::npos) << s.readFile("ms_log");
  EXPECT_EQ(pc::keyingTrace().back().lines, 0);
}

TEST_F(Keying, OtherKeysAfterTheIdentificationGoOn) {
  g.idString = "";
  s.machine.keyAt(inSeconds(0), pc::keyChar('x'));
  EXPECT_EQ(s.run(sendIdentification), Ending::returned);
  EXPECT_FALSE(s.fileExists("ms_log"));
}

struct MessageRow {
  const char* message;
  const char* keyed;  // as decoded
};

class MessageKeying : public Keying, public testing::WithParamInterface<MessageRow> {};

TEST_P(MessageKeying, KeysItsCharactersAndSkipsOthers) {
  g.currentMessage = GetParam().message;
  s.machine.keyAt(inSeconds(1.0), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_TRUE(isRepetitionOf(stretches[0].text, GetParam().keyed, GetParam().keyed));
  EXPECT_TRUE(stretches[0].offNominal.empty()) << stretches[0].offNominal.front().what;
}

INSTANTIATE_TEST_SUITE_P(Texts, MessageKeying,
                         testing::Values(MessageRow{"a-b", "A-B"}, MessageRow{"A-B", "A-B"},
                                         MessageRow{"A+=B", "AB"},
                                         MessageRow{"OTHER PA0XYZ", "OTHER PA0XYZ"},
                                         MessageRow{"cq, de 1ab/2?", "CQ, DE 1AB/2?"}));

// "+" and "=" leave no gap: A+=B keys exactly as AB.
TEST_F(Keying, SignsOutsideTheTableLeaveNoGap) {
  auto keyOnce = [&](const char* message) {
    pc::keyingTrace().clear();
    g.currentMessage = message;
    s.machine.keyAt(inSeconds(1.0), pc::keyFunction(8));
    EXPECT_EQ(s.run([] { sendMessage(); }), Ending::returned);
    std::vector<int64_t> t;
    for (const auto& e : pc::keyingTrace()) t.push_back(e.monotonicMicros - pc::keyingTrace().front().monotonicMicros);
    return t;
  };
  std::vector<int64_t> plain = keyOnce("AB");
  std::vector<int64_t> withSigns = keyOnce("A+=B");
  ASSERT_EQ(plain.size(), withSigns.size());
  for (size_t i = 0; i < plain.size(); ++i)
    EXPECT_NEAR(double(plain[i]), double(withSigns[i]), 1.0) << "edge " << i;  // whole microseconds
}

TEST_F(Keying, MessageGapsAreOneAndTwoPointSevenAndFivePointSeven) {
  g.currentMessage = "OTHER PA0XYZ";
  s.machine.keyAt(inSeconds(2.0), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  const auto& st = stretches[0];
  expectAllNear(unitsOf(st, SymbolKind::elementGap), 98.0 / 97, "element gap");
  expectAllNear(unitsOf(st, SymbolKind::letterGap), 2.7, "letter gap");
  expectAllNear(unitsOf(st, SymbolKind::wordGap), 5.7, "word gap");
  expectAllNear(unitsOf(st, SymbolKind::dash), 3, "dash");
}

TEST_F(Keying, F8AbandonsTheMessageAtTheNextCharacterAndWritesTheRecord) {
  g.currentMessage = "EEEEEEEEEEEEEEEEEEEE";  // an E with its gaps: 98 + 98 + 165 counts
  g.messageHistory = "EEEEEEEEEEEEEEEEEEEE";
  g.txStartTime = "12:00:00";
  double letterSeconds = pc::countsToMicros(98 + 98 + 165) / 1e6;
  s.machine.keyAt(inSeconds(4.5 * letterSeconds), pc::keyFunction(8));
  MessageEnd end = MessageEnd::periodOver;
  ASSERT_EQ(s.run([&] { end = sendMessage(); }), Ending::returned);
  EXPECT_EQ(end, MessageEnd::f8);
  EXPECT_EQ(g.f8Request, 0);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].text, "EEEEE");  // the fifth letter is finished, no sixth begun
  EXPECT_EQ(pc::keyingTrace().back().lines, 0);
  EXPECT_NE(s.readFile("ms_log").find("EEEEEEEEEEEEEEEEEEEE"), std::string::npos) << s.readFile("ms_log");
}

void changeToT() { g.currentMessage = "TTTTTTTTTT"; }
void changeToShortT() { g.currentMessage = "TT"; }

struct ChangeRow {
  void (*change)();
  const char* first;  // the repetition in which the change comes
  const char* then;   // the repetitions after it
};

class MessageChange : public Keying, public testing::WithParamInterface<ChangeRow> {};

TEST_P(MessageChange, IsTakenFromTheNextCharacter) {
  double letterSeconds = pc::countsToMicros(98 + 98 + 165) / 1e6;
  g.currentMessage = "EEEEEEEEEE";
  pc::onKeyTrap(6, GetParam().change);
  pc::setKeyTrap(6, pc::TrapState::on);
  s.machine.keyAt(inSeconds(2.1 * letterSeconds), pc::keyFunction(6));  // inside the third E
  s.machine.keyAt(inSeconds(2.0), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_TRUE(isRepetitionOf(stretches[0].text, GetParam().first, GetParam().then));
}

// Positions past the end of a shorter new message are skipped.
INSTANTIATE_TEST_SUITE_P(Changes, MessageChange,
                         testing::Values(ChangeRow{changeToT, "EEETTTTTTT", "TTTTTTTTTT"},
                                         ChangeRow{changeToShortT, "EEE", "TT"}));

TEST_F(Keying, AMessageOutsideTheTableKeysNothingAndStillEnds) {
  g.currentMessage = "+=+";
  s.machine.keyAt(inSeconds(0.5), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  EXPECT_EQ(keyDowns(), 0);
}

TEST_F(Keying, AFailingDeviceStopsTheKeyingAndTheContactGoesOn) {
  g.currentMessage = "OTHER PA0XYZ";
  // O is three dashes: down, up, up for each; the fourth write, the second key-down, fails.
  pc::failMemoryKeying(3);
  s.machine.keyAt(inSeconds(1.0), pc::keyFunction(8));
  MessageEnd end = MessageEnd::periodOver;
  EXPECT_EQ(s.run([&] { end = sendMessage(); }), Ending::returned);
  EXPECT_TRUE(g.keyingStopped);
  EXPECT_NE(g.keyingFault.find("COM1"), std::string::npos) << g.keyingFault;
  ASSERT_EQ(pc::keyingTrace().size(), 3u);
  EXPECT_EQ(pc::keyingTrace().back().lines, 0);
  // Later periods and the carrier key nothing, and take their time as before.
  int64_t before = s.machine.monotonicMicros();
  g.idString = "DE PA0XYZ";
  EXPECT_EQ(s.run([] {
    openingPulse();
    sendIdentification();
    tuningCarrier();
  }), Ending::returned);
  EXPECT_EQ(pc::keyingTrace().size(), 3u);
  EXPECT_GT(double(s.machine.monotonicMicros() - before), pc::countsToMicros(18 * g.idDash));
}

// A trap handler that leaves by an exception in the middle of a keyed dash (the error
// handler's restart, the program's end, a device error) leaves the key up: the keyed
// stretch drops the lines on its way out.
TEST_F(Keying, LeavingFromInsideAnElementLeavesTheKeyUp) {
  struct Row {
    const char* name;
    void (*leave)();
    Ending ending;
  };
  const Row rows[] = {
      {"device error", [] { throw pc::DeviceError{pc::diskFull}; }, Ending::deviceError},
      {"restart", [] { throw pc::RestartFromStep{1}; }, Ending::restarted},
      {"end", [] { throw pc::EndProgram{0}; }, Ending::ended},
  };
  static bool downWhenLeaving;
  static void (*leave)();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    pc::keyingTrace().clear();
    g.currentMessage = "TTTTTTTTTT";
    leave = r.leave;
    downWhenLeaving = false;
    pc::onKeyTrap(6, [] {
      downWhenLeaving = !pc::keyingTrace().empty() && pc::keyingTrace().back().lines != 0;
      leave();
    });
    pc::setKeyTrap(6, pc::TrapState::on);
    // Inside the first dash of the third T: 2 * (292 + 98 + 165) counts, then 100 more.
    s.machine.keyAt(inSeconds(pc::countsToMicros(2 * (292 + 98 + 165) + 100) / 1e6),
                    pc::keyFunction(6));
    EXPECT_EQ(s.run([] { sendMessage(); }), r.ending);
    EXPECT_TRUE(downWhenLeaving) << "the handler ran while the key was down";
    ASSERT_FALSE(pc::keyingTrace().empty());
    EXPECT_EQ(pc::keyingTrace().back().lines, 0);
    EXPECT_EQ(keyDowns(), 3);
  }
}

TEST_F(Keying, TheTuningCarrierIsEighteenIdentificationDashes) {
  ASSERT_EQ(s.run(tuningCarrier), Ending::returned);
  auto stretches = keying_decode::decode(changes(), options());
  ASSERT_EQ(stretches.size(), 1u);
  ASSERT_EQ(keyDowns(), 1);
  double length = double(stretches[0].endMicros - stretches[0].startMicros);
  EXPECT_NEAR(length, pc::countsToMicros(18 * g.idDash), 1.0);
  EXPECT_EQ(pc::keyingTrace().back().lines, 0);
}

}  // namespace

namespace {

// An open field is served after each letter gap: the gap after it is 1.5 units instead of
// 1.7, for the time the input step takes (none on the test machine).
TEST_F(Keying, LetterGapsAfterServedInputAreShorter) {
  g.currentMessage = "OTHER PA0XYZ";
  openInputField(7);
  ASSERT_EQ(g.inputState, 1);
  s.machine.keyAt(inSeconds(1.0), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  std::vector<double> gaps = unitsOf(stretches[0], SymbolKind::letterGap);
  ASSERT_GE(gaps.size(), 2u);
  EXPECT_NEAR(gaps[0], 2.7, 0.03);  // the factor starts at 1.7
  gaps.erase(gaps.begin());
  expectAllNear(gaps, 2.5, "letter gap after served input");
  EXPECT_FLOAT_EQ(g.letterGapFactor, 1.5f);
}

// An open field is served once per letter, after its gap, never between the elements of a
// message letter: a zero (five dashes) keyed once takes exactly one typed key.
TEST_F(Keying, OneKeyOfAnOpenFieldIsServedPerLetterNotPerElement) {
  g.currentMessage = "0";
  openInputField(7);
  ASSERT_EQ(g.inputState, 1);
  for (char c : std::string("ABC")) pc::pushKey(pc::keyChar(c));
  // F8 comes during the first letter and is acted on before the second repetition.
  double letterSeconds = pc::countsToMicros(5 * (292 + 98) + 166) / 1e6;
  s.machine.keyAt(inSeconds(0.5 * letterSeconds), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  auto stretches = decoded();
  ASSERT_EQ(stretches.size(), 1u);
  ASSERT_EQ(stretches[0].text, "0");
  EXPECT_EQ(pc::pendingKeyCount(), 2u);
}

// "L" read after a whole repetition opens the received-text field, only with the log on;
// any other key read there is dropped.
TEST_F(Keying, LAfterARepetitionOpensTheReceivedTextFieldWithTheLogOn) {
  struct Row {
    const char* logSwitch;
    char key;
    bool opens;
  };
  const Row rows[] = {{"ON", 'l', true}, {"ON", 'L', true}, {"OFF", 'l', false}, {"ON", 'x', false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.logSwitch) + " " + r.key);
    g.logSwitch = r.logSwitch;
    g.inputState = 0;
    g.inputType = 0;
    g.currentMessage = "EEEE";
    double letterSeconds = pc::countsToMicros(98 + 98 + 165) / 1e6;
    s.machine.keyAt(inSeconds(0.5 * letterSeconds), pc::keyChar(r.key));
    s.machine.keyAt(inSeconds(6 * letterSeconds), pc::keyFunction(8));
    ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
    EXPECT_EQ(g.inputState == 1 && g.inputType == 11, r.opens);
    EXPECT_EQ(pc::pendingKeyCount(), 0u);
  }
}

// An "L" waiting while a field is open belongs to that field: the read after a repetition
// leaves it alone instead of opening the received-text field over the open one. (A message
// that keys nothing has no service point, so the key stays until a field step takes it.)
TEST_F(Keying, AnLWaitingForAnOpenFieldStaysTheFields) {
  g.currentMessage = "+";
  openInputField(7);
  pc::pushKey(pc::keyChar('L'));
  s.machine.keyAt(inSeconds(0.2), pc::keyFunction(8));
  ASSERT_EQ(s.run([] { sendMessage(); }), Ending::returned);
  EXPECT_EQ(g.inputType, 7);
  EXPECT_EQ(pc::pendingKeyCount(), 1u);
}

// A letter typed into an open field belongs to the field: an "E" waiting for the field when
// the identification ends does not end the program.
TEST_F(Keying, AnEWaitingForAnOpenFieldDoesNotEndTheProgram) {
  g.idString = "";
  openInputField(7);
  pc::pushKey(pc::keyChar('E'));
  EXPECT_EQ(s.run(sendIdentification), Ending::returned);
  EXPECT_EQ(pc::pendingKeyCount(), 1u);
}

}  // namespace
