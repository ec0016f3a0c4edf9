// The rule of each setup.par value: a check takes the text as the operator typed it and
// gives the value to write, or the rule the text breaks (a phrase such as "must be 1, 2,
// 2.5 or 5", for the caller to put behind the option or question it came from).
#pragma once

#include <string>
#include <string_view>

template <typename T>
struct Checked {
  T value{};
  std::string brokenRule;  // empty when the text is good
  bool ok() const { return brokenRule.empty(); }
};

Checked<std::string> checkLocator(std::string_view text);
Checked<double> checkLongitude(std::string_view text);
Checked<double> checkLatitude(std::string_view text);
// The callsign (1 to 10 characters, the room the parameter screen gives it) and the CW
// identification (1 to 12), written upper case.
Checked<std::string> checkCall(std::string_view text);
Checked<std::string> checkCwId(std::string_view text);
Checked<double> checkPeriod(std::string_view text);
// Message and identification speeds.
Checked<int> checkSpeed(std::string_view text);
Checked<double> checkCalibration(std::string_view text);
Checked<int> checkComPort(std::string_view text);
Checked<std::string> checkDisplay(std::string_view text);
Checked<std::string> checkLogSwitch(std::string_view text);
