#include "rx/ping_measure.h"

#include <algorithm>
#include <cmath>

#include "rx/envelope.h"
#include "rx/letter_search.h"
#include "rx/morse_reader.h"
#include "rx/speed_estimate.h"

namespace rx {
namespace {

constexpr double referenceSeconds = 0.01;
constexpr double noiseBandHz = 2500;
constexpr size_t fewestKeyDowns = 4;
// Letters read after the ping has faded 6 dB are left out: the tail's letters are mostly
// guesses, and a guess is worse than nothing.
constexpr double levelAverageSeconds = 0.03;
// A letter is marked unsure when it beat its best rival by less than this share of a dot's
// evidence, or when its key-down level stands less than this far over the noise.
constexpr float unsureMargin = 0.6f;
constexpr float unsureOverNoise = 3.0f;
constexpr float doubtfulMargin = 0.4f;
constexpr size_t doubtfulRunEnds = 3;
constexpr double unitSteps[] = {-0.04, -0.03, -0.02, -0.01, 0.01, 0.02, 0.03, 0.04};
constexpr double triedSeconds = 0.8;
// Underdense pings fade smoothly; a burst that long whose level wanders this far (dB) from
// a straight decay, or whose peak comes late, is overdense.
constexpr double overdenseFromSeconds = 0.45;
constexpr double flutterDb = 2.5;
constexpr double latePeakShare = 0.3;

struct Timeline {
  double regionStartSeconds;
  double offset;
  double rate;
  double at(double workSample) const { return regionStartSeconds + offset + workSample / rate; }
};

PingKind kindOf(const KeyReading& reading, double rate, int first, int last, int peakAt) {
  if ((last - first) / rate < overdenseFromSeconds) return PingKind::underdense;
  if (peakAt - first > latePeakShare * (last - first)) return PingKind::overdense;
  // A straight line through the level in dB after the peak, every 10 ms.
  const int step = std::max(1, static_cast<int>(0.01 * rate));
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  std::vector<std::pair<double, double>> points;
  for (int i = peakAt; i < last; i += step) {
    float level = reading.level[static_cast<size_t>(i)];
    if (level <= 0) continue;
    double x = (i - peakAt) / rate;
    double y = 20 * std::log10(level);
    points.push_back({x, y});
    n += 1; sx += x; sy += y; sxx += x * x; sxy += x * y;
  }
  if (n < 5) return PingKind::underdense;
  double slope = (n * sxy - sx * sy) / std::max(1e-12, n * sxx - sx * sx);
  double offset = (sy - slope * sx) / n;
  double square = 0;
  for (auto [x, y] : points) square += (y - offset - slope * x) * (y - offset - slope * x);
  return std::sqrt(square / n) > flutterDb ? PingKind::overdense : PingKind::underdense;
}

}  // namespace

std::optional<Ping> measurePing(const DetectedRegion& region, const FinderSettings& settings) {
  Baseband baseband = mixDown(region);
  if (baseband.z.empty()) return std::nullopt;
  std::vector<float> coherent =
      coherentEnvelope(baseband, static_cast<int>(std::lround(referenceSeconds * baseband.rate)));
  std::vector<double> hints;
  for (double lpm : settings.speedHints)
    if (lpm > 0) hints.push_back(unitSecondsOfLettersPerMinute(lpm) * baseband.rate);
  double unit = estimateUnit(baseband, coherent, hints);
  if (unit <= 0) return std::nullopt;
  KeyReading reading = readKeying(baseband, coherent, unit);
  size_t keyDowns = 0;
  for (const KeyRun& run : reading.runs) keyDowns += run.down;
  if (keyDowns < fewestKeyDowns) return std::nullopt;

  const Timeline time{static_cast<double>(region.firstSample) / region.sampleRate,
                      baseband.firstOffset, baseband.rate};
  Ping ping;
  const int first = reading.runs.front().start;
  const int last = reading.runs.back().start + reading.runs.back().length;
  int peakAt = first;
  for (int i = first; i < last; ++i)
    if (reading.level[static_cast<size_t>(i)] > reading.level[static_cast<size_t>(peakAt)]) peakAt = i;
  const float peak = reading.level[static_cast<size_t>(peakAt)];
  // The end: the last moment the ping stood within 6 dB of its peak, on the level averaged
  // over 30 ms (in the noise the local level wanders up and down).
  const std::vector<float> steadyLevel =
      movingAverage(reading.level, static_cast<int>(levelAverageSeconds * baseband.rate));
  const float steadyPeak = *std::max_element(steadyLevel.begin() + first, steadyLevel.begin() + last);
  int end = peakAt;
  for (int i = last - 1; i > peakAt; --i) {
    if (steadyLevel[static_cast<size_t>(i)] >= steadyPeak / 2) {
      end = i;
      break;
    }
  }
  end = std::max(end, std::min(last, peakAt + 1));
  ping.startSeconds = time.at(first);
  ping.lengthSeconds = (end - first) / baseband.rate;
  // A recording with no noise in it (a clean record of the station's own tone, digital
  // silence around a ping) still has the rounding of its 16-bit samples: the strength is
  // counted over that at the least, not over nothing (which gave 190 dB and more).
  const double quantizationIn2500 = (1.0 / (32768.0 * 32768.0 * 12.0)) * noiseBandHz / (region.sampleRate / 2.0);
  double noiseIn2500 = std::max(region.noiseDensity * noiseBandHz, quantizationIn2500);
  ping.strengthDb = 10 * std::log10(std::max(1e-30, peak * peak / 2.0) / noiseIn2500);
  ping.lettersPerMinute = lettersPerMinuteOfUnit(unit / baseband.rate);

  // The tone at the peak.
  double peakInRegion = (time.at(peakAt) - time.regionStartSeconds) * region.sampleRate;
  const TonePoint* nearest = nullptr;
  for (const TonePoint& point : region.track)
    if (!nearest || std::abs(point.atSample - peakInRegion) < std::abs(nearest->atSample - peakInRegion))
      nearest = &point;
  ping.toneHz = (nearest ? nearest->hz : 0) + baseband.residualHz;

  // The letters. The rise of a ping almost always cuts into a letter: the first one read is
  // most likely its tail, and is left out.
  // The stretches time the unit to a few per cent; whole letters need it closer. The unit
  // whose chain of letters fits best, near the estimate, is the one read.
  // The units are tried on the ping's first stretch only (a long burst keys the same speed
  // throughout, and its whole length read nine times costs seconds); the whole is read once.
  const size_t tryFrom = static_cast<size_t>(std::max(0, first - static_cast<int>(unit * 8)));
  const size_t tryTo = std::min(coherent.size(), static_cast<size_t>(first + triedSeconds * baseband.rate));
  const std::vector<float> triedCoherent(coherent.begin() + static_cast<std::ptrdiff_t>(tryFrom),
                                         coherent.begin() + static_cast<std::ptrdiff_t>(tryTo));
  const std::vector<float> triedLevel(reading.level.begin() + static_cast<std::ptrdiff_t>(tryFrom),
                                      reading.level.begin() + static_cast<std::ptrdiff_t>(tryTo));
  const bool wholeTried = tryFrom == 0 && tryTo == coherent.size();
  double searchScore = 0;
  std::vector<SearchedLetter> letters = searchLetters(triedCoherent, triedLevel, unit, &searchScore);
  const double estimate = unit;
  for (double step : unitSteps) {
    double tried = estimate * (1 + step);
    double triedScore = 0;
    std::vector<SearchedLetter> triedLetters = searchLetters(triedCoherent, triedLevel, tried, &triedScore);
    if (triedScore > searchScore) {
      searchScore = triedScore;
      if (wholeTried) letters = std::move(triedLetters);
      unit = tried;
    }
  }
  if (!wholeTried) letters = searchLetters(coherent, reading.level, unit);
  for (const SearchedLetter& letter : letters)
    for (const SearchedLetter::Mark& mark : letter.marks)
      ping.marks.push_back({time.at(mark.start), mark.length / baseband.rate});
  if (!letters.empty()) letters.erase(letters.begin());
  auto overNoiseOf = [&](const SearchedLetter& letter) {
    return reading.noiseSigma > 0 ? letter.level / static_cast<float>(reading.noiseSigma) : 0.0f;
  };
  auto unsureOf = [&](const SearchedLetter& letter) {
    return letter.margin < unsureMargin || overNoiseOf(letter) < unsureOverNoise;
  };
  // Where the ping has faded into the noise the chain still finds letters, mostly short
  // ones the noise makes; the reading ends before the first run of letters that barely
  // beat a rival (a looser mark than the one that shows a letter unsure).
  auto doubtfulOf = [&](const SearchedLetter& letter) {
    return letter.margin < doubtfulMargin || overNoiseOf(letter) < unsureOverNoise;
  };
  std::vector<bool> doubtful;
  for (const SearchedLetter& letter : letters) doubtful.push_back(doubtfulOf(letter));
  letters.resize(lettersBeforeDoubtfulRun(doubtful, doubtfulRunEnds));
  for (const SearchedLetter& letter : letters) {
    bool unsure = unsureOf(letter);
    if (letter.start > end) break;
    if (letter.wordBefore && !ping.text.empty()) {
      ping.text += ' ';
      ping.unsure.push_back(false);
    }
    ping.text += letter.character;
    ping.unsure.push_back(unsure);
  }

  // The envelope over the noise, a value a millisecond, from the start to the last key-up.
  const int step = std::max(1, static_cast<int>(std::lround(baseband.rate * ping.envelopeStepSeconds)));
  std::vector<Complex> smooth = movingAverage(baseband.z, step);
  const double noiseLevel = std::sqrt(2 * baseband.noisePerSample / step);
  for (int i = first; i < last; i += step)
    ping.envelope.push_back(static_cast<float>(std::abs(smooth[static_cast<size_t>(i)]) / noiseLevel));

  ping.kind = kindOf(reading, baseband.rate, first, last, peakAt);
  return ping;
}

}  // namespace rx
