// setup-par: writes the station record setup.par from options or from questions.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/setup_par/command_line.h"
#include "tools/setup_par/questions.h"
#include "platform/escaped_text.h"
#include "platform/whole_file.h"
#include "tools/setup_par/setup_fields.h"
#include "tools/setup_par/setup_par_text.h"

namespace {

constexpr int exitWritten = 0;
constexpr int exitNotWritten = 1;
constexpr int exitBadValue = 2;

// Messages repeat what was typed and name paths: shown escaped, never sent to the terminal
// as they are.
int say(int status, const std::string& message) {
  (status == exitWritten ? std::cout : std::cerr) << "setup-par: " << pc::escapedForTerminal(message)
                                                  << "\n";
  return status;
}

std::string keptMessage(const std::string& path) {
  return path + " already exists and is kept as it is (--force replaces it)";
}

pc::IfExists ifExists(const CommandLine& cl) {
  return cl.force ? pc::IfExists::replace : pc::IfExists::keep;
}

// The answer to a write, or to the check before the questions (nothing when it would write).
int sayOutcome(const CommandLine& cl, const pc::WholeFileResult& result) {
  switch (result.outcome) {
    case pc::WholeFileOutcome::written: return say(exitWritten, "wrote " + cl.outputPath);
    case pc::WholeFileOutcome::keptExisting: return say(exitNotWritten, keptMessage(cl.outputPath));
    case pc::WholeFileOutcome::refused:
    case pc::WholeFileOutcome::failed: break;
  }
  return say(exitNotWritten, result.problem + "; nothing written");
}

int writeSetup(const CommandLine& cl, const StationSetup& setup) {
  return sayOutcome(cl, pc::writeWholeFile(cl.outputPath, setupParText(setup), ifExists(cl)));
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
  pc::WholeFileResult check = pc::wholeFileTargetCheck(cl.outputPath, ifExists(cl));
  if (check.outcome != pc::WholeFileOutcome::written) return sayOutcome(cl, check);
  bool answersFromTerminal = ::isatty(STDIN_FILENO);
  std::optional<StationSetup> answered =
      askSetup(cl.fields, std::cin, std::cout, !answersFromTerminal);
  if (!answered) return say(exitNotWritten, "input ended before the last answer; nothing written");
  return writeSetup(cl, *answered);
}
