// Outside programs. The editor and any other outside program are started with an argument
// vector, never through a shell; the screen is handed over while they run. File copies are
// done directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// How long a line an outside program or a copy left on the screen (a failure, as a shell
// would show it) stays readable before the next screen clears it.
inline constexpr double shellMessageSeconds = 2.0;

// Runs a program and waits for it. Returns its status as a shell's $? tells it (127 when
// it is not there, 126 when it cannot be executed, 128 plus the signal that killed it).
// Unless it ran and exited with 0, one line on the screen says what happened, as a shell
// would: "nano: command not found", "nano: exited with status 1".
int runProgram(const std::vector<std::string>& argv);

// The line runProgram shows for a status; "" for 0.
std::string programOutcomeText(const std::string& program, int status);

// A setting that names a program and its arguments, split into words as a shell splits
// them: blanks and tabs between words; 'single quotes' keep everything; "double quotes"
// keep everything but a backslash before ", \, $ or `; a backslash outside quotes keeps
// the next character. Nothing is expanded ($, ~, *, ...). std::nullopt when a quote is
// left open or the line ends in a lone backslash.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view line);

// Copies a file whole (through pc::writeFileAtomically). The source is read as
// pc::openForInput reads, no more than maxBytes (the bound of what it holds, e.g.
// skedFileMaxBytes): FileError 53 when it is missing, 62 when it is larger or no ordinary
// file (a device, a FIFO), 72 on a read error; the write's DeviceError as that function's.
void copyFile(const std::string& from, const std::string& to, size_t maxBytes);

}  // namespace pc
