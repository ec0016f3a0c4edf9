#include "platform/settings.h"

#include <charconv>
#include <map>
#include <sstream>

#include "platform/escaped_text.h"
#include "platform/files.h"

namespace pc {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// At most this much of a key or a value is repeated in a message, so that a very long line
// of the file gives a message that is still a line of the terminal.
constexpr size_t shownTextBytes = 40;

// The start of a key or a value for a message: cut between characters, never inside one.
std::string shown(const std::string& text) {
  if (text.size() <= shownTextBytes) return text;
  size_t cut = shownTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

// The key and the value in the message came from the file: they are shown escaped, never
// sent to the terminal as they are.
[[noreturn]] void bad(const std::string& file, int line, const std::string& key,
                      const std::string& why) {
  throw SettingsError(
      escapedForTerminal(file + ":" + std::to_string(line) + ": " + shown(key) + ": " + why));
}

bool hasPrefix(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A device behind a serial port: none, serial:PATH or trace:PATH. The "memory" devices of
// the keying ports and the printer are for the test machine, which sets them directly; in
// the file they would silently swallow the keying and the printout.
bool validPortDevice(const std::string& v) {
  return v == "none" || v == "audio" || (hasPrefix(v, "serial:") && v.size() > 7) ||
         (hasPrefix(v, "trace:") && v.size() > 6);
}

// A sound device: the system's default or one named as SDL lists it.
bool validSoundDevice(const std::string& v, bool noneAllowed) {
  return v == "default" || (noneAllowed && v == "none") || (hasPrefix(v, "device:") && v.size() > 7);
}

// serial:DEVICE:dtr|rts, trace:FILE, hamlib:MODEL[:PORT], rigctld:HOST:PORT.
bool validPushToTalk(const std::string& v) {
  auto endsWith = [&](const char* tail) {
    const std::string t(tail);
    return v.size() > t.size() && v.compare(v.size() - t.size(), t.size(), t) == 0;
  };
  if (v == "none") return true;
  if (hasPrefix(v, "serial:")) return v.size() > 11 && (endsWith(":dtr") || endsWith(":rts"));
  if (hasPrefix(v, "trace:")) return v.size() > 6;
  if (hasPrefix(v, "hamlib:")) return v.size() > 7 && v[7] >= '0' && v[7] <= '9';
  if (hasPrefix(v, "rigctld:")) return v.size() > 8 && v.find(':', 8) != std::string::npos;
  return false;
}

// A number from lowest to highest, or the message says so.
double numberIn(const std::string& value, double lowest, double highest, const std::string& file,
                int line, const std::string& key, const std::string& what) {
  double v = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || end != value.data() + value.size() || !(v >= lowest && v <= highest)) {
    std::ostringstream range;
    range << "must be " << what << " from " << lowest << " to " << highest << ", not \"" << shown(value) << "\"";
    bad(file, line, key, range.str());
  }
  return v;
}

bool validPrinter(const std::string& v) {
  return (hasPrefix(v, "command:") && v.size() > 8) || (hasPrefix(v, "device:") && v.size() > 7) ||
         (hasPrefix(v, "file:") && v.size() > 5);
}

void apply(PlatformSettings& s, const std::string& key, const std::string& value,
           const std::string& file, int line) {
  if (key == "display") {
    if (value != "auto" && value != "terminal" && value != "window")
      bad(file, line, key, "must be auto, terminal or window, not \"" + shown(value) + "\"");
    s.display = value;
  } else if (key == "com1" || key == "com2") {
    if (!validPortDevice(value))
      bad(file, line, key, "must be none, audio, serial:DEVICE or trace:FILE, not \"" + shown(value) + "\"");
    (key == "com1" ? s.com1 : s.com2) = value;
  } else if (key == "editor") {
    if (value.empty()) bad(file, line, key, "names no program");
    s.editor = value;
  } else if (key == "printer") {
    if (!validPrinter(value))
      bad(file, line, key,
          "must be command:PROGRAM, device:DEVICE or file:PATH, not \"" + shown(value) + "\"");
    s.printer = value;
  } else if (key == "drive_a") {
    if (value.empty()) bad(file, line, key, "names no folder");
    s.driveA = value;
  } else if (key == "count_rate") {
    double rate = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rate);
    if (ec != std::errc() || end != value.data() + value.size() || !(rate >= 1000 && rate <= 1e8))
      bad(file, line, key, "must be a number of counts per second from 1000 to 100000000, not \"" +
                               shown(value) + "\"");
    s.countRate = rate;
  } else if (key == "clock") {
    if (value != "utc" && value != "local")
      bad(file, line, key, "must be utc or local, not \"" + shown(value) + "\"");
    s.clock = value;
  } else if (key == "realtime") {
    if (value != "on" && value != "off")
      bad(file, line, key, "must be on or off, not \"" + shown(value) + "\"");
    s.realtime = value == "on";
  } else if (key == "audio_output") {
    if (!validSoundDevice(value, true))
      bad(file, line, key, "must be default, device:NAME or none, not \"" + shown(value) + "\"");
    s.audioOutput = value;
  } else if (key == "audio_record") {
    if (value.empty()) bad(file, line, key, "names no folder (none records nothing)");
    s.audioRecord = value;
  } else if (key == "audio_pitch") {
    s.audioPitchHz = numberIn(value, 300, 3000, file, line, key, "a tone in Hz");
  } else if (key == "audio_rise") {
    s.audioRiseMs = numberIn(value, 0, 5, file, line, key, "a ramp in milliseconds");
  } else if (key == "audio_level") {
    s.audioLevel = numberIn(value, 0.01, 1, file, line, key, "a share of full scale");
  } else if (key == "audio_latency") {
    // The sound output pulls 10 ms blocks and holds one before it sounds: an edge must be in
    // the stream some 20 ms before its place, and the program's wake-ups and the pulls'
    // jitter need room on top of that.
    s.audioLatencyMs = numberIn(value, 30, 500, file, line, key, "a latency in milliseconds");
  } else if (key == "ptt") {
    if (!validPushToTalk(value))
      bad(file, line, key,
          "must be none, serial:DEVICE:dtr, serial:DEVICE:rts, trace:FILE, hamlib:MODEL, "
          "hamlib:MODEL:PORT or rigctld:HOST:PORT, not \"" + shown(value) + "\"");
    s.ptt = value;
  } else if (key == "capture") {
    if (!validSoundDevice(value, true))
      bad(file, line, key, "must be none, default or device:NAME, not \"" + shown(value) + "\"");
    s.capture = value;
  } else if (key == "rx_folder") {
    if (value.empty()) bad(file, line, key, "names no folder");
    s.rxFolder = value;
  } else if (key == "rx_file_limit") {
    s.rxFileLimitMb = numberIn(value, 1, 4000, file, line, key, "a size in MB");
  } else if (key == "rx_total") {
    s.rxTotalMb = numberIn(value, 1, 1e7, file, line, key, "a size in MB");
  } else {
    bad(file, line, key, "is not a setting (display, com1, com2, editor, printer, drive_a, "
                         "count_rate, clock, realtime, audio_output, audio_record, audio_pitch, "
                         "audio_rise, audio_level, audio_latency, ptt, capture, rx_folder, "
                         "rx_file_limit, rx_total)");
  }
}

}  // namespace

PlatformSettings parsePlatformSettings(const std::string& text, const std::string& fileName) {
  PlatformSettings s;
  std::map<std::string, int> lineOfKey;
  std::istringstream in(text);
  std::string raw;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) bad(fileName, lineNo, line, "expected key = value");
    std::string key = trim(line.substr(0, eq));
    apply(s, key, trim(line.substr(eq + 1)), fileName, lineNo);
    // A second line for a key would silently win over the first: which one was meant?
    auto [first, isNew] = lineOfKey.emplace(key, lineNo);
    if (!isNew)
      bad(fileName, lineNo, key, "is set twice (first on line " + std::to_string(first->second) + ")");
  }
  return s;
}

PlatformSettings loadPlatformSettings(const std::string& path) {
  FileRead file = readBoundedFile(path, settingsFileMaxBytes);
  if (file.failure == ReadFailure::missing) return PlatformSettings{};
  // A file that is there but cannot be read is not "no settings": the program would run
  // with a keying port or a printer the operator did not choose.
  if (file.failure != ReadFailure::none) throw SettingsError(escapedForTerminal(file.problem));
  return parsePlatformSettings(file.bytes, path);
}

PlatformSettings& platformSettings() {
  static PlatformSettings settings;
  return settings;
}

}  // namespace pc
