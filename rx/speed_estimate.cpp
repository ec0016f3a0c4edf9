#include "rx/speed_estimate.h"

#include <algorithm>
#include <cmath>

#include "rx/morse_reader.h"

namespace rx {
namespace {

constexpr double slowestUnitSeconds = 0.012;  // 500 letters per minute
constexpr double fastestUnitSeconds = 0.0005; // 12000
constexpr double gridRatio = 1.04;
// Longer pings are timed on their strongest stretch only.
constexpr double timedSeconds = 1.5;
constexpr double hintBonus = 0.04;
constexpr double hintReach = 0.08;  // relative
constexpr size_t fewestRuns = 5;
constexpr double liftWeight = 0.15;

// The stretch of the ping around its strongest part.
void strongestStretch(const Baseband& baseband, const std::vector<float>& coherent,
                      Baseband& outBase, std::vector<float>& outCoherent) {
  const size_t longest = static_cast<size_t>(timedSeconds * baseband.rate);
  if (coherent.size() <= longest) {
    outBase = baseband;
    outCoherent = coherent;
    return;
  }
  std::vector<float> smooth = movingAverage(coherent, static_cast<int>(0.05 * baseband.rate));
  size_t peak = static_cast<size_t>(std::max_element(smooth.begin(), smooth.end()) - smooth.begin());
  size_t from = peak > longest / 4 ? peak - longest / 4 : 0;
  from = std::min(from, coherent.size() - longest);
  outBase = baseband;
  outBase.z.assign(baseband.z.begin() + static_cast<std::ptrdiff_t>(from),
                   baseband.z.begin() + static_cast<std::ptrdiff_t>(from + longest));
  outCoherent.assign(coherent.begin() + static_cast<std::ptrdiff_t>(from),
                     coherent.begin() + static_cast<std::ptrdiff_t>(from + longest));
}

}  // namespace

double estimateUnit(const Baseband& baseband, const std::vector<float>& coherent,
                    const std::vector<double>& hintUnits) {
  Baseband base;
  std::vector<float> timed;
  strongestStretch(baseband, coherent, base, timed);
  auto hinted = [&](double unit) {
    for (double hint : hintUnits)
      if (hint > 0 && std::abs(std::log(unit / hint)) < hintReach) return true;
    return false;
  };
  // First the stretches: the unit at which their lengths fit the timing best.
  double bestCost = 1e9;
  double first = 0;
  for (double unit = fastestUnitSeconds * base.rate; unit <= slowestUnitSeconds * base.rate;
       unit *= gridRatio) {
    KeyReading reading = readKeying(base, timed, unit);
    if (reading.runs.size() < fewestRuns) continue;
    // A filter matched to the true unit lifts the key-downs furthest over the noise: a
    // shorter one lets the noise make short stretches that fit the timing by chance.
    float peak = *std::max_element(reading.level.begin(), reading.level.end());
    double lift = reading.noiseSigma > 0 ? std::log(std::max(1.0, peak / reading.noiseSigma)) : 0;
    double cost = timingCost(reading) - liftWeight * lift - (hinted(unit) ? hintBonus : 0);
    if (cost < bestCost) {
      bestCost = cost;
      first = unit;
    }
  }
  if (first == 0) return 0;
  return first;
}

}  // namespace rx
