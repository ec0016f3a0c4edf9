// The keying speed of a ping, from its own elements: its key-down and key-up stretches are
// read through filters a quarter apart in length (500 to 12000 letters per minute), and
// each filter's stretches are timed on a fine grid of units near it. A unit earns for every
// stretch that sits at a place of the keying's timing (dot or dash; element, letter or
// word gap) and pays for every one that fits none, on the stretch's own scale in units, so
// half or double the unit (whose stretches land between the places) loses. Stretches where
// the ping has faded weigh less. The unit is then made exact by a least-squares fit of the
// dots, dashes and element gaps. The sked's speeds are a hint: a speed near one of them
// wins a close contest, never a clear one.
#pragma once

#include <vector>

#include "rx/envelope.h"

namespace rx {

// The unit in working samples, 0 when no speed fits at all. hintUnits in working samples.
double estimateUnit(const Baseband& baseband, const std::vector<float>& coherent,
                    const std::vector<double>& hintUnits);

inline double lettersPerMinuteOfUnit(double unitSeconds) { return 6.0 / unitSeconds; }
inline double unitSecondsOfLettersPerMinute(double lpm) { return 6.0 / lpm; }

}  // namespace rx
