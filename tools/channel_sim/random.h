// The simulator's random numbers: one generator per simulation, seeded, with its own
// uniform and normal draws, so a seed gives the same sound whatever the standard library.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace channel_sim {

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  // Uniform in [0, 1).
  double uniform() { return double(engine_() >> 11) * 0x1.0p-53; }
  double uniform(double low, double high) { return low + (high - low) * uniform(); }
  // Standard normal (Box-Muller, both values used).
  double normal() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    double u = 1.0 - uniform();  // (0, 1]
    double v = uniform();
    double r = std::sqrt(-2.0 * std::log(u));
    spare_ = r * std::sin(2 * M_PI * v);
    haveSpare_ = true;
    return r * std::cos(2 * M_PI * v);
  }
  // The wait to the next event of a Poisson process of the rate (per unit of time).
  double exponential(double rate) { return -std::log(1.0 - uniform()) / rate; }

 private:
  std::mt19937_64 engine_;
  double spare_ = 0;
  bool haveSpare_ = false;
};

}  // namespace channel_sim
