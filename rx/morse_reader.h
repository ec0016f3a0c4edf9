// Reads the key-down and key-up stretches of a ping's coherent envelope at a given unit
// (the length of a dot); the letters are read from them by the letter chain (letter_search.h).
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
};

KeyReading readKeying(const Baseband& baseband, const std::vector<float>& coherent, double unit);

}  // namespace rx
