#include "rx/speed_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "rx/morse_reader.h"

namespace rx {
namespace {

constexpr double slowestUnitSeconds = 0.012;  // 500 letters per minute
constexpr double fastestUnitSeconds = 0.0005; // 12000
// The stretches are read through filters a step of this ratio apart; each filter's
// stretches are timed at units within half a step either side, on a fine grid.
constexpr double filterRatio = 1.25;
constexpr double fineRatio = 1.005;
// Longer pings are timed on their strongest stretch only.
constexpr double timedSeconds = 1.5;
constexpr double hintReach = 0.08;  // relative
constexpr double hintBonus = 1.5;   // about one well-fitting stretch
constexpr size_t fewestRuns = 5;

// How a stretch of x units fits the keying. The edges of a stretch read through a filter
// matched to a unit jitter by a fraction of a unit whatever its length, so every length
// has the same spread around its place. Unnormalised Gaussians (1 at their centre) on a
// common floor: the fit is a log-likelihood in the stretch's own units, the same scale for
// every unit tried, so a short unit gains nothing from its narrower stretches.
constexpr double spread = 0.2;
constexpr double floorFit = -4.5;
// A fitting stretch earns this much and one that fits nothing costs the rest: the unit
// that explains most stretches well wins, not the one that keeps a few and folds the rest.
constexpr double fitReward = 2.0;
// A rest longer than a word space: a fade inside the ping, not keying. It tells nothing
// of the unit but may not be free either, or a unit three times too short would turn
// every letter gap into one.
constexpr double longRestUnits = 7.5;
constexpr double longRestFit = -2.0;

struct Place {
  double units;
  double weight;
  double spread;
};
// A key-down is a dot or a dash; a key-up an element gap, a letter gap (2.5 or 2.7) or a
// word gap (5.5 or 5.7).
constexpr std::array<Place, 2> keyDownPlaces{{{1, 0.5, spread}, {3, 0.5, spread}}};
constexpr std::array<Place, 3> keyUpPlaces{{{1, 0.5, spread}, {2.6, 0.3, 0.22}, {5.6, 0.2, 0.22}}};

template <size_t N>
double fitOf(double x, const std::array<Place, N>& places) {
  double sum = 0;
  for (const Place& p : places) {
    double miss = (x - p.units) / p.spread;
    sum += p.weight * std::exp(-0.5 * miss * miss);
  }
  return std::max(floorFit, std::log(std::max(1e-30, sum / 0.5)));
}

double runFit(const KeyRun& run, double unit) {
  double x = run.length / unit;
  if (run.down) return fitOf(x, keyDownPlaces);
  if (x > longRestUnits) return longRestFit;
  return fitOf(x, keyUpPlaces);
}

// A stretch read where the ping has faded tells little: noise moves its edges by units.
// Its weight grows from 0 where half the key-down level stands at the spread of the noise
// averaged over a reference time to 1 where it stands three spreads over it. The reference
// is the same for every filter: measured against each filter's own noise, a long filter
// would weigh its stretches more and win for that alone.
constexpr double weightReferenceSeconds = 0.002;

double weightOf(const KeyReading& reading, const KeyRun& run, double referenceSigma) {
  if (referenceSigma <= 0) return 1;
  float level = reading.level[static_cast<size_t>(run.start + run.length / 2)];
  double margin = level / 2 / referenceSigma;
  return std::clamp((margin - 1) / 2, 0.0, 1.0);
}

struct TimedRun {
  KeyRun run;
  double weight;
};

// The stretches the timing is read from: all but the first key-down (the rise of a ping
// cuts into it) and the last (the fade may shorten it), and none where the ping has faded.
std::vector<TimedRun> timedRuns(const KeyReading& reading, double referenceSigma) {
  std::vector<TimedRun> runs;
  for (size_t i = 1; i + 1 < reading.runs.size(); ++i) {
    double weight = weightOf(reading, reading.runs[i], referenceSigma);
    if (weight > 0) runs.push_back({reading.runs[i], weight});
  }
  return runs;
}

double totalFit(const std::vector<TimedRun>& runs, double unit) {
  double total = 0;
  for (const TimedRun& r : runs) total += r.weight * (fitReward + runFit(r.run, unit));
  return total;
}

// The unit made exact from the stretches that sit at a place: each stretch is k units long,
// give or take the threshold's bias (a threshold a little high shortens every key-down
// and lengthens every key-up by the same amount). A least-squares fit of the unit and that
// bias. Letter and word gaps are left out: their length differs by 0.2 units with the
// operator's input.
double refinedUnit(const std::vector<TimedRun>& timed, double unit) {
  double sKK = 0, sKS = 0, sSS = 0, sDK = 0, sDS = 0;
  int used = 0;
  for (const TimedRun& t : timed) {
    const KeyRun& run = t.run;
    if (t.weight < 0.5) continue;
    double x = run.length / unit;
    double k = 0;
    if (run.down) k = std::abs(x - 1) < 0.4 ? 1 : std::abs(x - 3) < 0.6 ? 3 : 0;
    else k = std::abs(x - 1) < 0.4 ? 1 : 0;
    if (k == 0) continue;
    double s = run.down ? -1 : 1;
    sKK += k * k;
    sKS += k * s;
    sSS += s * s;
    sDK += run.length * k;
    sDS += run.length * s;
    ++used;
  }
  if (used < 4) return unit;
  double det = sKK * sSS - sKS * sKS;
  if (std::abs(det) < 1e-9) return sKK > 0 ? sDK / sKK : unit;
  double refined = (sDK * sSS - sDS * sKS) / det;
  // A refinement that moves far is a fit gone astray: keep the grid's unit.
  return std::abs(std::log(refined / unit)) < 0.08 ? refined : unit;
}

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
  const double halfStep = std::sqrt(filterRatio);
  const double referenceSigma =
      std::sqrt(base.noisePerSample / std::max(1.0, weightReferenceSeconds * base.rate));
  double bestFit = -1e9;
  double best = 0;
  std::vector<TimedRun> bestRuns;
  for (double filter = fastestUnitSeconds * base.rate; filter <= slowestUnitSeconds * base.rate * halfStep;
       filter *= filterRatio) {
    KeyReading reading = readKeying(base, timed, filter);
    std::vector<TimedRun> runs = timedRuns(reading, referenceSigma);
    if (runs.size() < fewestRuns) continue;
    for (double unit = filter / halfStep; unit <= filter * halfStep; unit *= fineRatio) {
      double fit = totalFit(runs, unit) + (hinted(unit) ? hintBonus : 0);
      if (fit > bestFit) {
        bestFit = fit;
        best = unit;
        bestRuns = runs;
      }
    }
  }
  if (best == 0 || bestFit <= 0) return 0;
  return refinedUnit(bestRuns, best);
}

}  // namespace rx
