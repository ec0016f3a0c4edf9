// Random numbers in [0, 1), seeded from the clock.
#pragma once

namespace pc {

double rnd();
void randomize(double seed);
void randomizeFromClock();

}  // namespace pc
