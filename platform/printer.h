// The printer: lines of bytes, control bytes sent unchanged, each line ended with CR LF.
// What stands behind it is a setting: a command fed the lines (lp), a device or a file.
// Failures are DeviceError 25 (device fault) or 27 (out of paper).
//
// A job that does not reach the printer is a device fault, never a success: a command that
// cannot be started, that exits with a status other than 0 or is killed; a device or file
// that cannot be opened, written or closed; a device or command that takes nothing (or, at
// the end of the job, does not finish) for printerStallSeconds. While the printer makes
// the program wait, the waits are poll points, so Esc and the screen stay alive; a trap
// that leaves the mode meanwhile abandons the job (the command is stopped).
#pragma once

#include <string>
#include <string_view>

namespace pc {

// How long a printer may take nothing before the job gives up: long enough for a printer
// to take in paper or wake up, short enough that a printer switched off does not seem to
// hang the program.
inline constexpr double printerStallSeconds = 10.0;

void printerLine(std::string_view bytes);
// Ends the current print job (the command's input is closed and it is waited for).
void printerFinish();
// One line saying what the last device fault of the printer was ("printer: lp: exited with
// status 1"), escaped for the screen; "" when there was none since. Taking it clears it.
std::string takePrinterFaultText();

}  // namespace pc
