// keying_decode TRACE-FILE [--lpm N] [--id-lpm M] [--calibration C] [--tolerance UNITS]
//
// Prints one line per keyed stretch of the trace: its start as the time of day, its start
// and end in the trace's microseconds, and the text ("DE <id> | <message repeated>").
// Elements off their nominal length are listed on standard error. Exit status 0 when every
// element is within the tolerance, 1 when one is not or the key is down at the end, 2 for
// a wrong command line or a trace that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/keying_decode/keying_decode.h"

namespace {

int usage() {
  std::cerr << "usage: keying_decode TRACE-FILE [--lpm N] [--id-lpm M] [--calibration C]"
               " [--tolerance UNITS]\n";
  return 2;
}

// "hh:mm:ss.uuuuuu" of microseconds since midnight 1970-01-01 of the clock's zone.
std::string timeOfDay(int64_t micros) {
  int64_t day = micros % 86'400'000'000;
  if (day < 0) day += 86'400'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", int(day / 3'600'000'000),
                int(day / 60'000'000 % 60), int(day / 1'000'000 % 60), int(day % 1'000'000));
  return text;
}

bool positiveNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  int lpm = 0, idLpm = 0;
  double calibration = 10.5;
  keying_decode::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    double value = 0;
    bool hasValue = i + 1 < argc && positiveNumber(argv[i + 1], value);
    if (arg == "--lpm" || arg == "--id-lpm" || arg == "--calibration" || arg == "--tolerance") {
      if (!hasValue) return usage();
      ++i;
      if (arg == "--lpm") lpm = int(value);
      if (arg == "--id-lpm") idLpm = int(value);
      if (arg == "--calibration") calibration = value;
      if (arg == "--tolerance") options.toleranceUnits = value;
    } else if (file.empty() && arg.rfind("--", 0) != 0) {
      file = arg;
    } else {
      return usage();
    }
  }
  if (file.empty()) return usage();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "keying_decode: cannot read " << file << "\n";
    return 2;
  }
  std::string error;
  auto changes = keying_decode::readTrace(in, &error);
  if (!error.empty()) {
    std::cerr << "keying_decode: " << file << ": " << error << "\n";
    return 2;
  }
  if (lpm > 0) options.message = keying_decode::messageSpeed(lpm, calibration);
  if (idLpm > 0) options.identification = keying_decode::identificationSpeed(idLpm, calibration);

  int status = 0;
  for (const auto& stretch : keying_decode::decode(changes, options)) {
    std::cout << timeOfDay(stretch.startMicros) << ' ' << stretch.startMicros << ' '
              << stretch.endMicros << ' ' << stretch.text << '\n';
    for (const auto& off : stretch.offNominal) {
      status = 1;
      std::cerr << "at " << off.atMicros << ": " << off.what;
      if (off.nominalUnits > 0)
        std::cerr << " of " << off.units << " units, nominal " << off.nominalUnits;
      std::cerr << "\n";
    }
  }
  return status;
}
