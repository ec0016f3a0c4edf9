#include "frame/builtin_tables.h"

#include "frame/globals.h"
#include "frame/morse_patterns.h"

namespace {

// One record per major shower: name, solar longitude of the peak (equinox 1950), duration,
// accuracy (CP437 241 is the plus-minus sign), month and day the peak search starts from,
// visual rate, entry velocity in km/s. "Quatrantids" is spelled so on purpose.
const MajorShower majorShowerData[12] = {
    {"Quatrantids", 279.72, "10 hours", "\xF1" "3 hours", 1, 2, "110", 41.5},
    {"April Lyrids", 30.59, "2 days", "\xF1" "3 hours", 4, 20, "5-10+", 47.6},
    {"Eta Aquarids", 41.46, "4 days", "\xF1" "3 hours", 5, 3, "50", 65.5},
    {"Arietids", 73.95, "8 days", "\xF1" "12 hours", 6, 6, "60", 37.0},
    {"June Lyrids", 82.9, "2 days", "\xF1" "3 hours", 6, 14, "10", 31.0},
    {"Delta Aquarids S", 123.45, "2 days", "\xF1" "12 hours", 7, 26, "20", 41.4},
    {"Perseids", 137.06, "4 days", "\xF1" "3 hours", 8, 11, "95-400", 59.4},
    {"Orionids", 206.23, "2 days", "\xF1" "3 hours", 10, 21, "30", 66.4},
    {"Taurids", 228.5, "20 days", "\xF1" "12 hours", 11, 12, "8", 29.2},
    {"Leonids", 232.78, "3 hours", "\xF1" "3 hours", 11, 17, "5-10+", 70.7},
    {"Geminids", 259.4, "3 days", "\xF1" "3 hours", 12, 12, "110", 34.4},
    {"Ursids", 268.75, "12 hours", "\xF1" "3 hours", 12, 22, "5-10+", 34.0},
};

}  // namespace

void loadBuiltinTables() {
  g.majorShowers = {};
  for (int i = 1; i <= 12; ++i) g.majorShowers[i] = majorShowerData[i - 1];
  g.halfHourTable = {};
  for (int i = 0; i <= 40; ++i) {
    g.morseTable[i] = morse_data::patterns[i];
    g.morseChars[i] = morse_data::characters[i];
  }
}
