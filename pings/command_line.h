// What the pings program was asked to do, read from its command line.
#pragma once

#include <string>
#include <vector>

namespace pings {

struct PingsCommand {
  enum Action { listFiles, printTsv, follow, capture, showHelp, refuse };
  Action action = follow;
  std::vector<std::string> files;  // listFiles, printTsv
  std::string folder;              // follow: "" for the station's own recordings' folder
  std::string device;              // capture: default or device:NAME
  std::string refused;             // refuse: what was wrong, one line
};

PingsCommand parsePingsCommand(const std::vector<std::string>& args);
std::string pingsUsageText();

// The exit codes: a file that could not be read (the others were still listed), a command
// line refused, a program that could not start.
inline constexpr int exitCodeUnreadFile = 1;
inline constexpr int exitCodeUsage = 2;
inline constexpr int exitCodeCannotStart = 3;

}  // namespace pings
