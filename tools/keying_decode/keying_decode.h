// Reads a keying trace back as text: the changes of a keying port's lines (from the memory
// keying device or a trace file's lines "microseconds COMn DTR=d RTS=d") are split into
// keyed stretches (the transmit periods), each mark is classified as a dot or a dash and
// each space as an element, letter or word gap against the unit of the speed it was keyed
// at, and every element whose length is off its nominal is reported.
//
// The nominal lengths are worked out here from the letters per minute the way the station
// program times its delays (a delay of n counts lasts floor(n) + 1 counts), on its own, so
// that a decoded trace is a check of the program's timing and not a copy of it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace keying_decode {

// One change of a port's lines; bit 0 DTR, bit 1 RTS. Keyed while any line is up.
struct LineChange {
  int64_t micros;
  int comNumber;
  uint8_t lines;
};

// The lines of a trace file; a line that is not of the trace's form is an error (its
// number and text in *error, and nothing returned).
std::vector<LineChange> readTrace(std::istream& in, std::string* error);

// The nominal lengths of one keying speed, in microseconds.
struct Speed {
  double unitMicros = 0;          // the unit in counts at the count rate (the reference)
  double dotMicros = 0;           // as keyed: floor(counts) + 1 counts each
  double dashMicros = 0;
  double elementGapMicros = 0;
  std::vector<double> letterGapMicros;  // every length a letter gap may have
  std::vector<double> wordGapMicros;
};

// The station program's default count rate: 98 counts in 6 ms.
inline constexpr double defaultCountRate = 98.0 / 0.006;

// The message speed (its unit truncated to whole counts before the calibration scales
// it; letter gap 1 + 1.7 units, or 1 + 1.5 after served input; word gap a letter gap and 3
// units more) and the identification speed (its unit not truncated; letter gap 3 units,
// word gap 6).
Speed messageSpeed(int lpm, double calibration = 10.5, double countRate = defaultCountRate);
Speed identificationSpeed(int lpm, double calibration = 10.5,
                          double countRate = defaultCountRate);

struct Options {
  std::optional<Speed> message;         // estimated from the shortest marks when not given
  std::optional<Speed> identification;  // without it every mark is of the message speed
  double toleranceUnits = 0.2;          // an element further off its nominal is reported
  // Transmit periods [start, end) in the trace's microseconds; when given, a stretch is the
  // marks inside one period. Otherwise a space longer than stretchGapMicros ends one.
  std::vector<std::pair<int64_t, int64_t>> periods;
  double stretchGapMicros = 0;  // 0: 2 s, or ten of the slowest word gaps when longer
  int comNumber = 0;            // the port to read; 0: the port that keys first
};

enum class SymbolKind { dot, dash, elementGap, letterGap, wordGap, speedChange };

// A classified mark or space, with its length in units of its speed.
struct Symbol {
  SymbolKind kind;
  bool identification;  // of the identification speed
  int64_t atMicros;
  double micros;
  double units;
};

struct OffNominal {
  int64_t atMicros;
  std::string what;  // "dot", "dash", "element gap", "letter gap", "word gap", "key down at end"
  double units;      // measured
  double nominalUnits;
};

struct Stretch {
  int64_t startMicros = 0;  // the first key-down (the opening pulse when there is one)
  int64_t endMicros = 0;    // the last key-up
  bool openingPulse = false;  // a first mark far shorter than a unit, not part of the text
  // The decoded text; " | " where the speed changes (identification to message), "*" for
  // a pattern outside the table.
  std::string text;
  std::vector<Symbol> symbols;
  std::vector<OffNominal> offNominal;
};

std::vector<Stretch> decode(const std::vector<LineChange>& changes, const Options& options);

// The character of a pattern of dots and dashes; 0 for none.
char characterOf(const std::string& pattern);

}  // namespace keying_decode
