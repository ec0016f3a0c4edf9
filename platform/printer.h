// The printer: lines of bytes, control bytes sent unchanged, each line ended with CR LF.
// What stands behind it is a setting: a command fed the lines (lp), a device or a file.
// Failures are DeviceError 25 (device fault) or 27 (out of paper).
#pragma once

#include <string>
#include <string_view>

namespace pc {

void printerLine(std::string_view bytes);
// Ends the current print job (the command's input is closed and it is waited for).
void printerFinish();

}  // namespace pc
