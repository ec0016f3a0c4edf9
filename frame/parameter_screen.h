// The "MS CW STARTING PARAMETER SET-UP" screen, shown before each operating run. It sets the
// run's working values (myCall, cwId, runPeriodMinutes, periodCode, skedStartTime, qrtTime,
// autoSequencer, manualMode) and may toggle logSwitch in place; nothing is written back to
// setup.par.
#pragma once

#include <string>

// Draws the screen, lets the operator move between the eight fields and change them, and
// returns when "Accept parameters <OK>" is entered, with the screen cleared in colour 7 on 1
// (on "VGA" switched to the 640 x 350 graphics screen) for the transmit screen.
void startingParameterScreen();

// The field the cursor keys lead to from `field` (0..7, numbered bottom-up, even ones on
// the left, odd ones on the right); any other key, and a move off the screen, stays.
int parameterFieldAfterKey(int field, const std::string& key);
