// velkora: the meteor-scatter station program. Runs in the current directory, the station
// folder holding setup.par, MS_SKED, ms_log and the optional velkora.conf.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cw/receive_recording.h"
#include "frame/command_line.h"
#include "frame/globals.h"
#include "frame/mode_entries.h"
#include "frame/signal_end.h"
#include "frame/station_parameters.h"
#include "platform/backends.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/push_to_talk.h"
#include "platform/realtime.h"
#include "platform/settings.h"
#include "platform/signals.h"
#ifdef VELKORA_HAVE_SDL_CAPTURE
#include "platform/sdl_audio/sdl_capture.h"
#endif
#ifdef VELKORA_HAVE_SDL_OUTPUT
#include "platform/sdl_audio/sdl_output.h"
#endif

namespace {

// The exit codes of a program that could not start, and of one that failed unforeseen.
constexpr int exitCodeCannotStart = 2;
constexpr int exitCodeFailure = 3;
// How long a notice before the display starts stays readable.
constexpr time_t noticeSeconds = 2;

// --help and --version answer at once; an unknown argument is refused. Returns -1 to run.
int answerCommandLine(int argc, char** argv) {
  CommandLine line = parseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (line.action) {
    case CommandLine::run:
      return -1;
    case CommandLine::showHelp:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case CommandLine::showVersion:
      std::fputs(versionText().c_str(), stdout);
      return 0;
    case CommandLine::refuse:
      std::fprintf(stderr, "%s\n", refusalText(line.refused).c_str());
      return exitCodeForUsage;
  }
  return -1;
}

// A line for the operator before the display takes the terminal over: on a terminal it
// stays up for a moment, as the display would clear it at once (a signal cuts the pause).
void sayBeforeTheDisplayStarts(const std::string& line) {
  std::fprintf(stderr, "velkora: %s\n", line.c_str());
  if (isatty(STDERR_FILENO)) {
    timespec pause{noticeSeconds, 0};
    nanosleep(&pause, nullptr);
  }
}

// What the display setting opens. "auto" opens a window (when a display is there) only for
// the graphics screens of the station record's display item, "VGA" and "CGA"; for the text
// screen it opens the terminal. The record is read here before the display starts, and read
// again, with its errors shown, once the display is there.
std::string displayToOpen(const std::string& setting) {
  if (setting != "auto") return setting;
  try {
    readStationParameters();
  } catch (...) {
    // A record damaged after its display item still names it; a missing one names none.
  }
  const std::string screenType = g.screenType;
  g = Globals{};
  return screenType == "VGA" || screenType == "CGA" ? "auto" : "terminal";
}

}  // namespace

int main(int argc, char** argv) {
  if (int answered = answerCommandLine(argc, argv); answered >= 0) return answered;
  installModeEntries();
  // Before the display starts, so that curses leaves SIGINT and SIGTERM to the program.
  pc::installSignalHandlers();
  try {
    pc::platformSettings() = pc::loadPlatformSettings(pc::settingsFileName);
  } catch (const pc::SettingsError& e) {
    std::fprintf(stderr, "velkora: %s\n", e.what());
    return exitCodeCannotStart;
  }
  const pc::PlatformSettings& settings = pc::platformSettings();
  pc::setCountRate(settings.countRate);
  if (std::string refused = pc::enterRealtimeScheduling(settings.realtime); !refused.empty())
    sayBeforeTheDisplayStarts(refused);
#ifdef VELKORA_HAVE_SDL_CAPTURE
  pc::registerCaptureOpener(pc::openSdlCapture);
#endif
  // The capture runs from here on; a device that cannot start is one line, and the
  // program goes on without recordings.
  if (std::string problem = openReceiveRecording(settings); !problem.empty())
    sayBeforeTheDisplayStarts(problem);
  int code = 0;
  std::string failure;
  {
    std::unique_ptr<pc::Backend> display;
    try {
      display = pc::makeBackend(displayToOpen(settings.display));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velkora: %s\n", e.what());
      return exitCodeCannotStart;
    }
    if (!display) {
      std::fprintf(stderr, "velkora: no display of the kind \"%s\" is built in\n",
                   settings.display.c_str());
      return exitCodeCannotStart;
    }
    pc::useBackend(display.get());
    try {
      // The ports are opened once the clock of the display is there (a trace file
      // records times); opening drops both keying lines.
#ifdef VELKORA_HAVE_SDL_OUTPUT
      pc::useAudioOutputOpener(pc::sdlAudioOutputOpener);  // a port set to audio sounds here
#endif
      pc::openKeyingPorts(settings.com1, settings.com2);
      // Push-to-talk after the keying, off at once; a rig that cannot be reached stops the
      // start, so the operator never believes he is on the air when he is not.
      pc::openPushToTalk(settings.ptt, settings.com1, settings.com2);
      code = runVelkoraToItsEnd();
    } catch (const pc::KeyingPortError& e) {
      failure = e.what();
      code = exitCodeCannotStart;
    } catch (const pc::PushToTalkError& e) {
      failure = e.what();
      code = exitCodeCannotStart;
    } catch (const std::exception& e) {
      failure = e.what();
      code = exitCodeFailure;
    } catch (...) {
      failure = "the program failed in an unforeseen way";
      code = exitCodeFailure;
    }
    // The key goes up before anything else, whatever ended the program; then push-to-talk
    // goes off (closeKeyingPorts closes it too).
    pc::closeKeyingPorts();
    pc::useBackend(nullptr);
  }
  for (const std::string& line : closeReceiveRecording())
    std::fprintf(stderr, "velkora: %s\n", line.c_str());
  if (!failure.empty()) std::fprintf(stderr, "velkora: %s\n", failure.c_str());
  return code;
}
