// The operator's keys in the transmit mode: the key traps (F1..F10, Ctrl+R, Ctrl+T; Esc is
// the frame's) and what the loops do with the keys they read (PgUp, Insert, the arrows, L).
#pragma once

// Entry step 4: defines Ctrl+R and Ctrl+T (whatever the lock keys), binds every trap of the
// mode and switches them all on.
void installTransmitTraps();
// Switches the mode's traps off (the way back to the menu), so none fires there.
void removeTransmitTraps();
// Arms (switches on) the traps the loops arm: F1..F7, F9, F10; F8; Ctrl+R; Ctrl+T.
void armMessageKeys();
void armF8();
void armRestartKey();
void armTuningKey();

// Keys read by the loops while no input is open.
void openClockEntry();             // PgUp: "set time" at row 7, column 42
void openReceivedTextField();      // L / l while logSwitch is "ON"; nothing otherwise
void runSkedEditorFromTransmitMode();  // Insert
void changeBackgroundColour(int step); // arrow up +1, arrow down -1 (selection loop)
