// setup-par: writes the station record setup.par from options or from questions.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/setup_par/command_line.h"
#include "tools/setup_par/questions.h"
#include "tools/setup_par/setup_fields.h"
#include "tools/setup_par/setup_par_file.h"
#include "tools/setup_par/setup_par_text.h"

namespace {

constexpr int exitWritten = 0;
constexpr int exitNotWritten = 1;
constexpr int exitBadValue = 2;

int say(int status, const std::string& message) {
  (status == exitWritten ? std::cout : std::cerr) << "setup-par: " << message << "\n";
  return status;
}

std::string keptMessage(const std::string& path) {
  return path + " already exists and is kept as it is (--force replaces it)";
}

int writeSetup(const CommandLine& cl, const StationSetup& setup) {
  WriteResult result = writeWholeFile(cl.outputPath, setupParText(setup), cl.force);
  switch (result.outcome) {
    case WriteOutcome::written: return say(exitWritten, "wrote " + cl.outputPath);
    case WriteOutcome::keptExisting: return say(exitNotWritten, keptMessage(cl.outputPath));
    case WriteOutcome::failed: break;
  }
  return say(exitNotWritten, result.problem + "; nothing written");
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) return say(exitBadValue, cl.error);
  if (cl.help) {
    std::cout << helpText();
    return exitWritten;
  }
  if (!cl.ask) {
    BuiltSetup built = buildSetup(cl.fields);
    if (!built.error.empty()) return say(exitBadValue, built.error + "; nothing written");
    return writeSetup(cl, built.setup);
  }
  // Spare the operator the questions when the answers could not be written anyway.
  if (!cl.force && pathExists(cl.outputPath))
    return say(exitNotWritten, keptMessage(cl.outputPath));
  bool answersFromTerminal = ::isatty(STDIN_FILENO);
  std::optional<StationSetup> answered =
      askSetup(cl.fields, std::cin, std::cout, !answersFromTerminal);
  if (!answered) return say(exitNotWritten, "input ended before the last answer; nothing written");
  return writeSetup(cl, *answered);
}
