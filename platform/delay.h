// Delays in counts. All Morse and pause lengths of the program are counts; one count is
// a fixed time set by the count-rate setting (settings.h). A delay of n counts lasts
// floor(n) + 1 counts for n >= 0, and nothing for n < 0, as the old busy loop did.
//
// Delays chain on deadlines: each delay ends at the previous delay's deadline plus its own
// length, so no error accumulates; after a pause of the chain (the program did other work
// for longer than a few milliseconds) the chain starts again from now. A delay polls the
// key traps in small slices and spins only the last stretch before its deadline.
#pragma once

#include <cstdint>

namespace pc {

void delayCounts(double counts);
double countsToMicros(double counts);

// Counts per second; the default makes a calibration of 10.5 give the nominal Morse speed
// (1000 letters per minute: a unit of 97 counts lasts 6 ms).
inline constexpr double defaultCountRate = 98.0 / 0.006;
void setCountRate(double countsPerSecond);
double countRate();

// An idle wait in real seconds, with poll points (farewell frames, a message to read).
void sleepSeconds(double seconds);

// Waits until the program's clock (clock.h) reaches a deadline, polling on the way.
void waitUntilMicros(int64_t deadline);

}  // namespace pc
