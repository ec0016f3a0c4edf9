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

  // The audio keying (a port set to "audio"): the tone, where it sounds, and a record of it.
  std::string audioOutput = "default";  // default, device:NAME (an SDL output device), none
  std::string audioRecord = "none";     // none, or a folder: one WAV per transmit period
  double audioPitchHz = 1000;           // 300..3000
  double audioRiseMs = 0.3;             // the raised-cosine ramp of each edge, 0..5 ms
  double audioLevel = 0.5;              // of full scale, 0.01..1
  double audioLatencyMs = 50;           // the fixed output latency, 30..500 ms

  // Push-to-talk: none, serial:DEVICE:dtr, serial:DEVICE:rts, trace:FILE,
  // hamlib:MODEL (the dummy rig is model 1), hamlib:MODEL:PORT, rigctld:HOST:PORT.
  std::string ptt = "none";

  // Recording of the receive periods: none, default, device:NAME (an SDL capture device).
  std::string capture = "none";
  std::string rxFolder = "rx";    // the recordings' folder, in the station directory
  double rxFileLimitMb = 64;      // a period's file larger than this is cut at its end
  double rxTotalMb = 2000;        // the oldest recordings go when the folder holds more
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
