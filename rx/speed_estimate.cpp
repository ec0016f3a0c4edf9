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

// The unit the stretches read at this unit say: dots, dashes and element gaps together.
double refinedUnit(const KeyReading& reading) {
  double samples = 0;
  double units = 0;
  for (size_t i = 0; i < reading.runs.size(); ++i) {
    const KeyRun& run = reading.runs[i];
    double u = run.length / reading.unit;
    if (run.down && u < 1.6) { samples += run.length; units += 1; }
    else if (run.down && u > 2.4 && u < 3.8) { samples += run.length; units += 3; }
    else if (!run.down && u > 0.6 && u < 1.5) { samples += run.length; units += 1; }
  }
  return units >= 3 ? samples / units : reading.unit;
}

}  // namespace

double estimateUnit(const Baseband& baseband, const std::vector<float>& coherent,
                    const std::vector<double>& hintUnits) {
  Baseband base;
  std::vector<float> timed;
  strongestStretch(baseband, coherent, base, timed);
  double bestCost = 1e9;
  double best = 0;
  for (double unit = fastestUnitSeconds * base.rate; unit <= slowestUnitSeconds * base.rate;
       unit *= gridRatio) {
    KeyReading reading = readKeying(base, timed, unit);
    if (reading.runs.size() < fewestRuns) continue;
    double cost = timingCost(reading);
    for (double hint : hintUnits)
      if (hint > 0 && std::abs(std::log(unit / hint)) < hintReach) cost -= hintBonus;
    if (cost < bestCost) {
      bestCost = cost;
      best = unit;
    }
  }
  if (best == 0) return 0;
  double refined = refinedUnit(readKeying(base, timed, best));
  return refinedUnit(readKeying(base, timed, refined));
}

}  // namespace rx
