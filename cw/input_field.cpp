// Placeholder bodies until the input field is written.
#include "cw/input_field.h"

void openInputField(int) {}
void serveInputField() {}
void finishInput() {}
bool serveAtServicePoint() { return false; }
bool inputOpen() { return false; }
