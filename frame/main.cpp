// velkora: the meteor-scatter station program. Runs in the current directory, the station
// folder holding setup.par, MS_SKED, ms_log and the optional velkora.conf.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "frame/startup.h"
#include "platform/backends.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/settings.h"

int main() {
  try {
    pc::platformSettings() = pc::loadPlatformSettings(pc::settingsFileName);
  } catch (const pc::SettingsError& e) {
    std::fprintf(stderr, "velkora: %s\n", e.what());
    return 2;
  }
  const pc::PlatformSettings& settings = pc::platformSettings();
  pc::setCountRate(settings.countRate);
  int code = 0;
  std::string failure;
  {
    std::unique_ptr<pc::Backend> display;
    try {
      display = pc::makeBackend(settings.display);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velkora: %s\n", e.what());
      return 2;
    }
    if (!display) {
      std::fprintf(stderr, "velkora: no display of the kind \"%s\" is built in\n",
                   settings.display.c_str());
      return 2;
    }
    pc::useBackend(display.get());
    try {
      // The ports are opened once the clock of the display is there (a trace file
      // records times); opening drops both keying lines.
      pc::openKeyingPorts(settings.com1, settings.com2);
      code = runVelkora();
    } catch (const pc::KeyingPortError& e) {
      failure = e.what();
      code = 2;
    } catch (const std::exception& e) {
      failure = e.what();
      code = 3;
    }
    // The key goes up before anything else, whatever ended the program.
    pc::closeKeyingPorts();
    pc::useBackend(nullptr);
  }
  if (!failure.empty()) std::fprintf(stderr, "velkora: %s\n", failure.c_str());
  return code;
}
