#include "rx/morse_reader.h"

#include <algorithm>
#include <cmath>


namespace rx {
namespace {

// The tone counts as present where the baseband's mean over the window stands this far
// over what noise alone gives (its power, a chi-square of two degrees: e^-5 by chance).
// The finder has already found a ping here: this only tells where it has faded, so it must
// not cut a weak ping's readable part. A window of tens of milliseconds gathers enough of
// the tone at 6000 letters per minute at 0 dB, and a ping's level changes little over it.
constexpr double presenceOverNoise = 8;
constexpr double presenceWindowUnits = 8;   // each side
constexpr double presenceWindowSeconds = 0.02;
constexpr double glitchUnits = 0.45;
constexpr double readableOverNoise = 2.0;
// A ping is one stretch of tone: the blocks where it stands are those joined to its
// strongest one, over dips of up to this long (a flutter, a short fade); a block over the
// mark farther out is the noise's chance.
constexpr double longestDipSeconds = 0.05;

struct Block {
  int centre = 0;
  bool present = false;
  float level = 0;
};

// Through the filter matched to a dot, a dot is a triangle and a dash a trapezoid: the
// samples over half their height average this share of the tone's amplitude (dots and
// dashes mixed as in text).
constexpr float meanOverHalfShare = 0.875f;
// Of the samples of keyed text, somewhat fewer are key-down than key-up.
constexpr double keyDownPriorOdds = -0.3;

// The key-down level in a window: the samples are a mixture of key-up (0) and key-down
// (the level) in noise of a known spread (the samples, averaged over a unit, are taken a
// quarter unit apart: closer ones tell little more); the level is the posterior-weighted mean of the
// samples (a few rounds of expectation-maximisation from the window's peak), made the
// tone's amplitude by the share above. A plain mean of the samples over half the level
// counts the noise peaks of the key-ups as key-downs and makes a faded ping, or noise
// alone, look as strong as the noise: the tail of a ping would then read as letters.
float keyDownLevel(const std::vector<float>& y, int lo, int hi, double sigma, int stride) {
  float peak = 0;
  for (int i = lo; i <= hi; ++i) peak = std::max(peak, y[static_cast<size_t>(i)]);
  double level = peak;
  const double variance = std::max(1e-20, sigma * sigma);
  for (int round = 0; round < 4; ++round) {
    double sum = 0;
    double weight = 0;
    const double a = level * meanOverHalfShare;
    for (int i = lo; i <= hi; i += stride) {
      double v = y[static_cast<size_t>(i)];
      float odds = static_cast<float>(std::clamp((a * v - a * a / 2) / variance + keyDownPriorOdds, -30.0, 30.0));
      double p = 1 / (1 + std::exp(-odds));
      sum += p * v;
      weight += p;
    }
    if (weight <= 0) break;
    level = sum / weight / meanOverHalfShare;
  }
  return static_cast<float>(std::max(0.0, level));
}

// The window's samples, averaged over a unit, are taken a quarter unit apart, and no more
// than about this many of them: a window of tens of milliseconds at a short unit holds
// hundreds, which tell the level no better than the fewer (neighbours of a unit's average
// are nearly the same) and cost the most of the whole reading.
constexpr int samplesOfAWindow = 64;

int strideOf(int unitLength, int windowLength) {
  return std::max({1, unitLength / 4, windowLength / samplesOfAWindow});
}

std::vector<KeyRun> runsOf(const std::vector<char>& down) {
  std::vector<KeyRun> runs;
  for (size_t i = 0; i < down.size(); ++i) {
    bool state = down[i] != 0;
    if (runs.empty() || runs.back().down != state)
      runs.push_back({state, static_cast<int>(i), 0});
    ++runs.back().length;
  }
  return runs;
}

// Folds stretches shorter than the limit into their neighbours, shortest first in effect
// (a few passes).
void foldGlitches(std::vector<KeyRun>& runs, int shortest) {
  for (int pass = 0; pass < 6; ++pass) {
    bool changed = false;
    std::vector<KeyRun> out;
    for (size_t i = 0; i < runs.size(); ++i) {
      KeyRun run = runs[i];
      bool interior = i > 0 && i + 1 < runs.size();
      if (interior && run.length < shortest) {
        run.down = !run.down;
        changed = true;
      }
      if (!out.empty() && out.back().down == run.down) out.back().length += run.length;
      else out.push_back(run);
    }
    runs.swap(out);
    if (!changed) break;
  }
}

void keepTheStrongestStretch(std::vector<Block>& blocks, int longestDip) {
  int strongest = -1;
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].present && (strongest < 0 || blocks[i].level > blocks[static_cast<size_t>(strongest)].level))
      strongest = static_cast<int>(i);
  if (strongest < 0) return;
  auto reach = [&](int direction) {
    int last = strongest;
    for (int i = strongest + direction; i >= 0 && i < static_cast<int>(blocks.size()); i += direction) {
      if (std::abs(i - last) > longestDip) break;
      if (blocks[static_cast<size_t>(i)].present) last = i;
    }
    return last;
  };
  const int from = reach(-1);
  const int to = reach(1);
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i)
    if (i < from || i > to) blocks[static_cast<size_t>(i)].present = false;
}

}  // namespace

KeyReading readKeying(const Baseband& baseband, const std::vector<float>& coherent, double unit) {
  KeyReading reading;
  reading.unit = unit;
  const int n = static_cast<int>(coherent.size());
  if (n == 0 || unit <= 0) return reading;
  const int length = std::max(1, static_cast<int>(std::lround(unit)));
  std::vector<float> y = movingAverage(coherent, length);
  reading.noiseSigma = std::sqrt(baseband.noisePerSample / length);

  // Blocks every unit or two, each judged over its window.
  const int step = std::max(1, static_cast<int>(std::lround(1.5 * unit)));
  const int half = std::max(static_cast<int>(presenceWindowUnits * unit),
                            static_cast<int>(presenceWindowSeconds * baseband.rate));
  std::vector<std::complex<double>> prefix(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i)
    prefix[static_cast<size_t>(i) + 1] = prefix[static_cast<size_t>(i)] +
        std::complex<double>(baseband.z[static_cast<size_t>(i)]);
  std::vector<Block> blocks;
  for (int centre = step / 2; centre < n; centre += step) {
    int lo = std::max(0, centre - half);
    int hi = std::min(n - 1, centre + half);
    double count = hi - lo + 1;
    std::complex<double> mean = (prefix[static_cast<size_t>(hi) + 1] - prefix[static_cast<size_t>(lo)]) / count;
    double noiseOfMean = 2 * baseband.noisePerSample / count;
    Block block;
    block.centre = centre;
    block.present = std::norm(mean) >= presenceOverNoise * noiseOfMean;
    if (block.present) block.level = keyDownLevel(y, lo, hi, reading.noiseSigma, strideOf(length, hi - lo));
    // A key-down level within a few spreads of the noise of a unit's average is what noise
    // alone makes of a window: nothing can be read there.
    if (block.level < readableOverNoise * reading.noiseSigma) block.present = false;
    blocks.push_back(block);
  }

  keepTheStrongestStretch(blocks, std::max(1, static_cast<int>(longestDipSeconds * baseband.rate / step)));

  // The decision level per sample: half the key-down level, between block centres
  // linearly; where the tone is absent the key is up.
  reading.level.assign(static_cast<size_t>(n), 0.0f);
  std::vector<char> down(static_cast<size_t>(n), 0);
  size_t b = 0;
  for (int i = 0; i < n; ++i) {
    while (b + 1 < blocks.size() && blocks[b + 1].centre <= i) ++b;
    const Block& a = blocks[b];
    const Block& c = b + 1 < blocks.size() ? blocks[b + 1] : blocks[b];
    float level;
    if (!a.present && !c.present) level = 0;
    else if (!a.present) level = (i - a.centre) * 2 > (c.centre - a.centre) ? c.level : 0;
    else if (!c.present || c.centre == a.centre) level = (c.centre - i) * 2 > (c.centre - a.centre) || c.centre == a.centre ? a.level : 0;
    else level = a.level + (c.level - a.level) * static_cast<float>(i - a.centre) / static_cast<float>(c.centre - a.centre);
    reading.level[static_cast<size_t>(i)] = level;
    down[static_cast<size_t>(i)] = level > 0 && y[static_cast<size_t>(i)] > level / 2;
  }

  std::vector<KeyRun> runs = runsOf(down);
  foldGlitches(runs, std::max(1, static_cast<int>(std::lround(glitchUnits * unit))));
  while (!runs.empty() && !runs.front().down) runs.erase(runs.begin());
  while (!runs.empty() && !runs.back().down) runs.pop_back();
  reading.runs = std::move(runs);
  return reading;
}

}  // namespace rx
