/*
 * Turns the arguments into one PingsCommand in two stages: a single pass collects files, mode
 * flags and their values, then the checks after the loop reject combinations that do not fit
 * together. The first problem found ends the parse with a one-line reason, so a command that comes
 * back with another action has passed the checks made up to that point. Nothing here touches files
 * or devices; a name that does not exist is found out later, by whoever opens it.
 */
#include "pings/command_line.h"

namespace pings {
namespace {

// A lone "-" and an empty argument are not options, so both are taken as file names.
bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

PingsCommand refusal(const std::string& why) {
  PingsCommand c;
  c.action = PingsCommand::refuse;
  c.refused = why;
  return c;
}

// "device:" is seven characters long, so the size test refuses it with no name after it, while
// "device:x" passes.
bool isCaptureDevice(const std::string& setting) {
  return setting == "default" || (setting.rfind("device:", 0) == 0 && setting.size() > 7);
}

}  // namespace

PingsCommand parsePingsCommand(const std::vector<std::string>& args) {
  PingsCommand c;
  bool tsv = false, follow = false, capture = false;
  bool onlyFiles = false;  // after "--" every argument is a file
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyFiles || !isOption(a)) {
      c.files.push_back(a);
    } else if (a == "--") {
      onlyFiles = true;
    } else if (a == "--help" || a == "-h") {
      // Help wins over whatever follows it, unchecked, but a bad option before it has already been
      // refused.
      c.action = PingsCommand::showHelp;
      return c;
    } else if (a == "--tsv") {
      tsv = true;
    } else if (a == "--follow") {
      follow = true;
      // The folder is optional: the next argument is used up only if it does not look like an
      // option. In "--follow a b", a becomes the folder and b a file, which is refused after the
      // loop.
      if (i + 1 < args.size() && !isOption(args[i + 1])) c.folder = args[++i];
    } else if (a == "--capture") {
      if (i + 1 >= args.size()) return refusal("--capture needs a device: default or device:NAME");
      c.device = args[++i];
      if (!isCaptureDevice(c.device))
        return refusal("--capture takes default or device:NAME, not \"" + c.device + "\"");
      capture = true;
    } else {
      return refusal("unknown option " + a + " (pings --help shows the options)");
    }
  }
  // Each flag counts as 0 or 1, so --tsv with --follow gives 2 and is refused, while the same
  // option given twice still counts once.
  if (int(tsv) + int(follow) + int(capture) > 1)
    return refusal("--tsv, --follow and --capture go one at a time");
  if (tsv && c.files.empty()) return refusal("--tsv needs one or more WAV files");
  if ((follow || capture) && !c.files.empty())
    return refusal(std::string(follow ? "--follow" : "--capture") + " takes no files");
  // At most one flag is set by now. With no flag and no files the action is follow with an empty
  // folder, which main replaces by the station's own.
  if (tsv) c.action = PingsCommand::printTsv;
  else if (capture) c.action = PingsCommand::capture;
  else if (!c.files.empty()) c.action = PingsCommand::listFiles;
  else c.action = PingsCommand::follow;
  return c;
}

std::string pingsUsageText() {
  return "Usage: pings [FILE.wav...]\n"
         "       pings --follow [FOLDER]\n"
         "       pings --capture default|device:NAME\n"
         "       pings --tsv FILE.wav...\n"
         "Lists the meteor pings of receiver recordings with their decoded Morse, and plays\n"
         "each back slowed down.\n"
         "\n"
         "  FILE.wav...        the pings of these recordings\n"
         "  (no argument)      follows the station's recordings: the rx_folder of\n"
         "                     ./velkora.conf (default rx); each receive period's pings\n"
         "                     are listed when its file appears\n"
         "  --follow FOLDER    follows the recordings in FOLDER\n"
         "  --capture DEVICE   live from a capture device (default, or device:NAME)\n"
         "  --tsv FILE.wav...  prints one line per ping, no screen, tab-separated: start\n"
         "                     second in the file, length in seconds, strength in dB over\n"
         "                     the noise in 2.5 kHz, tone in Hz, speed in letters per\n"
         "                     minute, decoded text (letters the decoder is unsure of in\n"
         "                     lower case); with more than one file, the file name first\n"
         "  --help             this text\n"
         "\n"
         "Exit status: 0, 1 when a file could not be read (the others are listed), 2 for a\n"
         "command line refused, 3 when the display or the station's settings fail.\n";
}

}  // namespace pings
