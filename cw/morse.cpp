// Morse code and the keying of the transmitter.
//
// Every length is a delay in counts (platform/delay.h): a delay of n counts lasts
// floor(n) + 1 counts. The senders serve the operator's input only at their service points,
// between elements of the identification and between letters of the message, never between
// the elements of one message letter, so the message keeps its speed while the operator types.
#include "cw/morse.h"

#include <cstdint>
#include <string>

#include "cw/input_field.h"
#include "cw/operator_keys.h"
#include "cw/sequencer.h"
#include "cw/transmit_screen.h"
#include "frame/globals.h"
#include "frame/run_log.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keytraps.h"

namespace {

// The derivation of the lengths: the message unit is truncated to whole counts before the
// calibration scales it, the identification unit is not; the two constants differ.
constexpr int messageUnitConstant = 97500;
constexpr float identificationUnitConstant = 97440;
constexpr float referenceCalibration = 10.5f;
constexpr float preIdPauseCounts = 3000;
// The Ctrl+T carrier is the longest key-down the program makes.
constexpr float tuningCarrierDashes = 18;

constexpr float ordinaryLetterGapFactor = 1.7f;
// After a letter gap in which input was served: the input step took time of its own.
constexpr float servedLetterGapFactor = 1.5f;

constexpr int f8Trap = 8;

// The characters after the letters and digits in the table, at indices 36..40.
constexpr char punctuation[] = {'.', ',', '/', '?', '-'};
constexpr int firstPunctuationIndex = 36;

bool isWordSpace(char c) { return c == ' ' || c == '\r'; }

void writeKeyingLine(uint8_t lines) {
  try {
    pc::portOut(g.keyingPort, lines);
  } catch (const pc::DeviceError&) {
    // A device that fails mid-period (a USB adapter pulled out) keys no more; the contact
    // goes on unkeyed and the operator is told plainly.
    g.keyingStopped = true;
    g.keyingFault = pc::takeKeyingFaultText();
    if (g.keyingFault.empty()) g.keyingFault = "the keying port failed; keying stopped";
    showKeyingFault();
  }
}

// The watchdog of the keying layer ends a key-down that lasts too long (a stalled thread)
// and leaves its report; the senders look for it between repetitions.
void showWatchdogReport() {
  std::string report = pc::takeKeyingFaultText();
  if (report.empty()) return;
  g.keyingFault = report;
  showKeyingFault();
}

// An element of the identification: the element gap follows it, then a service point.
void keyIdentificationElement(char element) {
  keyDown();
  pc::delayCounts(element == '.' ? g.idUnit : g.idDash);
  keyUp();
  pc::delayCounts(g.idUnit);
  serveAtServicePoint();
}

// Spaces and line ends of the identification serve only an open input field.
void serveIdentificationSpace() {
  if (g.inputState != 0) serveAtServicePoint();
}

void keyIdentificationCharacter(char c) {
  if (isWordSpace(c)) {
    pc::delayCounts(3 * g.idUnit);
    serveIdentificationSpace();
    return;
  }
  int index = morseIndexOf(c);
  if (index < 0) return;  // outside the table: no delay at all
  for (char element : g.morseTable[index]) keyIdentificationElement(element);
  pc::delayCounts(2 * g.idUnit);
  serveAtServicePoint();
}

// "E" typed right after the identification ends the program as Esc does. The key is read
// only while no field is open: a letter typed into the call or text field is the field's.
void endOnLetterE() {
  if (inputOpen()) return;
  std::string key = pc::inkey();
  if (key == "E" || key == "e") abortProgram();
}

// The elements of one message letter and its letter gap; input is served only after the gap.
void keyMessageLetter(int index) {
  for (char element : g.morseTable[index]) {
    keyDown();
    pc::delayCounts(element == '.' ? g.msgUnit : g.msgDash);
    keyUp();
    pc::delayCounts(g.msgUnit);
    keyUp();
  }
  // The operator's input is served inside the letter gap, whose deadline is set before the
  // service runs: what the service costs is part of the gap, and the next letter starts on
  // time. The shorter factor after served input then shortens the gap that follows.
  bool served = false;
  pc::delayCountsServing(g.msgUnit * g.letterGapFactor, [&] { served = serveAtServicePoint(); });
  keyUp();
  g.letterGapFactor = served ? servedLetterGapFactor : ordinaryLetterGapFactor;
}

void keyMessageSpace() {
  pc::delayCounts(3 * g.msgUnit);
  keyUp();
  serveAtServicePoint();
}

bool f8Pressed() {
  pc::setKeyTrap(f8Trap, pc::TrapState::on);
  if (g.f8Request == 0) return false;
  g.f8Request = 0;
  return true;
}

// "L" read after a repetition opens the received-text field (the field itself heeds the
// log switch). As for "E", no key is read while a field is open.
void openReceivedTextOnLetterL() {
  if (inputOpen()) return;
  std::string key = pc::inkey();
  if (key == "L" || key == "l") openReceivedTextField();
}

}  // namespace

// One pass over the message. The length is fixed at the start; each character is read at
// its turn, so a message changed meanwhile is keyed from the next character on.
Repetition keyMessageOnce() {
  bool waited = false;
  size_t length = g.currentMessage.size();
  for (size_t p = 0; p < length; ++p) {
    if (f8Pressed()) return Repetition::f8;
    if (p >= g.currentMessage.size()) continue;  // the message has become shorter
    char c = g.currentMessage[p];
    if (isWordSpace(c)) {
      keyMessageSpace();
      waited = true;
      continue;
    }
    int index = morseIndexOf(c);
    if (index < 0) continue;  // outside the table: no delay at all
    keyMessageLetter(index);
    waited = true;
  }
  return waited ? Repetition::keyed : Repetition::waitedNothing;
}

int morseIndexOf(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return c - '0' + 26;
  for (int i = 0; i < int(sizeof punctuation); ++i)
    if (c == punctuation[i]) return firstPunctuationIndex + i;
  return -1;
}

void computeTiming() {
  // The old program stopped with its division error on a speed of 0; no entry gives one
  // (the station record, the sked and F9 all refuse it), but the message is the same.
  if (g.msgSpeedLpm == 0 || g.idSpeedLpm == 0) throw pc::DeviceError{pc::divisionByZero};
  g.calScale = g.loopCalibration / referenceCalibration;
  g.msgUnit = float(messageUnitConstant / g.msgSpeedLpm) * g.calScale;
  g.msgDash = 3 * g.msgUnit;
  g.idUnit = g.calScale / float(g.idSpeedLpm) * identificationUnitConstant;
  g.idDash = 3 * g.idUnit;
  g.preIdPause = preIdPauseCounts * g.calScale;
  pc::setLongestKeyDownMicros(int64_t(pc::countsToMicros(tuningCarrierDashes * g.idDash)));
  if (!g.currentMessage.empty()) showSpeed();
}

void keyDown() {
  if (g.keyingStopped) return;
  writeKeyingLine(3);
}

// Key-up is always written, also after a fault: a failed device takes it quietly.
void keyUp() { writeKeyingLine(0); }

void openingPulse() {
  pc::KeyedStretch stretch;
  keyDown();
  pc::delayCounts(g.msgUnit / 1000);
  keyUp();
  pc::delayCounts(g.preIdPause);
}

void sendIdentification() {
  {
    pc::KeyedStretch stretch;
    const std::string text = g.idString;  // fixed at the start
    for (char c : text) keyIdentificationCharacter(c);
  }
  endOnLetterE();
}

MessageEnd sendMessage() {
  pc::KeyedStretch stretch;
  for (;;) {
    Repetition pass = keyMessageOnce();
    if (pass == Repetition::f8) {
      // The key is up and the trace written out before the period's record goes to the log.
      keyUp();
      pc::flushKeyingTrace();
      writePeriodRecord();
      return MessageEnd::f8;
    }
    showWatchdogReport();
    if (transmitPeriodOver()) return MessageEnd::periodOver;
    pc::flushKeyingTraceWhenFilling();
    openReceivedTextOnLetterL();
    // A message that keys nothing (empty, or only characters outside the table) still
    // runs the end test after each pass; the pass is paced so it does not spin a core.
    if (pass == Repetition::waitedNothing) pc::pacedPass();
  }
}

void tuningCarrier() {
  pc::KeyedStretch stretch;
  keyDown();
  pc::delayCounts(tuningCarrierDashes * g.idDash);
  keyUp();
}
