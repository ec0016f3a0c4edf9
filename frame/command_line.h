// velkora's command line. The program runs in the current folder, the station folder, and
// takes no options but the two every program answers: --help and --version. Anything else
// is refused with one line and exit code 2, so a mistyped option does not start a station.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum Action { run, showHelp, showVersion, refuse } action = run;
  std::string refused;  // the argument refused
};

// The arguments after the program's name; the first one that is not "--" decides.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string usageText();
// What --version prints: the program's name and its version.
std::string versionText();
// The line for a refused argument, without the line end.
std::string refusalText(const std::string& argument);

// The exit code of a refused command line.
inline constexpr int exitCodeForUsage = 2;
