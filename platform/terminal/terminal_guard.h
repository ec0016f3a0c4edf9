// Keeping the user's terminal usable whatever way the program ends.
//
// Hang-up, Ctrl+C (SIGINT) and SIGTERM only set flags: the program sees them as a closed
// display at its next poll point and ends cleanly (with the transmitter keyed up), and the
// back end's destructor puts the terminal back. A crash (SIGSEGV, SIGABRT, ...) and an
// exception that escapes main() restore the terminal modes and leave the alternate screen
// before the process dies.
#pragma once

#include <string>

namespace pc {

// Installs the handlers and remembers the terminal's modes on file descriptor fd (call
// before curses starts, so that curses leaves SIGINT and SIGTERM to us).
void guardTerminal(int fd);
// Puts the previous handlers back (the back end is gone).
void unguardTerminal();

// The control sequences that take a terminal out of the program's state (leave the
// alternate screen, cursor on, attributes off), written by the crash handler.
void setEmergencyReset(const std::string& controlSequences);

// Runs restore() on an escaping exception and at exit(); nullptr removes it.
void setOrderlyRestore(void (*restore)());

bool hangupReceived();     // SIGHUP: the terminal is gone
bool endRequested();       // SIGHUP, SIGINT or SIGTERM
void requestEnd();         // Ctrl+C typed (the terminal runs raw, so it is a character)

// While an outside program runs, Ctrl+C and Ctrl+\ belong to it (as with system()).
void ignoreInterruptsWhileChildRuns(bool ignore);
// In a child before exec: default handlers again.
void resetSignalsForChild();

}  // namespace pc
