// The command line of setup-par: one option per value, and the options of the run.
#pragma once

#include <string>
#include <vector>

#include "tools/setup_par/setup_fields.h"

struct CommandLine {
  FieldTexts fields;
  std::string outputPath = "setup.par";
  bool force = false;  // replace an existing file
  bool ask = false;    // ask each value on the terminal
  bool help = false;
  std::string error;   // one line when the command line itself is wrong
};

// Options take their value as the next argument or after "=" (--period 2.5, --period=2.5);
// a next argument beginning with "--" is taken for a missing value.
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string helpText();
