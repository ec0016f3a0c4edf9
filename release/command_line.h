#pragma once
// release's command line: an optional mark name and options, read left to
// right from the words of the DOS command tail.
#include <string>
#include <string_view>
#include <vector>

namespace release {

struct Options {
  std::string markName;   // as typed; "" when none was given
  bool keepMark = false;  // /K
  bool useEms = true;     // false with /E
  std::string stuffKeys;  // the /S string and a carriage return; "" without /S
};

struct ParsedCommandLine {
  Options options;
  bool showHelp = false;
  std::string error;  // the complete message line when the command line is wrong
};

constexpr size_t kMaxStuffedKeys = 15;

// The words of a command tail: separated by blanks, tabs and the other
// control characters, as the program's runtime splits its parameters.
std::vector<std::string> splitArguments(std::string_view tail);

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace release
