/*
 * Builds the command for the outside editor without starting anything, and separately searches
 * PATH for a terminal emulator. An empty result means "none" in both functions, so what the search
 * returns can be passed on unchecked as terminalEmulator.
 */
#include "platform/window/window_editor.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace pc {

std::vector<std::string> editorCommandLine(const std::vector<std::string>& argv,
                                           bool startedFromTerminal,
                                           const std::string& terminalEmulator) {
  if (argv.empty()) return {};
  if (startedFromTerminal) return argv;
  if (terminalEmulator.empty()) return {};
  // "-e program arguments...": the form every emulator behind x-terminal-emulator takes.
  std::vector<std::string> line{terminalEmulator, "-e"};
  line.insert(line.end(), argv.begin(), argv.end());
  return line;
}

std::string findTerminalEmulator() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  for (const char* name : {"x-terminal-emulator", "xterm"}) {
    std::string_view rest = path;
    while (true) {
      const size_t colon = rest.find(':');
      std::string candidate(rest.substr(0, colon));
      // An empty PATH entry stands for the current folder, so a doubled or trailing colon gives
      // "./xterm".
      if (candidate.empty()) candidate.push_back('.');
      candidate.push_back('/');
      candidate.append(name);
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      // With no colon left, substr has taken the whole remainder, so the last entry is tried
      // before the loop ends.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return {};
}

}  // namespace pc
