// The one place where the modes meet: it names every built-in mode in the table the menu
// and the modes open each other through. Built with the program and the tests (the
// velkora_core interface), not with the frame's library, so that the frame's own code never
// calls a subsystem.
#include "frame/mode_entries.h"

#include "astro/gradient_screen.h"
#include "astro/peak_prediction.h"
#include "cw/sequencer.h"
#include "sked/sked_editor.h"

void installModeEntries() {
  modeEntries = ModeEntries{};
  modeEntries.gradientScreen = gradientScreen;
  modeEntries.peakPrediction = peakPrediction;
  modeEntries.runSkedEditor = runSkedEditor;
  modeEntries.transmitMode = transmitMode;
}
