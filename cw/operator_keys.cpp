// The operator's keys in the transmit mode. The trap handlers run at any poll point, also in
// the middle of a Morse element, so they only open fields, set requests and change the
// message; the typing itself is served by the loops (cw/input_field.h).
#include "cw/operator_keys.h"

#include <string>

#include "astro/path_and_shower.h"
#include "cw/input_field.h"
#include "cw/messages.h"
#include "cw/morse.h"
#include "cw/transmit_screen.h"
#include "frame/escape_traps.h"
#include "frame/globals.h"
#include "frame/run_log.h"
#include "platform/keys.h"
#include "platform/keytraps.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "sked/sked_editor.h"

namespace {

// The user key traps of the mode: Ctrl+R and Ctrl+T, whatever the lock keys are (a terminal
// cannot report them, and the keys must work with every lock state).
constexpr int restartTrap = 15;
constexpr int tuningTrap = 16;
constexpr int f8Trap = 8;

// The background colours the screen may take.
constexpr int lowestBackground = 0;
constexpr int highestBackground = 16;
constexpr int labelColour = 7;

void openField(int inputType) {
  openInputField(inputType);
  highlightKey();
}

void onF1() {
  g.inputType = 1;
  openField(1);
  g.lastPathCall.clear();
  g.report.clear();
  g.hisLocator.clear();
  g.showerName.clear();
  g.pathBearingDeg = 0;
  g.pathElevationDeg = 0;
  g.pathDistanceKm = 0;
}

void onF2() {
  if (g.hisCall.empty()) {
    pc::beep();
    return;
  }
  openField(2);
  showStatusLine();
}

// With a known report the roger report goes out at once; without one the field asks for it
// and the rogers go out with an empty report meanwhile. The field switches no key off, so
// F8 or another message key may still close it.
void onF3() {
  if (g.hisCall.empty()) {
    pc::beep();
    return;
  }
  const bool reportKnown = !g.report.empty();
  if (reportKnown) resetKeyLabels();
  g.inputType = 3;
  buildMessage(3);
  if (reportKnown) {
    finishInput();
  } else {
    recordMessageChange();
    openInputField(3);
  }
  highlightKey();
}

void messageKey(int inputType) {
  resetKeyLabels();
  g.inputType = int16_t(inputType);
  g.inputState = 2;
  buildMessage(inputType);
  finishInput();
  highlightKey();
}
void onF4() { messageKey(4); }
void onF5() { messageKey(5); }
void onF6() { messageKey(6); }

void onF7() {
  openField(7);
  showStatusLine();
}

// F8 asks the sequencer to switch; a field other than the received text's is closed, since
// its entry would belong to the period that ends.
void onF8() {
  g.f8Request = 8;
  if (g.inputState != 1 || g.inputType == 11) return;
  closeInputField();
  highlightKey();
}

void onF9() { openField(9); }
void onF10() { openField(10); }

constexpr pc::TrapHandler functionKeyHandlers[] = {onF1, onF2, onF3, onF4, onF5,
                                                   onF6, onF7, onF8, onF9, onF10};

// An entry left open would outlive the run: the next run's loops would read none of their
// keys (arrows, Insert, PgUp) and the next letters typed would go on into it, unprompted,
// and could make its first message. So a restart closes the field and the clock entry.
void closeOpenEntries() {
  g.inputState = 0;
  g.inputText.clear();
  g.clockSetActive = 0;
}

void onCtrlR() {
  removeTransmitTraps();
  closeOpenEntries();
  restartRun();
}

void onCtrlT() { tuningCarrier(); }

void setModeTraps(pc::TrapState state) {
  pc::setFunctionKeyTraps(state);
  pc::setKeyTrap(restartTrap, state);
  pc::setKeyTrap(tuningTrap, state);
}

void restoreScreenMode() {
  if (g.screenType == "VGA") {
    pc::screenMode(pc::ScreenMode::ega640x350);
    return;
  }
  // Every text screen is cleared, not only the "CGA" one: the transmit screen is drawn
  // without clearing, and the sked list must not show through it.
  pc::screenMode(pc::ScreenMode::text80);
  pc::color(7, 1);
  pc::cls();
}

}  // namespace

void installTransmitTraps() {
  pc::defineKeyTrap(restartTrap, pc::shiftState::ctrl, pc::scan::r, pc::LockKeys::ignored);
  pc::defineKeyTrap(tuningTrap, pc::shiftState::ctrl, pc::scan::t, pc::LockKeys::ignored);
  for (int id = pc::firstFunctionKeyTrap; id <= pc::lastFunctionKeyTrap; ++id)
    pc::onKeyTrap(id, functionKeyHandlers[id - pc::firstFunctionKeyTrap]);
  pc::onKeyTrap(restartTrap, onCtrlR);
  pc::onKeyTrap(tuningTrap, onCtrlT);
  setModeTraps(pc::TrapState::on);
  setEscapeTraps(pc::TrapState::on);
}

void removeTransmitTraps() {
  setModeTraps(pc::TrapState::off);
  for (int id = pc::firstFunctionKeyTrap; id <= pc::lastFunctionKeyTrap; ++id)
    pc::onKeyTrap(id, nullptr);
  pc::onKeyTrap(restartTrap, nullptr);
  pc::onKeyTrap(tuningTrap, nullptr);
}

void armMessageKeys() {
  for (int id = 1; id <= 10; ++id)
    if (id != f8Trap) pc::setKeyTrap(id, pc::TrapState::on);
}
void armF8() { pc::setKeyTrap(f8Trap, pc::TrapState::on); }
void armRestartKey() { pc::setKeyTrap(restartTrap, pc::TrapState::on); }
void armTuningKey() { pc::setKeyTrap(tuningTrap, pc::TrapState::on); }

void openClockEntry() {
  showClockPrompt();
  g.fieldRow = clockEntryRow;
  g.fieldStartCol = clockEntryCol;
  g.cursorCol = clockEntryCol;
  g.timeText.clear();
  g.timeEntryTarget = TimeEntryTarget::clock;
  g.clockSetActive = 1;
}

void openReceivedTextField() {
  if (g.logSwitch != "ON") return;
  openField(11);
}

void runSkedEditorFromTransmitMode() {
  keyUp();
  setModeTraps(pc::TrapState::off);
  setEscapeTraps(pc::TrapState::off);
  runSkedEditor();
  restoreScreenMode();
  setModeTraps(pc::TrapState::on);
  setEscapeTraps(pc::TrapState::on);
  if (g.runState == -3) return;
  pc::color(labelColour, g.backgroundColour);
  computeTiming();
  g.starsDrawn = false;
  showPathAndShower();
  drawTransmitScreen();
  showStatusLine();
  showStageAfterSkedEditor();
  showReceivedLines();
}

void changeBackgroundColour(int step) {
  int colour = g.backgroundColour + step;
  if (colour > highestBackground || colour < lowestBackground) {
    pc::beep();
    colour = colour > highestBackground ? highestBackground : lowestBackground;
  }
  g.backgroundColour = int16_t(colour);
  pc::color(labelColour, g.backgroundColour);
  drawTransmitScreen();
  if (g.runState == -2) showSelectFirstMessage();
}
