// Placeholder bodies until the transmit screen is written.
#include "cw/transmit_screen.h"

void drawTransmitScreen() {}
void showStatusLine() {}
void showStartQuestion() {}
void showSelectFirstMessage() {}
void showCurrentMessage(bool) {}
void repaintMessageLine() {}
void showReceivePeriodMessage() {}
void showSpeed() {}
void showReceivedLines() {}
void showKeyingFault() {}
void highlightKey() {}
void resetKeyLabels() {}
