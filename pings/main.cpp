// pings: the meteor pings of the receiver's recordings, listed with their decoded Morse and
// played back slowed down. Beside the station program, in a terminal of its own: it reads the
// station's recordings folder, recordings named on the command line, or a capture device.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "pings/command_line.h"
#include "pings/ping_sources.h"
#include "pings/pings_app.h"
#include "pings/pings_screen.h"
#include "platform/backends.h"
#include "platform/settings.h"
#include "platform/signals.h"

namespace {

using namespace pings;

// --tsv: the lines on standard output, the files that could not be read on standard error.
int printTsv(const std::vector<std::string>& files) {
  int code = 0;
  for (const std::string& path : files) {
    std::string problem;
    std::vector<ListedPing> found = pingsOfRecording(path, problem);
    if (!problem.empty()) {
      std::fprintf(stderr, "pings: %s\n", problem.c_str());
      code = exitCodeUnreadFile;
      continue;
    }
    for (const ListedPing& p : found)
      std::printf("%s\n", tsvLine(p.ping, files.size() > 1 ? path : std::string()).c_str());
  }
  return code;
}

// The folder of the running station's recordings: its velkora.conf names it.
std::string stationRecordingsFolder() {
  return pc::loadPlatformSettings(pc::settingsFileName).rxFolder;
}

// Runs the screen on the terminal with the source's turn; the display's failure to start
// is said on standard error.
int runOnTerminal(PingsState& state, const SourcePoll& poll) {
  std::unique_ptr<pc::Backend> display = pc::makeBackend("terminal");
  if (!display) {
    std::fprintf(stderr, "pings: no terminal display is built in\n");
    return exitCodeCannotStart;
  }
  pc::useBackend(display.get());
  PingPlayer player(openDefaultSoundOutput);
  int code = runPingsScreen(state, player, poll);
  pc::useBackend(nullptr);
  return code;
}

int listFiles(const std::vector<std::string>& files, PingsState& state) {
  std::string problems;
  int unread = 0;
  for (const std::string& path : files) {
    std::string problem;
    addPings(state, pingsOfRecording(path, problem));
    if (!problem.empty()) {
      problems = problem;
      ++unread;
    }
  }
  state.source = files.size() == 1 ? baseName(files[0]) : std::to_string(files.size()) + " recordings";
  if (unread > 0)
    state.say(unread == 1 ? problems : problems + " (and " + std::to_string(unread - 1) + " more unread)", true);
  else
    state.say(std::to_string(state.list.size()) + (state.list.size() == 1 ? " ping" : " pings"));
  if (!state.list.empty()) {
    state.chosen = 0;
    keepChoiceShown(state);
  }
  return runOnTerminal(state, nullptr);
}

int follow(const std::string& folder, PingsState& state) {
  FolderFollower follower(folder);
  state.source = "following " + folder;
  return runOnTerminal(state, [&](PingsState& s, int64_t monotonic, int64_t) { follower.poll(s, monotonic); });
}

int capture(const std::string& device, PingsState& state) {
  std::string problem;
  std::unique_ptr<SoundInput> input = openCaptureDevice(device, problem);
  if (!input) {
    std::fprintf(stderr, "pings: %s\n", problem.c_str());
    return exitCodeCannotStart;
  }
  LiveCapture live(std::move(input), device);
  state.source = "live from " + device;
  state.say("listening");
  return runOnTerminal(state, [&](PingsState& s, int64_t, int64_t utc) { live.poll(s, utc); });
}

}  // namespace

int main(int argc, char** argv) {
  PingsCommand command = parsePingsCommand(std::vector<std::string>(argv + (argc > 0), argv + argc));
  if (command.action == PingsCommand::showHelp) {
    std::fputs(pingsUsageText().c_str(), stdout);
    return 0;
  }
  if (command.action == PingsCommand::refuse) {
    std::fprintf(stderr, "pings: %s\n", command.refused.c_str());
    return exitCodeUsage;
  }
  if (command.action == PingsCommand::printTsv) return printTsv(command.files);
  // Before the display starts, so that curses leaves SIGINT and SIGTERM to the program.
  pc::installSignalHandlers();
  PingsState state;
  try {
    switch (command.action) {
      case PingsCommand::listFiles: return listFiles(command.files, state);
      case PingsCommand::capture: return capture(command.device, state);
      default:
        return follow(command.folder.empty() ? stationRecordingsFolder() : command.folder, state);
    }
  } catch (const pc::SettingsError& e) {
    std::fprintf(stderr, "pings: %s\n", e.what());
    return exitCodeCannotStart;
  } catch (const std::exception& e) {
    pc::useBackend(nullptr);
    std::fprintf(stderr, "pings: %s\n", e.what());
    return exitCodeCannotStart;
  }
}
