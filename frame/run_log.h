// The run log ms_log: the period record, the restart and abort lines, and the program's
// end through the abort routine with its farewell display.
#pragma once

#include <string>

inline constexpr const char* runLogFileName = "ms_log";

// At the end of each transmit period and on F8.
void writePeriodRecord();
// Ctrl+R in the transmit mode: log line, then the start-up sequence from step 5.
[[noreturn]] void restartRun();
// The Escape traps and Q on the menu: log line, farewell, program end.
void abortProgram();

// Line forms of the log (exposed for the tests).
std::string runHeaderLine(const std::string& mmddyyyy);
std::string receivedLine(const std::string& text);
std::string periodLine();
std::string endLine(bool restarted, const std::string& hhmmss);
