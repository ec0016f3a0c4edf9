/*
 * Reduces the argument list to one CommandLine value and builds the texts that answer it. The
 * parser prints nothing and ends nothing; acting on its result is left to the caller.
 */
#include "frame/command_line.h"

#include "platform/escaped_text.h"

#ifndef VELKORA_VERSION
#error "VELKORA_VERSION is set by the build from the project's version"
#endif

namespace {

const char* const usage =
    "Usage: velkora [--help | --version]\n"
    "\n"
    "velkora is a station program for meteor-scatter amateur-radio operation: it\n"
    "plans paths and meteor showers, keeps the scheduled contacts (skeds) and runs a\n"
    "contact, keying the transmitter in fast Morse through a serial port.\n"
    "\n"
    "It runs in the current folder, the station folder, and reads there:\n"
    "  setup.par     the station record (setup-par writes one)\n"
    "  velkora.conf  the platform settings: display, keying ports, editor, printer;\n"
    "                optional\n"
    "  MS_SKED       the skeds\n"
    "It appends every transmit period to ms_log there. It needs a terminal of at\n"
    "least 80 x 25 characters.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "README.md tells the keys, the files and the settings.\n";

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  bool optionsEnded = false;
  for (const std::string& a : arguments) {
    // Only the first "--" is skipped; a second one falls through and is refused.
    if (a == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // After "--" the option tests are off, so "-- --help" is refused with "--help" as the
    // argument.
    if (!optionsEnded && (a == "--help" || a == "-h")) return {CommandLine::showHelp, ""};
    if (!optionsEnded && a == "--version") return {CommandLine::showVersion, ""};
    // Later arguments go unread: "--help extra" shows the help, while "extra --help" is refused
    // for "extra".
    return {CommandLine::refuse, a};
  }
  // Reached with no arguments or a lone "--"; the default action is run.
  return {};
}

std::string usageText() { return usage; }

// The std::string comes first because + cannot join two plain character arrays.
std::string versionText() { return std::string("velkora ") + VELKORA_VERSION + "\n"; }

// The argument is repeated on the terminal: escaped, so that a pasted escape sequence is
// shown instead of acted on.
std::string refusalText(const std::string& argument) {
  return "velkora: unknown argument '" + pc::escapedForTerminal(argument) +
         "' (velkora --help tells the usage)";
}
