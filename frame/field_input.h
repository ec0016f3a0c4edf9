// The three shared input routines of the frame. They take their parameters from and leave
// their results in the shared input state of the global record (g.fieldRow, g.fieldStartCol,
// g.fieldEndCol, g.fieldKind, g.fieldText, g.cursorCol, g.timeText, g.clockSetActive), set
// by the caller before each call.
#pragma once

// Reads a time "HH:MM:SS" at (fieldRow, cursorCol); the caller sets cursorCol to
// fieldStartCol and empties timeText before the first call. Blocks until the entry ends when
// clockSetActive is 0; with clockSetActive 1 it handles at most one key per call and returns
// at once when none is waiting. A valid time goes where timeEntryTarget says: the clock,
// skedStartTime or qrtTime.
void timeEntry();

// Reads one line of kind fieldKind (0 free text, 1 number with a dash shown after two
// characters, 2 number, 3 time with colons) at (fieldRow, fieldStartCol .. fieldEndCol) into
// fieldText. Blocks until Enter or until the field is full.
void fieldEntry();

// Waits for a key and leaves it, upper-cased, in lastKey.
void waitForKey();
