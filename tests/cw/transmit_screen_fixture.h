// The globals a transmit run has once its entry is done, on the headless machine, so the
// screen, the field and the keys can be driven one by one.
#pragma once

#include <string>

#include "cw/input_field.h"
#include "cw/messages.h"
#include "cw/morse.h"
#include "frame/globals.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "scenario.h"

struct TransmitRun {
  std::string screenType = "TEXT";
  std::string logSwitch = "ON";
  int runState = -1;
};

// A station OWN1AB in JO22AB working OTHER, 2.5-minute periods at 1000 letters a minute,
// the clock at 12:00:00 on 10 May 1996; the screen mode as the mode's entry selects it.
inline void enterTransmitRun(Scenario& s, const TransmitRun& run = {}) {
  s.writeStation();
  s.machine.setClock("05-10-1996", "12:00:00");
  g.ownLocator = "JO22AB";
  g.ownLatitudeDeg = 52.0f;
  g.ownLongitudeDeg = 4.5f;
  g.myCall = "OWN1AB";
  g.cwId = "OWN1AB";
  g.screenType = run.screenType;
  g.logSwitch = run.logSwitch;
  g.runPeriodMinutes = 2.5f;
  g.periodCode = 3;
  g.autoSequencer = "ON";
  g.msgSpeedLpm = 1000;
  g.idSpeedLpm = 60;
  g.loopCalibration = 10.5f;
  g.keyingComNumber = 1;
  g.keyingPort = 0x3FC;
  g.runState = run.runState;
  pc::screenMode(run.screenType == "VGA" ? pc::ScreenMode::ega640x350 : pc::ScreenMode::text80);
  pc::color(7, 1);
  pc::cls();
  computeTiming();
  prepareMessageParts();
}

// Serves the open field until it settles or the steps run out (one key a step at most).
inline void serveUntilSettled(int steps = 200) {
  for (int i = 0; i < steps && g.inputState != 0; ++i) serveInputField();
}
