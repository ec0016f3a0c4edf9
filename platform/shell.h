// Outside programs. The editor and any other outside program are started with an argument
// vector, never through a shell; the screen is handed over while they run. File copies are
// done directly.
#pragma once

#include <string>
#include <vector>

namespace pc {

// Runs a program and waits for it. Returns its exit status, or 127 when it cannot be
// started; then a one-line message is printed on the screen, as a shell would.
int runProgram(const std::vector<std::string>& argv);

// Copies a file; DeviceError 53 when the source is missing, 71, 72 or 61 on the way.
void copyFile(const std::string& from, const std::string& to);

}  // namespace pc
