// Where the outside editor runs when the program shows a window: in the terminal the program
// was started from, when its standard input is one (the editor then takes that terminal, as
// it would from the terminal display); else in a terminal emulator of the desktop
// (x-terminal-emulator, then xterm), which is waited for. Pure choice, tested without either.
#pragma once

#include <string>
#include <vector>

namespace pc {

// The command that runs `argv` there; empty when there is no terminal and no emulator.
std::vector<std::string> editorCommandLine(const std::vector<std::string>& argv,
                                           bool startedFromTerminal,
                                           const std::string& terminalEmulator);

// The first of x-terminal-emulator and xterm found on PATH, or empty.
std::string findTerminalEmulator();

}  // namespace pc
