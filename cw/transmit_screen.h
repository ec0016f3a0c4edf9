// The transmit screen: every fixed text, row, column and colour of it is in
// transmit_screen.cpp. The sequencer, the senders and the operator keys draw through these.
#pragma once

#include <string>

// The whole screen: frame (graphics lines, or box characters on "CGA"), decoration once,
// labels, values, the key bar with the current key highlighted, the title (sliding in on
// the first drawing of the run), and the notice of a keying port that keys nothing.
void drawTransmitScreen();

// The program's clock (hh:mm:ss) before "UT" on row 1, printed only when it has changed;
// the cursor and the colour stay as they were. The service points call it.
void showClock();

// Row 1, column 2: "XMIT PERIOD      ", "RECEIVE PERIOD   " or "waiting for start" by
// g.runState; nothing for other states.
void showStatusLine();

// The start question at rows 3 and 4 ("DO I START? (Y/*)", and the Insert hint when no
// sked was taken), and the two "SELECT FIRST MESSAGE!!! <F1> " lines.
void showStartQuestion();
void showSelectFirstMessage();

// g.currentMessage in colour 14 at row 3, column 11 (after 17 blanks when a sked was taken,
// `clearFirst`).
void showCurrentMessage(bool clearFirst = false);
// The message line repainted after a change: 68 blanks, the message, rows 4 and 5 cleared.
void repaintMessageLine();
// The receive period's "[current message: ...]" at row 3, column 11.
void showReceivePeriodMessage();
// The speed at row 8, column 11 in colour 14 (computeTiming while a message is chosen).
void showSpeed();
// The five received lines at rows 12..16, column 48, colour 2.
void showReceivedLines();
// What stopped the keying (g.keyingFault), plainly, where no other text of the screen is.
void showKeyingFault();

// After the sked editor, the stage of the run: the select-first-message lines before the first
// message, else the stage's text at row 1 and the message at row 3.
void showStageAfterSkedEditor();

// PgUp's "set time" at row 7, column 42; the entry itself stands at clockEntryRow,
// clockEntryCol (frame/field_input.h's timeEntry).
inline constexpr int clockEntryRow = 7, clockEntryCol = 51;
void showClockPrompt();

// The label of g.inputType in row 20 in the colour its rules give.
void highlightKey();
// The labels F1..F7 (and F10) back in colour 7 while no field is open.
void resetKeyLabels();
