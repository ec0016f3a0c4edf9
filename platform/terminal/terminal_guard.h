// Keeping the user's terminal usable whatever way the program ends.
//
// The terminal's modes are remembered before curses changes them. A signal that kills the
// program (signals.h) puts them back and writes the control sequences that leave the
// alternate screen and show the cursor again, before the process dies; an exception that
// escapes main() and exit() run the back end's orderly restore instead.
#pragma once

#include <string>

namespace pc {

// Remembers the modes of the terminal on fd and registers the restores (call before curses
// starts). `orderlyRestore` leaves curses properly.
void guardTerminal(int fd, void (*orderlyRestore)());
// The control sequences that take the terminal out of the program's state (leave the
// alternate screen, cursor on, attributes off), written when a signal kills the program.
void setEmergencyReset(const std::string& controlSequences);
// The back end is gone: nothing is restored any more.
void unguardTerminal();

}  // namespace pc
