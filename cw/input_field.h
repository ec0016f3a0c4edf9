// The one-line input field of the transmit screen: calls, reports, text, speed, locator and
// received text are typed into it while the keying goes on, one key per service point.
#pragma once

// Opens the field of an input type (1, 2, 3, 7, 9, 10, 11): its prompt, geometry and the
// keys it disables.
void openInputField(int inputType);

// One step of the line editor (at most one key, without waiting); a completed entry is
// acted on by its type.
void serveInputField();

// Closes the entry: labels back, the message repainted for message types (with its history
// entry during a transmit period), the function keys on again.
void finishInput();

// Closes an open field without completing it (F8 in a transmit or receive period): its
// prompt and what was typed go, the function keys are on again.
void closeInputField();

// A service point of the keying and the loops: a step of the open field (with the key
// highlight), else a step of the clock entry while it is open. True when either was served.
bool serveAtServicePoint();

// True while a field or the clock entry is open (the loops then read no key themselves).
bool inputOpen();
