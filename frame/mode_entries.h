// The modes that open one another. Each mode lives in its subsystem's library, which the
// frame may not call (the arrows point from the subsystems to the frame), and two
// subsystems do not call each other's modes either: the menu and the modes open one another
// through this table. main() and the tests fill it with installModeEntries(), the one place
// where the modes meet (frame/mode_wiring.cpp, built with the program and the tests, not
// with the frame's library). An entry left empty is a mode not built in.
#pragma once

struct ModeEntries {
  void (*gradientScreen)() = nullptr;  // the planning screens: menu G; returns on its R
  void (*runSkedEditor)() = nullptr;   // the sked editor: menu Insert, and menu P (lastKey
                                       // "P" makes it run the peak prediction instead)
  void (*peakPrediction)() = nullptr;  // the shower peak prediction, run by the sked editor's entry
  void (*transmitMode)() = nullptr;    // the contact mode: menu C, the planning summary's C
};

extern ModeEntries modeEntries;

// Fills modeEntries with every mode that is built in.
void installModeEntries();
