/*
 * Turns the line changes of one keying port into text and a list of badly timed elements. decode
 * pairs the changes into marks, takes the message speed from the options or estimates it from the
 * marks, cuts the marks into stretches and gives each stretch to a new StretchDecoder. Lengths are
 * divided by the unit of their speed to choose a class, then compared with that speed's nominal
 * length in microseconds. The two speed functions work those nominals out delay by delay.
 */
#include "tools/keying_decode/keying_decode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace keying_decode {
namespace {

// The Morse code of the station program, written out again here on purpose.
struct Code {
  char c;
  const char* pattern;
};
constexpr Code codes[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},
    {'9', "----."},  {'.', ".-.-.-"}, {',', "--..--"}, {'/', "-..-."},  {'?', "..--.."},
    {'-', "-...-"},
};

// A delay of n counts lasts floor(n) + 1 counts.
double keyedMicros(float counts, double countRate) {
  return (std::floor(double(counts)) + 1) / countRate * 1e6;
}

// Thresholds between the classes, in units: between a dot (1) and a dash (3); between an
// element gap (1) and a letter gap (2.5 .. 3); between a letter gap and a word gap (5.5 .. 6).
constexpr double dotDashLimit = 2;
constexpr double elementLetterLimit = 2;
constexpr double letterWordLimit = 4.3;
// A first mark shorter than this share of a unit is the period's opening pulse.
constexpr double openingPulseLimit = 0.5;

struct Mark {
  int64_t start;
  int64_t end;
  // Set by StretchDecoder::decode once the speeds are known; marksOf leaves it false.
  bool identification = false;
};

// Needs at least one candidate. On a tie the earlier one stays.
double nearest(const std::vector<double>& candidates, double value) {
  double best = candidates.front();
  for (double c : candidates)
    if (std::fabs(c - value) < std::fabs(best - value)) best = c;
  return best;
}

// The marks (key-down stretches) of one port; a trace that ends keyed gives a mark with
// end -1.
std::vector<Mark> marksOf(const std::vector<LineChange>& changes, int comNumber) {
  std::vector<Mark> marks;
  bool keyed = false;
  for (const LineChange& c : changes) {
    // When no port was asked for, the first change that raises a line fixes it for the rest of the
    // trace.
    if (comNumber == 0 && c.lines != 0) comNumber = c.comNumber;
    if (c.comNumber != comNumber) continue;
    bool nowKeyed = c.lines != 0;
    if (nowKeyed == keyed) continue;  // a write that changes nothing
    keyed = nowKeyed;
    // keyed starts false, so the first change of state opens a mark and back() has one to close.
    if (keyed)
      marks.push_back({c.micros, -1});
    else
      marks.back().end = c.micros;
  }
  return marks;
}

// The unit of marks of one speed: the median of the marks up to twice the shortest.
double estimateUnitMicros(const std::vector<double>& lengths) {
  // The shortest mark is taken to be a dot. Lengths 60, 61, 62 and 180 leave 60, 61 and 62 below
  // the limit of 120, and the median is 61.
  if (lengths.empty()) return 0;
  std::vector<double> sorted = lengths;
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> dots;
  for (double l : sorted)
    if (l < dotDashLimit * sorted.front()) dots.push_back(l);
  return dots[dots.size() / 2];
}

// Plain multiples of a measured unit, with no rounding to counts. The gap lists cover both the
// message's letter gaps (2.5, 2.7) and the identification's (3).
Speed estimatedSpeed(double unitMicros) {
  Speed s;
  s.unitMicros = s.dotMicros = s.elementGapMicros = unitMicros;
  s.dashMicros = 3 * unitMicros;
  s.letterGapMicros = {2.5 * unitMicros, 2.7 * unitMicros, 3 * unitMicros};
  s.wordGapMicros = {5.5 * unitMicros, 5.7 * unitMicros, 6 * unitMicros};
  return s;
}

// How far a length lies from a speed's dot or dash, as a ratio (for telling speeds apart).
double misfit(double micros, const Speed& s) {
  // The logarithm makes twice as long and half as long equally far off, which a plain difference
  // would not.
  return std::min(std::fabs(std::log(micros / s.dotMicros)),
                  std::fabs(std::log(micros / s.dashMicros)));
}

// Decodes one stretch. pattern_ gathers the dots and dashes of the current letter until endLetter
// turns them into a character. The options and the speed are held by reference and must outlive
// the object.
class StretchDecoder {
 public:
  StretchDecoder(const Options& o, const Speed& message) : options_(o), message_(message) {}

  // Needs at least one mark. The marks are taken by value because the opening pulse is erased and
  // the speed flags are set here.
  Stretch decode(std::vector<Mark> marks) {
    Stretch out;
    // Read before the pulse is erased, so the stretch starts at the pulse. The end is -1 when the
    // key is still down.
    out.startMicros = marks.front().start;
    out.endMicros = marks.back().end;
    if (marks.size() > 1 && length(marks.front()) < openingPulseLimit * message_.unitMicros) {
      out.openingPulse = true;
      marks.erase(marks.begin());
    }
    // All marks get their speed before the main loop, because space compares the marks on both
    // sides of a gap. A tie goes to the message speed.
    for (Mark& m : marks)
      m.identification = options_.identification && m.end >= 0 &&
                         misfit(length(m), *options_.identification) < misfit(length(m), message_);
    // The gap before a mark is handled first, so it can close the previous letter before this mark
    // adds to pattern_.
    for (size_t i = 0; i < marks.size(); ++i) {
      if (i > 0) space(out, marks[i - 1], marks[i]);
      mark(out, marks[i]);
    }
    // No gap follows the last mark, so its letter is closed here.
    endLetter(out);
    return out;
  }

 private:
  static double length(const Mark& m) { return double(m.end - m.start); }
  const Speed& speedOf(const Mark& m) const {
    return m.identification ? *options_.identification : message_;
  }

  void check(Stretch& out, int64_t at, const char* what, double micros, double nominal,
             const Speed& s) {
    // The tolerance scales with the speed: 0.2 units of 60000 microseconds allow 12000 either way.
    if (std::fabs(micros - nominal) > options_.toleranceUnits * s.unitMicros)
      out.offNominal.push_back({at, what, micros / s.unitMicros, nominal / s.unitMicros});
  }

  void mark(Stretch& out, const Mark& m) {
    const Speed& s = speedOf(m);
    // A mark without an end has no length to classify, so it is reported with zero units and adds
    // nothing to the letter.
    if (m.end < 0) {
      out.offNominal.push_back({m.start, "key down at end", 0, 0});
      return;
    }
    double micros = length(m);
    bool dash = micros >= dotDashLimit * s.unitMicros;
    out.symbols.push_back({dash ? SymbolKind::dash : SymbolKind::dot, m.identification, m.start,
                           micros, micros / s.unitMicros});
    check(out, m.start, dash ? "dash" : "dot", micros, dash ? s.dashMicros : s.dotMicros, s);
    pattern_ += dash ? '-' : '.';
  }

  void space(Stretch& out, const Mark& before, const Mark& after) {
    double micros = double(after.start - before.end);
    // A gap between two speeds has no single unit to measure it by: it ends the letter, is
    // recorded with 0 units and is not checked.
    if (before.identification != after.identification) {
      endLetter(out);
      out.text += " | ";
      out.symbols.push_back({SymbolKind::speedChange, after.identification, before.end, micros, 0});
      return;
    }
    const Speed& s = speedOf(before);
    double units = micros / s.unitMicros;
    // With a unit of 60000, a space of 150000 is 2.5 units, a letter gap, and one of 360000 is 6
    // units, a word gap.
    SymbolKind kind = units < elementLetterLimit ? SymbolKind::elementGap
                      : units < letterWordLimit  ? SymbolKind::letterGap
                                                 : SymbolKind::wordGap;
    out.symbols.push_back({kind, before.identification, before.end, micros, units});
    if (kind == SymbolKind::elementGap) {
      check(out, before.end, "element gap", micros, s.elementGapMicros, s);
      return;
    }
    // Must come before the blank is added below, or the blank would land in front of the word's
    // last letter.
    endLetter(out);
    if (kind == SymbolKind::letterGap) {
      check(out, before.end, "letter gap", micros, nearest(s.letterGapMicros, micros), s);
    } else {
      check(out, before.end, "word gap", micros, nearest(s.wordGapMicros, micros), s);
      out.text += ' ';
    }
  }

  void endLetter(Stretch& out) {
    // Makes a call with no letter open harmless, as after a final mark that never ended.
    if (pattern_.empty()) return;
    char c = characterOf(pattern_);
    out.text += c ? c : '*';
    pattern_.clear();
  }

  const Options& options_;
  const Speed& message_;
  std::string pattern_;
};

double slowestWordGap(const Options& o, const Speed& message) {
  // back() is the longest only while the gap lists are in rising order, as the speed functions
  // here build them.
  double longest = message.wordGapMicros.empty() ? 0 : message.wordGapMicros.back();
  if (o.identification && !o.identification->wordGapMicros.empty())
    longest = std::max(longest, o.identification->wordGapMicros.back());
  return longest;
}

// Which stretch each mark starts: a new period, a long space, or a clock that went back.
std::vector<std::vector<Mark>> splitIntoStretches(const std::vector<Mark>& marks,
                                                  const Options& o, double stretchGap) {
  auto periodOf = [&](int64_t t) -> int {
    for (size_t i = 0; i < o.periods.size(); ++i)
      if (t >= o.periods[i].first && t < o.periods[i].second) return int(i);
    // Neighbouring marks outside every period share -1 and so form a stretch of their own.
    return -1;
  };
  std::vector<std::vector<Mark>> stretches;
  for (size_t i = 0; i < marks.size(); ++i) {
    bool starts = i == 0;
    if (!starts) {
      const Mark& before = marks[i - 1];
      int64_t gap = marks[i].start - before.end;
      // With periods given, the gap is ignored and a mark belongs to the period of its key-down,
      // even if it runs past the end.
      starts = o.periods.empty() ? (gap < 0 || double(gap) > stretchGap)
                                 : periodOf(marks[i].start) != periodOf(before.start);
    }
    if (starts) stretches.emplace_back();
    stretches.back().push_back(marks[i]);
  }
  return stretches;
}

}  // namespace

char characterOf(const std::string& pattern) {
  for (const Code& code : codes)
    if (pattern == code.pattern) return code.c;
  return 0;
}

std::vector<LineChange> readTrace(std::istream& in, std::string* error) {
  std::vector<LineChange> changes;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines are counted too, so the number in an error is the line's place in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    long long micros = 0;
    int com = 0, dtr = 0, rts = 0;
    char tail = 0;
    // Exactly four fields must match; a fifth means that something follows the RTS digit, even a
    // blank, and the line is refused.
    if (std::sscanf(line.c_str(), "%lld COM%d DTR=%1d RTS=%1d%c", &micros, &com, &dtr, &rts,
                    &tail) != 4 ||
        dtr > 1 || rts > 1 || dtr < 0 || rts < 0) {
      if (error) *error = "line " + std::to_string(number) + " is not a trace line: " + line;
      return {};
    }
    changes.push_back({int64_t(micros), com, uint8_t(dtr | rts << 1)});
  }
  return changes;
}

Speed messageSpeed(int lpm, double calibration, double countRate) {
  // In the program's own single precision, so that a count's truncation falls the same way.
  float calScale = float(calibration) / 10.5f;
  // The division is between integers, so lpm must not be 0. At 400 lpm and calibration 10.5,
  // 243.75 becomes 243 counts; a dot then lasts 244 counts and a dash 730.
  float unit = float(97500 / lpm) * calScale;
  Speed s;
  s.unitMicros = double(unit) / countRate * 1e6;
  s.dotMicros = s.elementGapMicros = keyedMicros(unit, countRate);
  s.dashMicros = keyedMicros(3 * unit, countRate);
  // A letter gap is two delays in a row, each rounded on its own. With a unit of 243 they are 244
  // + 365 = 609 counts, or 244 + 414 = 658.
  for (float factor : {1.5f, 1.7f})
    s.letterGapMicros.push_back(s.elementGapMicros + keyedMicros(unit * factor, countRate));
  for (double letterGap : s.letterGapMicros)
    s.wordGapMicros.push_back(letterGap + keyedMicros(3 * unit, countRate));
  return s;
}

Speed identificationSpeed(int lpm, double calibration, double countRate) {
  float calScale = float(calibration) / 10.5f;
  // Here the division is in floating point: 400 lpm gives 243.6 counts, so a dash lasts 731
  // counts, not 730.
  float unit = calScale / float(lpm) * 97440;
  Speed s;
  s.unitMicros = double(unit) / countRate * 1e6;
  s.dotMicros = s.elementGapMicros = keyedMicros(unit, countRate);
  s.dashMicros = keyedMicros(3 * unit, countRate);
  s.letterGapMicros = {s.elementGapMicros + keyedMicros(2 * unit, countRate)};
  s.wordGapMicros = {s.letterGapMicros[0] + keyedMicros(3 * unit, countRate)};
  return s;
}

std::vector<Stretch> decode(const std::vector<LineChange>& changes, const Options& options) {
  std::vector<Mark> marks = marksOf(changes, options.comNumber);
  if (marks.empty()) return {};
  Speed message;
  if (options.message) {
    message = *options.message;
  } else {
    // The message unit from the marks that are not of the identification, the opening
    // pulses (far shorter than any element) left out.
    std::vector<double> lengths;
    for (const Mark& m : marks) {
      if (m.end < 0) continue;
      double l = double(m.end - m.start);
      // A misfit under 0.2 means within a factor of about 1.22 of the identification's dot or
      // dash.
      if (options.identification && misfit(l, *options.identification) < 0.2) continue;
      lengths.push_back(l);
    }
    std::sort(lengths.begin(), lengths.end());
    // A fifth of the median length: with a median of 60000, marks of 12000 or less are left out as
    // pulses.
    double pulseBound = lengths.empty() ? 0 : lengths[lengths.size() / 2] / 5;
    std::vector<double> elements;
    for (double l : lengths)
      if (l > pulseBound || lengths.size() == 1) elements.push_back(l);
    message = estimatedSpeed(estimateUnitMicros(elements));
  }
  // Ten word gaps exceed the 2 s floor only when the slowest is longer than 200 ms.
  double stretchGap = options.stretchGapMicros > 0
                          ? options.stretchGapMicros
                          : std::max(2e6, 10 * slowestWordGap(options, message));
  std::vector<Stretch> out;
  for (const std::vector<Mark>& stretch : splitIntoStretches(marks, options, stretchGap))
    out.push_back(StretchDecoder(options, message).decode(stretch));
  return out;
}

}  // namespace keying_decode
