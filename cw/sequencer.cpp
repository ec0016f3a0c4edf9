// The transmit mode as a loop over what comes next: each stage of a contact (waiting, the
// start of a transmit period, the start of a receive period, the receive loop) is a function
// that runs until the clock or a key decides, and returns the stage that follows. No stage
// calls the next one, so a contact of many hours keeps the stack as it was at its start.
#include "cw/sequencer.h"

#include <string>

#include "astro/path_and_shower.h"
#include "cw/input_field.h"
#include "cw/messages.h"
#include "cw/morse.h"
#include "cw/operator_keys.h"
#include "cw/period_rules.h"
#include "cw/receive_recording.h"
#include "cw/transmit_screen.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/numeric.h"
#include "frame/parameter_screen.h"
#include "frame/run_log.h"
#include "platform/clock.h"
#include "platform/delay.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace {

// The sked reminder sounds when the counter, fed with idUnit on every selection pass,
// passes this: about half a minute at an identification speed of 60.
constexpr double skedReminderLimit = 50'000'000;
// Seconds since midnight past which a transmit period's start is taken as midnight, so that
// the seven-second guard cannot hold the period's end across the day's turn.
constexpr double lastStartBeforeMidnight = 86390;
// The pause before the first receive period at the sked time when the other station
// starts, in counts per calScale.
constexpr double skedReceivePauseCounts = 50000;
constexpr double periodToneHz = 600;

enum class Stage {
  waiting,
  transmitNewTimer,   // a transmit period with its start time taken now
  transmitKeepTimer,  // F8 in a receive period: the last start time stands
  receiveStart,       // the start of a receive period after a transmit period
  receiveLoop,
};

bool thisStationStarts() { return g.startAnswer == "Y"; }

// --- Entry ---

void enterTransmitMode() {
  g.showerName.clear();
  g.inputRow = 5;
  g.inputStartCol = 5;
  g.inputMaxCol = 10;
  g.inputCursorCol = 5;
  startingParameterScreen();
  g.skedDate = skedDateOnEntry(pc::dateText(), pc::timeText(), g.skedStartTime, g.skedDate);

  if (g.screenType == "VGA") pc::screenMode(pc::ScreenMode::ega640x350);
  if (g.screenType == "CGA") pc::screenMode(pc::ScreenMode::text80);
  pc::color(7, 1);
  installTransmitTraps();

  computeTiming();
  applyNoIdentificationRule();
  prepareMessageParts();
  g.runState = -2;
  g.letterGapFactor = 1.7f;
  if (!g.hisLocator.empty()) g.hisLocatorKnown = 1;
  g.backgroundColour = 1;
  g.currentMessage.clear();
  // A run counts its periods from 0 and starts with no F8 and no reminder left over from
  // a run that Ctrl+R ended.
  g.periodNumber = 0;
  g.f8Request = 0;
  g.periodEnded = 0;
  g.skedReminderCounter = 0;
  pc::cls();
}

// --- The start question and the selection of the first message ---

bool isKey(const std::string& key, uint8_t scanCode) { return key == pc::extendedCode(scanCode); }

// One wake-up of the selection loop: the open field, the sked reminder (fed once for every
// pass the wake-up stands for), the keys of the loop.
void selectionPass() {
  int passes = servePollingPass();
  if (!g.skedStartTime.empty()) {
    g.skedReminderCounter += double(g.idUnit) * passes;
    if (g.skedReminderCounter > skedReminderLimit) {
      pc::beep();
      g.skedReminderCounter = 0;
    }
  }
  if (inputOpen()) return;
  std::string key = pc::inkey();
  if (isKey(key, pc::scan::up) || isKey(key, pc::scan::down)) {
    changeBackgroundColour(isKey(key, pc::scan::up) ? +1 : -1);
    showSelectFirstMessage();
  } else if (isKey(key, pc::scan::pgUp)) {
    openClockEntry();
  } else if (isKey(key, pc::scan::insert)) {
    runSkedEditorFromTransmitMode();
  }
}

// Asks until the operator has answered and a first message is there; leaves runState -1.
void askStartQuestion() {
  for (;;) {
    pc::color(7, 1);
    drawTransmitScreen();
    showStartQuestion();
    waitForKey();
    drawTransmitScreen();
    g.startAnswer = g.lastKey;
    if (!g.skedLine.empty()) {  // a sked taken from the editor: its calls are the message
      rebuildCallsPart();
      g.currentMessage = g.callsPart;
      showCurrentMessage(true);
      g.runState = -1;
      armMessageKeys();
      return;
    }
    if (isKey(g.startAnswer, pc::scan::insert)) {
      g.startAnswer.clear();
      runSkedEditorFromTransmitMode();
      continue;
    }
    showSelectFirstMessage();
    armMessageKeys();
    while (g.currentMessage.empty()) selectionPass();
    g.runState = -1;
    return;
  }
}

// --- Keys the waiting and receive loops read while no field is open ---

void serveLoopKey(const std::string& key) {
  if (isKey(key, pc::scan::pgUp)) {
    openClockEntry();
  } else if (key == "L" || key == "l") {
    openReceivedTextField();
  } else if (isKey(key, pc::scan::insert)) {
    runSkedEditorFromTransmitMode();
  }
}

void readLoopKey() {
  if (!inputOpen()) serveLoopKey(pc::inkey());
}

bool takeF8Request() {
  if (g.f8Request == 0) return false;
  g.f8Request = 0;
  return true;
}

// The first receive period of a contact the other station starts, entered from waiting.
Stage firstReceivePeriodFromWaiting() {
  receivePeriodStarts(RecordFrom::now);
  g.periodNumber = 1;
  drawTransmitScreen();
  g.runState = 0;
  showStatusLine();
  return Stage::receiveLoop;
}

// --- Waiting for the start ---

Stage waitForStart() {
  showStatusLine();
  std::string lastPathRefresh;
  for (;;) {
    servePollingPass();
    armF8();
    bool f8 = takeF8Request();
    bool atSked = false;
    std::string now = pc::timeText();
    if (!f8) {
      armRestartKey();
      atSked = now == g.skedStartTime && pc::dateText() == g.skedDate;
    }
    switch (waitingPassStep(f8, thisStationStarts(), atSked)) {
      case PeriodStep::transmitNewTimer:
        return Stage::transmitNewTimer;
      case PeriodStep::receiveLoop:
        return firstReceivePeriodFromWaiting();
      case PeriodStep::receiveAfterSkedPause:
        receivePeriodStarts(RecordFrom::thisSecond);  // the sked second, before the pause
        pc::delayCounts(skedReceivePauseCounts * g.calScale);
        g.runState = 0;
        showStatusLine();
        g.periodNumber = 1;
        drawTransmitScreen();
        return Stage::receiveLoop;
      default:
        break;
    }
    // The figures of the path follow the clock once a minute, when its seconds turn to 00.
    if (now.substr(6, 2) == "00" && now != lastPathRefresh) {
      lastPathRefresh = now;
      showPathAndShower();
    }
    readLoopKey();
  }
}

// --- Transmit periods ---

void periodEndTones() {
  pc::sound(periodToneHz, 3);
  pc::sound(pc::silentFrequency, 1);
  pc::sound(periodToneHz, 1);
  pc::sound(pc::silentFrequency, 1);
  pc::sound(periodToneHz, 3);
}

// The bookkeeping of a period that ended by the clock: its record, the count, and a clean
// history and received text for the next one.
void endTransmitPeriodByClock() {
  writePeriodRecord();
  if (!thisStationStarts()) ++g.periodNumber;
  g.messageHistory.clear();
  g.receivedText.clear();
}

// A whole transmit period: its start, the keying, and its end. Returns the next stage,
// always the start of a receive period.
Stage runTransmitPeriod(bool newTimer) {
  if (newTimer) {
    g.txStartTimer = float(pc::timer());
    if (g.txStartTimer > lastStartBeforeMidnight) g.txStartTimer = 0;
  }
  g.runState = 1;
  g.periodEnded = 0;
  if (thisStationStarts()) ++g.periodNumber;
  showPathAndShower();
  drawTransmitScreen();
  if (g.periodCode == 1) pc::sound(periodToneHz, 3);
  showStatusLine();
  showCurrentMessage();
  g.messageHistory = g.currentMessage;
  g.txStartTime = pc::timeText();

  MessageEnd end;
  {
    pc::KeyedStretch keyed;
    openingPulse();
    sendIdentification();
    end = sendMessage();
  }
  // The key is up: the trace of the period may be written now, before the log record.
  pc::flushKeyingTrace();
  if (end == MessageEnd::periodOver) endTransmitPeriodByClock();
  // After F8 the record is written already, and the count, history and text stay.
  return Stage::receiveStart;
}

// --- Receive periods ---

// The start of a receive period after a transmit period. (The first receive period of a
// contact entered from waiting has no start: neither its boundary nor the stop time is
// tested there.)
Stage startReceivePeriod() {
  g.runState = 0;
  showPathAndShower();
  drawTransmitScreen();
  showReceivePeriodMessage();
  g.minuteDigitSeconds = int16_t(minuteDigitSeconds());
  bool boundary = !g.manualMode && isPeriodBoundary(g.periodCode, g.minuteDigitSeconds);
  if (!boundary && g.periodCode == 5) readLoopKey();
  bool stopCome = !boundary && stopTimeReached(g.qrtTime, pc::timeText());
  switch (receiveStartStep(g.manualMode != 0, g.periodCode, g.minuteDigitSeconds, stopCome)) {
    case PeriodStep::transmitNewTimer:
      return Stage::transmitNewTimer;
    case PeriodStep::endProgram:
      abortProgram();  // ends the program as Esc does
      break;
    default:
      break;
  }
  // Only a period that goes on to the receive loop is recorded (the stop time ends the
  // program here). One that ended by the clock gave way at the boundary before its end
  // window, which the recording finds from the clock, so the redraw above costs nothing.
  receivePeriodStarts(g.periodEnded != 0 && !g.manualMode ? RecordFrom::lastBoundary
                                                          : RecordFrom::now);
  armMessageKeys();
  armTuningKey();
  showStatusLine();
  return Stage::receiveLoop;
}

Stage runReceiveLoop() {
  for (;;) {
    servePollingPass();
    readLoopKey();
    armF8();
    bool f8 = takeF8Request();
    g.minuteDigitSeconds = int16_t(minuteDigitSeconds());
    switch (receivePassStep(f8, g.manualMode != 0, g.periodCode, g.minuteDigitSeconds)) {
      case PeriodStep::transmitNewTimer:
        receivePeriodEnds(RecordTo::lastBoundary);
        return Stage::transmitNewTimer;
      case PeriodStep::transmitKeepTimer:
        receivePeriodEnds(RecordTo::now);
        // The period count of the period that starts now stays where it was.
        if (thisStationStarts()) --g.periodNumber;
        return Stage::transmitKeepTimer;
      default:
        break;
    }
  }
}

}  // namespace

void transmitMode() {
  ReceiveRecordingScope recording;  // Esc, Ctrl+R or the stop time end an open period
  enterTransmitMode();
  askStartQuestion();
  Stage stage = Stage::waiting;
  for (;;) {
    switch (stage) {
      case Stage::waiting:
        stage = waitForStart();
        break;
      case Stage::transmitNewTimer:
      case Stage::transmitKeepTimer:
        stage = runTransmitPeriod(stage == Stage::transmitNewTimer);
        break;
      case Stage::receiveStart:
        stage = startReceivePeriod();
        break;
      case Stage::receiveLoop:
        stage = runReceiveLoop();
        break;
    }
  }
}

bool transmitPeriodOver() {
  double elapsed = pc::timer() - double(g.txStartTimer);
  g.minuteDigitSeconds = int16_t(minuteDigitSeconds());
  bool over = transmitPeriodEnds(elapsed, g.manualMode != 0, g.periodCode, g.minuteDigitSeconds);
  if (over && g.periodCode == 1) periodEndTones();
  if (over) g.periodEnded = 1;
  return over;
}

int servePollingPass() {
  serveAtServicePoint();
  serveReceiveRecording();
  return pc::pacedPass();
}
