// What the simulated channel allows a decoder at best: the letters of underdense pings
// read by an observer who is told, for each letter, the moment its first key-down starts
// and the moment the next letter's starts, the keying's exact timing, the ping's level at every sample and the carrier's phase,
// and who picks the letter of the table whose key-downs there the samples favour most
// (the log-likelihood of each letter, on the real samples in white noise). A real decoder
// knows none of these and must also find where the letters lie, so its character error
// rate can only be higher; the decoding benchmark's targets are set beside it.
//
// The pings are the channel simulator's: its keyed message (the station's own sender), its
// underdense envelope (a rise of 2 to 5 ms and a decay whose -6 dB point is the length,
// 0.1 to 0.5 s), a tone of 300 to 3000 Hz, white noise at the peak signal-to-noise ratio
// in 2.5 kHz. A ping's letters are the whole letters within its length, as in the
// simulator's truth.
//
// usage: ping_decode_bound [--pings N] [--seed N]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/morse_patterns.h"
#include "tools/channel_sim/keyed_message.h"
#include "tools/channel_sim/ping_shapes.h"
#include "tools/channel_sim/random.h"

namespace {

constexpr int sampleRate = 12000;
constexpr double noiseRms = 0.03;
constexpr int speeds[] = {1000, 2000, 4000, 6000};
constexpr double snrs[] = {6, 0};
const char* const text = "OH5ABC DL1XYZ 26 26";
constexpr double keyedSeconds = 60;

struct Timing {
  double dot = 0, dash = 0, gap = 0;  // seconds, as keyed
};

// The sender's own lengths: its shortest and longest key-down, its shortest key-up.
Timing timingOf(const channel_sim::KeyedMessage& keyed) {
  Timing t{1e9, 0, 1e9};
  for (size_t i = 0; i < keyed.downSeconds.size(); ++i) {
    double length = keyed.upSeconds[i] - keyed.downSeconds[i];
    t.dot = std::min(t.dot, length);
    t.dash = std::max(t.dash, length);
    if (i + 1 < keyed.downSeconds.size()) t.gap = std::min(t.gap, keyed.downSeconds[i + 1] - keyed.upSeconds[i]);
  }
  return t;
}

bool keyDownAt(const channel_sim::KeyedMessage& keyed, double t, size_t& next) {
  while (next < keyed.upSeconds.size() && keyed.upSeconds[next] <= t) ++next;
  return next < keyed.downSeconds.size() && keyed.downSeconds[next] <= t;
}

struct Count {
  int letters = 0, errors = 0;
};

// One ping: its samples' log-likelihood ratios summed, and each of its letters chosen.
void readOnePing(const channel_sim::KeyedMessage& keyed, const Timing& timing, double snrDb,
                 channel_sim::Random& random, Count& count) {
  const double length = random.uniform(0.1, 0.5);
  const channel_sim::PingEnvelope envelope = channel_sim::underdenseEnvelope(length, sampleRate, random);
  const double start = random.uniform(1, keyedSeconds - 2);
  const double tone = random.uniform(300, 3000);
  const double phase = random.uniform(0, 2 * M_PI);
  const double variance = noiseRms * noiseRms;
  const double noiseIn2500 = variance * 2500 / (sampleRate / 2.0);
  const double peak = std::sqrt(2 * std::pow(10.0, snrDb / 10) * noiseIn2500);
  const size_t span = size_t((envelope.lengthSeconds + 0.2) * sampleRate);

  std::vector<double> cumulative(span + 1, 0.0);
  size_t next = 0;
  for (size_t k = 0; k < span; ++k) {
    double a = k < envelope.amplitude.size() ? peak * envelope.amplitude[k] : 0.0;
    double c = std::cos(2 * M_PI * tone * double(k) / sampleRate + phase);
    double s = (keyDownAt(keyed, start + double(k) / sampleRate, next) ? a * c : 0.0) + noiseRms * random.normal();
    cumulative[k + 1] = cumulative[k] + (a * c * s - a * a * c * c / 2) / variance;
  }
  auto evidence = [&](double from, double to) {
    auto at = [&](double t) { return size_t(std::clamp(std::lround((t - start) * sampleRate), 0L, long(span))); };
    return cumulative[at(to)] - cumulative[at(from)];
  };

  for (size_t i = 0; i + 1 < keyed.letters.size(); ++i) {
    const channel_sim::KeyedLetter& letter = keyed.letters[i];
    if (letter.startSeconds < start || letter.endSeconds > start + envelope.lengthSeconds) continue;
    // The letter's last key-up comes at the latest a letter gap before the next letter.
    const double latestEnd = keyed.letters[i + 1].startSeconds - 2 * timing.gap + 1e-6;
    int best = -1;
    double bestScore = -1e300;
    for (int p = 0; p < morse_data::patternCount; ++p) {
      double at = letter.startSeconds, score = 0, end = at;
      for (const char* e = morse_data::patterns[p]; *e; ++e) {
        double mark = *e == '.' ? timing.dot : timing.dash;
        score += evidence(at, at + mark);
        end = at + mark;
        at += mark + timing.gap;
      }
      if (end <= latestEnd && score > bestScore) {
        bestScore = score;
        best = p;
      }
    }
    ++count.letters;
    count.errors += morse_data::characters[best] != letter.character;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int pings = 400;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--pings" && i + 1 < argc) pings = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seed" && i + 1 < argc) seed = uint64_t(std::atoll(argv[++i]));
    else {
      std::fprintf(stderr, "usage: ping_decode_bound [--pings N] [--seed N]\n");
      return 2;
    }
  }
  std::printf("ping_decode_bound: %d underdense pings of 0.1-0.5 s per figure, each letter's start,\n"
              "the next letter's start, the timing, the level and the phase known; the most likely letter\n"
              "of the table that fits chosen\n",
              pings);
  std::printf("%-40s %12s %10s\n", "", "CER at best", "target");
  for (double snr : snrs) {
    Count all;
    for (int lpm : speeds) {
      const channel_sim::KeyedMessage keyed = channel_sim::keyMessage(text, lpm, keyedSeconds);
      const Timing timing = timingOf(keyed);
      channel_sim::Random random(seed * 7919 + uint64_t(lpm) + uint64_t(snr * 10 + 100));
      Count count;
      for (int p = 0; p < pings; ++p) readOnePing(keyed, timing, snr, random, count);
      all.letters += count.letters;
      all.errors += count.errors;
      char label[80];
      std::snprintf(label, sizeof label, "%+.0f dB, %d lpm (%d letters)", snr, lpm, count.letters);
      std::printf("%-40s %11.1f%% %10s\n", label, 100.0 * count.errors / std::max(1, count.letters),
                  snr > 3 ? "<= 5%" : "<= 15%");
    }
    char label[80];
    std::snprintf(label, sizeof label, "%+.0f dB, all speeds (%d letters)", snr, all.letters);
    std::printf("%-40s %11.1f%% %10s\n", label, 100.0 * all.errors / std::max(1, all.letters), snr > 3 ? "<= 5%" : "<= 15%");
  }
  return 0;
}
