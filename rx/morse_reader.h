// Reads the key-down and key-up stretches of a ping's coherent envelope at a given unit
// (the length of a dot), and the letters they spell with the station's own Morse table.
//
// The envelope is averaged over one unit (the filter matched to a dot). Whether the tone is
// there at all is judged over a window of tens of milliseconds from the baseband's own mean,
// and the ping is the one stretch of such windows around its strongest; where it stands,
// the key is down where the envelope passes half the local key-down level, a level that
// follows the ping as it decays (fitted as a mixture of key-up and key-down in the known
// noise, so a faded tail reads as faded). Stretches shorter than half a unit are noise and
// are folded into their neighbours.
#pragma once

#include <string>
#include <vector>

#include "rx/envelope.h"

namespace rx {

struct KeyRun {
  bool down = false;
  int start = 0;   // working samples
  int length = 0;
};

struct KeyReading {
  double unit = 0;             // working samples
  std::vector<KeyRun> runs;    // from the first key-down to the last key-up
  std::vector<float> level;    // per working sample: the local key-down amplitude, 0 where
                               // no tone stands above the noise
  double noiseSigma = 0;       // of the envelope averaged over a unit
  int glitches = 0;            // stretches folded away
};

KeyReading readKeying(const Baseband& baseband, const std::vector<float>& coherent, double unit);

// How badly the stretches fit the keying's timing at this unit: 0 when every key-down is a
// dot or a dash and every key-up an element, letter or word gap; about 1 when nothing fits.
double timingCost(const KeyReading& reading);

struct ReadLetter {
  char character = '?';
  bool unsure = false;
  bool wordBefore = false;
  int firstRun = 0;  // the runs of reading.runs it spans
  int lastRun = 0;
  float overNoise = 0;  // its key-down level over the envelope's noise
};

std::vector<ReadLetter> readLetters(const KeyReading& reading);

// The character of an element pattern (".-" -> 'A'), or 0 when the table has none.
char characterOf(const std::string& pattern);
// The nearest pattern of the table with as many elements (fewest elements differing).
char nearestCharacter(const std::string& pattern);

}  // namespace rx
