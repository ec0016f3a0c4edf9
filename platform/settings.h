// The platform settings: what the old PC had as hardware, in the optional file
// velkora.conf in the station directory beside setup.par. A missing file means the
// defaults; one that is there but cannot be read (a folder, no permission, larger than
// settingsFileMaxBytes) is an error. Lines are "key = value", each key at most once; blank
// lines and lines starting with # are ignored. Every key and its default is documented in
// the README.
#pragma once

#include <stdexcept>
#include <string>

namespace pc {

inline constexpr const char* settingsFileName = "velkora.conf";

struct PlatformSettings {
  std::string display = "auto";       // auto, terminal, window
  std::string com1 = "none";          // none, serial:/dev/ttyS0, trace:keying-com1.txt
  std::string com2 = "none";
  std::string editor = "nano";        // program opened on ms_log by the menu key L
  std::string printer = "command:lp"; // command:PROGRAM, device:/dev/usb/lp0, file:PATH
  std::string driveA = "A";           // folder that stands for diskette drive A:
  double countRate = 98.0 / 0.006;    // delay counts per second
  std::string clock = "utc";          // utc or local: the zone of the program's clock
  bool realtime = false;              // on: the keying runs with real-time scheduling
};

// A bad value, an unknown or repeated key: the message names the file, the line and the
// key; a file that cannot be read: the file and the reason. Bytes from the file are shown
// escaped (pc::escapedForTerminal).
struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

PlatformSettings parsePlatformSettings(const std::string& text, const std::string& fileName);
PlatformSettings loadPlatformSettings(const std::string& path);

// The settings in force for this run of the program.
PlatformSettings& platformSettings();

}  // namespace pc
