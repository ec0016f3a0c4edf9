// Placeholder bodies until the operator keys are written.
#include "cw/operator_keys.h"

void installTransmitTraps() {}
void removeTransmitTraps() {}
void armMessageKeys() {}
void armF8() {}
void armRestartKey() {}
void armTuningKey() {}
void openClockEntry() {}
void openReceivedTextField() {}
void runSkedEditorFromTransmitMode() {}
void changeBackgroundColour(int) {}
