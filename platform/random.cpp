/*
 * One generator serves the whole program; its constant start seed makes draws repeat from run to
 * run until a reseed.
 */
#include "platform/random.h"

#include <random>

#include "platform/clock.h"

namespace pc {

namespace {
std::mt19937 generator{327680};
std::uniform_real_distribution<double> unit{0.0, 1.0};
}  // namespace

double rnd() { return unit(generator); }

void randomize(double seed) { generator.seed(std::mt19937::result_type(int64_t(seed * 1000))); }

void randomizeFromClock() { randomize(timer()); }

}  // namespace pc
