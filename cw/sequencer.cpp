// Placeholder bodies until the sequencer is written.
#include "cw/sequencer.h"

void transmitMode() {}
bool transmitPeriodOver() { return true; }
void servePollingPass() {}
