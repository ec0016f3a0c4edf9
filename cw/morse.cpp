// Placeholder bodies until the Morse sender is written.
#include "cw/morse.h"

int morseIndexOf(char) { return -1; }
void computeTiming() {}
void keyDown() {}
void keyUp() {}
void openingPulse() {}
void sendIdentification() {}
MessageEnd sendMessage() { return MessageEnd::f8; }
void tuningCarrier() {}
