// The keying speed of a ping, from its own elements: the unit (the length of a dot) at
// which the key-down and key-up stretches fit the keying's timing best, tried over the
// whole range of speeds (500 to 12000 letters per minute), then refined from the dots,
// dashes and element gaps read at it. The sked's speeds are a hint: a speed near one of
// them wins a close contest, never a clear one.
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
