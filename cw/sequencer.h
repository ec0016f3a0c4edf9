// The transmit mode: its entry, the start question, the selection and waiting loops, the
// transmit and receive periods on the clock (or by F8), the stop time.
#pragma once

// The contact mode of the menu's C and the planning summary's C. Leaves only by Esc, "E",
// the stop time (EndProgram, through the abort routine) or Ctrl+R (RestartFromStep{5}).
void transmitMode();

// The end-of-transmit-period test, run by sendMessage after every whole repetition. True
// when the period is over; the bookkeeping of the period's end is then left to the caller
// of sendMessage.
bool transmitPeriodOver();

// One wake-up of a polling loop of the transmit mode (selection, waiting, receive): serves
// the open field or the clock entry, then sleeps to the pace of the loop. Returns how many
// passes of about a millisecond the wake-up stood for (pc::pacedPass), which the counters
// tied to passes add up.
int servePollingPass();
