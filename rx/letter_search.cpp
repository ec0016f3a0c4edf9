#include "rx/letter_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "frame/morse_patterns.h"

namespace rx {
namespace {

// Between letters the key rests 2.5 to 2.7 units (the element gap and the letter gap); a
// little less is allowed for an estimate of the unit that is a little off. A word gap adds
// 3 units.
constexpr double shortestLetterGap = 1.9;
constexpr double longestLetterGap = 3.3;
constexpr double shortestWordGap = 4.9;
constexpr double longestWordGap = 6.3;
// Each letter costs a share of a dot's evidence, and a longer rest a share of the key-down
// level a sample: a chain of many small letters, or letters scattered through the noise,
// must earn its keep.
constexpr double letterCost = 0.5;
constexpr double idleCost = 0.15;
constexpr double wordGapFrom = 4.1;
// Where no tone stands, a key-down costs this many times the ping's strongest level a
// sample: no letter is read from the noise around a ping.
constexpr double absentCost = 4;

struct Template {
  char character;
  std::vector<std::pair<int, int>> marks;  // start, end in samples from the letter's start
  int span;
};

std::vector<Template> templatesFor(double unit) {
  std::vector<Template> out;
  for (int i = 0; i < morse_data::patternCount; ++i) {
    Template t;
    t.character = morse_data::characters[i];
    double at = 0;
    for (const char* e = morse_data::patterns[i]; *e; ++e) {
      double length = *e == '.' ? 1 : 3;
      t.marks.push_back({static_cast<int>(std::lround(at * unit)),
                         static_cast<int>(std::lround((at + length) * unit))});
      at += length + 1;
    }
    t.span = t.marks.back().second;
    out.push_back(std::move(t));
  }
  return out;
}

// The chain is searched on the envelope averaged down to about this many samples a unit:
// finer steps place the edges no better than the noise allows and cost the square.
constexpr double samplesPerUnit = 10;

std::vector<float> averagedDown(const std::vector<float>& values, int factor) {
  std::vector<float> out(values.size() / static_cast<size_t>(factor));
  for (size_t i = 0; i < out.size(); ++i) {
    double sum = 0;
    for (int d = 0; d < factor; ++d) sum += values[i * static_cast<size_t>(factor) + static_cast<size_t>(d)];
    out[i] = static_cast<float>(sum / factor);
  }
  return out;
}

std::vector<SearchedLetter> searchAtFullRate(const std::vector<float>& coherent,
                                             const std::vector<float>& level, double unit,
                                             double* totalScore);

}  // namespace

std::vector<SearchedLetter> searchLetters(const std::vector<float>& coherent,
                                          const std::vector<float>& level, double unit,
                                          double* totalScore) {
  const int factor = std::max(1, static_cast<int>(unit / samplesPerUnit));
  if (factor == 1) return searchAtFullRate(coherent, level, unit, totalScore);
  std::vector<SearchedLetter> letters =
      searchAtFullRate(averagedDown(coherent, factor), averagedDown(level, factor), unit / factor, totalScore);
  // The score is a sum over samples: in full-rate samples it is the factor larger.
  if (totalScore) *totalScore *= factor;
  for (SearchedLetter& letter : letters) {
    letter.start *= factor;
    letter.end *= factor;
    for (SearchedLetter::Mark& mark : letter.marks) {
      mark.start *= factor;
      mark.length *= factor;
    }
  }
  return letters;
}

size_t lettersBeforeDoubtfulRun(const std::vector<bool>& doubtful, size_t run) {
  if (run == 0) return 0;
  size_t inRun = 0;
  for (size_t i = 0; i < doubtful.size(); ++i) {
    inRun = doubtful[i] ? inRun + 1 : 0;
    if (inRun == run) return i + 1 - run;
  }
  return doubtful.size();
}

namespace {

std::vector<SearchedLetter> searchAtFullRate(const std::vector<float>& coherent,
                                             const std::vector<float>& level, double unit,
                                             double* totalScore) {
  std::vector<SearchedLetter> letters;
  const int n = static_cast<int>(coherent.size());
  if (n == 0 || unit <= 0) return letters;
  const std::vector<Template> templates = templatesFor(unit);
  float strongest = 0;
  for (float l : level) strongest = std::max(strongest, l);
  if (strongest <= 0) return letters;

  // gain[s]: what a key-down at sample s earns.
  std::vector<double> prefix(static_cast<size_t>(n) + 1, 0);
  for (int s = 0; s < n; ++s) {
    double l = level[static_cast<size_t>(s)];
    double gain = l > 0 ? coherent[static_cast<size_t>(s)] - l / 2 : -absentCost * strongest;
    prefix[static_cast<size_t>(s) + 1] = prefix[static_cast<size_t>(s)] + gain;
  }
  auto score = [&](const Template& t, int start) {
    double sum = 0;
    for (auto [a, b] : t.marks)
      sum += prefix[static_cast<size_t>(start + b)] - prefix[static_cast<size_t>(start + a)];
    return sum;
  };

  // idle[s]: what keeping the key up costs from sample 0 to s where the tone stands: a
  // rest longer than a letter gap, and not a word gap, is rare inside a ping.
  std::vector<double> idle(static_cast<size_t>(n) + 1, 0);
  for (int s = 0; s < n; ++s)
    idle[static_cast<size_t>(s) + 1] = idle[static_cast<size_t>(s)] + idleCost * level[static_cast<size_t>(s)] / 2;

  const double none = -std::numeric_limits<double>::infinity();
  // ending[e]: the best chain whose last letter's last key-up is at e.
  std::vector<double> ending(static_cast<size_t>(n) + 1, none);
  std::vector<int> endingLetter(static_cast<size_t>(n) + 1, -1);
  std::vector<int> endingStart(static_cast<size_t>(n) + 1, -1);
  // fromEnd[t]: the chain end a letter starting at t follows (-1: it is the first).
  std::vector<int> fromEnd(static_cast<size_t>(n) + 1, -1);
  const int letterGapLow = static_cast<int>(std::lround(shortestLetterGap * unit));
  const int letterGapHigh = static_cast<int>(std::lround(longestLetterGap * unit));
  const int wordGapLow = static_cast<int>(std::lround(shortestWordGap * unit));
  const int wordGapHigh = static_cast<int>(std::lround(longestWordGap * unit));
  double bestIdle = none;  // the best ending long enough ago, its idle cost to come
  int bestIdleAt = -1;
  for (int t = 0; t < n; ++t) {
    double before = 0;
    int beforeAt = -1;
    auto consider = [&](int lo, int hi) {
      for (int e = std::max(0, lo); e <= hi; ++e) {
        if (ending[static_cast<size_t>(e)] > before) {
          before = ending[static_cast<size_t>(e)];
          beforeAt = e;
        }
      }
    };
    consider(t - letterGapHigh, t - letterGapLow);
    consider(t - wordGapHigh, t - wordGapLow);
    int longAgo = t - letterGapHigh;
    if (longAgo >= 0 && ending[static_cast<size_t>(longAgo)] > none) {
      double carried = ending[static_cast<size_t>(longAgo)] + idle[static_cast<size_t>(t)];
      if (carried > bestIdle) {
        bestIdle = carried;
        bestIdleAt = longAgo;
      }
    }
    if (bestIdleAt >= 0 && bestIdle - idle[static_cast<size_t>(t)] > before) {
      before = bestIdle - idle[static_cast<size_t>(t)];
      beforeAt = bestIdleAt;
    }
    fromEnd[static_cast<size_t>(t)] = beforeAt;
    for (size_t k = 0; k < templates.size(); ++k) {
      const Template& tpl = templates[k];
      int e = t + tpl.span;
      if (e > n) continue;
      double price = letterCost * level[static_cast<size_t>(t + tpl.span / 2)] * unit / 2;
      double total = before + score(tpl, t) - price;
      if (total > ending[static_cast<size_t>(e)]) {
        ending[static_cast<size_t>(e)] = total;
        endingLetter[static_cast<size_t>(e)] = static_cast<int>(k);
        endingStart[static_cast<size_t>(e)] = t;
      }
    }
  }
  int last = -1;
  double best = 0;
  for (int e = 0; e <= n; ++e) {
    if (ending[static_cast<size_t>(e)] > best) {
      best = ending[static_cast<size_t>(e)];
      last = e;
    }
  }
  if (totalScore) *totalScore = best;
  int next = -1;
  while (last >= 0) {
    const Template& tpl = templates[static_cast<size_t>(endingLetter[static_cast<size_t>(last)])];
    int start = endingStart[static_cast<size_t>(last)];
    SearchedLetter letter;
    letter.character = tpl.character;
    letter.start = start;
    letter.end = last;
    double own = score(tpl, start);
    // The rivals: the other letters that fit before the next letter read.
    int room = next < 0 ? n : next - letterGapLow;
    double rival = 0;
    for (const Template& other : templates)
      if (&other != &tpl && start + other.span <= room) rival = std::max(rival, score(other, start));
    float local = level[static_cast<size_t>(std::min(n - 1, start + tpl.span / 2))];
    double dotEvidence = local * unit / 2;
    letter.margin = dotEvidence > 0 ? static_cast<float>((own - rival) / dotEvidence) : 0;
    letter.level = local;
    for (auto [a, b] : tpl.marks) letter.marks.push_back({start + a, b - a});
    letters.push_back(std::move(letter));
    last = fromEnd[static_cast<size_t>(start)];
    next = start;
  }
  std::reverse(letters.begin(), letters.end());
  for (size_t i = 1; i < letters.size(); ++i)
    letters[i].wordBefore = (letters[i].start - letters[i - 1].end) > wordGapFrom * unit;
  return letters;
}

}  // namespace
}  // namespace rx
