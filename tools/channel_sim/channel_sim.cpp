// The channel: the keyed message, the pings that carry it, the noise, and the truth.
#include "tools/channel_sim/channel_sim.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/keyed_tone.h"
#include "tools/channel_sim/keyed_message.h"
#include "tools/channel_sim/ping_shapes.h"
#include "tools/channel_sim/random.h"

namespace channel_sim {
namespace {

// Builds one sound in memory from a checked set of options: it plans the pings, has the message
// keyed, fills the sound with noise and then adds each ping on top. A single Random serves the
// plan, the lead-in, the noise and the ping shapes, in that order, so moving or adding a draw
// changes everything drawn after it for the same seed. The message comes on the sender's clock,
// and subtracting the lead-in puts edges and letters into the time of the sound. The truth of each
// ping is worked out from those shifted letters once its envelope has been rendered.
constexpr double lowestTone = 300;
constexpr double highestTone = 3000;
// The message runs before the sound starts: where in it the sound opens is drawn from this.
constexpr double longestLeadIn = 10;

void check(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument(what);
}

// Each condition says what must hold, so a NaN compares false and is refused as well.
void checkOptions(const Options& o) {
  check(o.lettersPerMinute >= 100 && o.lettersPerMinute <= 20000,
        "the speed must be 100 to 20000 letters per minute");
  check(o.seconds > 0 && o.seconds <= 3600, "the length must be above 0 and at most 3600 s");
  check(o.pingsPerMinute >= 0 && o.pingsPerMinute <= 600, "the ping rate must be 0 to 600 per minute");
  check(o.snrDb.low <= o.snrDb.high && o.snrDb.low >= -30 && o.snrDb.high <= 60,
        "the signal-to-noise ratio must lie in -30..60 dB");
  check(o.sampleRate >= 6000 && o.sampleRate <= 192000, "the sample rate must be 6000 to 192000");
  check(o.overdenseShare >= 0 && o.overdenseShare <= 1, "the overdense share must be 0 to 1");
  if (o.lengthSeconds)
    check(o.lengthSeconds->low > 0.005 && o.lengthSeconds->low <= o.lengthSeconds->high &&
              o.lengthSeconds->high <= 60,
          "the lengths must lie in 0.005..60 s, the smaller first");
  check(o.dopplerHz >= 0 && o.dopplerHz <= 200, "the Doppler shift must be 0 to 200 Hz");
  // With 10 Hz of Doppler at 12000 samples per second, a fixed tone may lie in 110..5890 Hz.
  if (o.toneHz)
    check(*o.toneHz - o.dopplerHz >= 100 && *o.toneHz + o.dopplerHz <= o.sampleRate / 2.0 - 100,
          "the tone (with its Doppler shift) must stand 100 Hz inside 0..half the sample rate");
  check(o.noiseRms > 0 && o.noiseRms < 0.5, "the noise level must be above 0 and below 0.5");
}

// A ping as planned, before it is rendered.
struct PlannedPing {
  // Seconds from the start of the sound.
  double start;
  PingKind kind;
  double length;
  double snrDb;
  double tone;   // before the Doppler shift
  double shift;  // Doppler
  double drift;  // over the ping's length
};

Range lengthsOf(const Options& o, PingKind kind) {
  if (o.lengthSeconds) return *o.lengthSeconds;
  return kind == PingKind::underdense ? Range{0.05, 0.55} : Range{0.5, 10};
}

// Pings come out in order of start and may overlap. Some draws depend on the options: the share is
// drawn for mixed kinds only, and the tone only when none is fixed. Switching either therefore
// shifts the rest of the random sequence, noise included.
std::vector<PlannedPing> planPings(const Options& o, Random& random) {
  std::vector<PlannedPing> pings;
  if (o.noiseOnly || o.pingsPerMinute <= 0) return pings;
  double rate = o.pingsPerMinute / 60;
  // Exponential gaps between starts make the Poisson process: 6 pings per minute is a rate of 0.1
  // per second, a mean gap of 10 s.
  for (double t = random.exponential(rate); t < o.seconds; t += random.exponential(rate)) {
    PlannedPing p{};
    p.start = t;
    bool overdense = o.kind == KindChoice::overdense ||
                     (o.kind == KindChoice::mixed && random.uniform() < o.overdenseShare);
    p.kind = overdense ? PingKind::overdense : PingKind::underdense;
    Range lengths = lengthsOf(o, p.kind);
    p.length = random.uniform(lengths.low, lengths.high);
    p.snrDb = random.uniform(o.snrDb.low, o.snrDb.high);
    // The margin of 1.5 times the Doppler covers the full shift plus the half-size drift, so the
    // tone stays in 300..3000 Hz over the ping's length. With 10 Hz the draw is from 315 to 2985
    // Hz.
    p.tone = o.toneHz ? *o.toneHz
                      : random.uniform(lowestTone + 1.5 * o.dopplerHz, highestTone - 1.5 * o.dopplerHz);
    p.shift = random.uniform(-o.dopplerHz, o.dopplerHz);
    p.drift = random.uniform(-o.dopplerHz / 2, o.dopplerHz / 2);
    pings.push_back(p);
  }
  return pings;
}

// The key's envelope over the whole sound (0 up, 1 down), raised-cosine ramps centred on
// the edges as the audio keyer renders them; ramps closer than the rise add up.
std::vector<float> keyEnvelope(const KeyedMessage& keyed, double leadIn, size_t samples,
                               const Options& o) {
  std::vector<float> key(samples, 0.0f);
  double fs = o.sampleRate;
  // Half the rise, in samples: 300 microseconds at 12000 per second is 3.6 samples, so h is 1.8.
  double h = o.riseMicros * 1e-6 * fs / 2;
  for (size_t i = 0; i < keyed.downSeconds.size(); ++i) {
    double down = (keyed.downSeconds[i] - leadIn) * fs;
    double up = (keyed.upSeconds[i] - leadIn) * fs;
    // Clamping to the sound leaves an empty loop for a mark wholly before or after it, and keeps
    // the visible part of one that crosses an end.
    long first = std::max(long(std::floor(down - h)), 0L);
    long last = std::min(long(std::ceil(up + h)), long(samples) - 1);
    for (long n = first; n <= last; ++n)
      key[size_t(n)] += float(pc::raisedCosineRamp(double(n) - down, h) -
                              pc::raisedCosineRamp(double(n) - up, h));
  }
  return key;
}

// Joins the half-open range from..to. A word gap before the first letter is dropped, so the caller
// has to restore it where it matters.
std::string joinLetters(const std::vector<KeyedLetter>& letters, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    if (letters[i].wordBefore && !s.empty()) s += ' ';
    s += letters[i].character;
  }
  return s;
}

// The letters of the truth: whole within the length; cut by the rise; keyed in the tail.
void letTheLettersIn(PingTruth& truth, const std::vector<KeyedLetter>& letters, double soundEnd) {
  // Needs the start, length and audible time already set by addPing, and letters in time order.
  // Take a ping at 2.00 s, 0.10 s long and audible for 0.15 s, with A keyed 1.98-2.01, B
  // 2.02-2.05, C 2.06-2.12 and D from 2.16: A goes to keyedBefore, B to letters, C to keyedAfter,
  // and D is left out.
  double start = truth.startSeconds;
  double end = std::min(start + truth.lengthSeconds, soundEnd);
  double audibleEnd = std::min(start + truth.audibleSeconds, soundEnd);
  size_t firstWhole = letters.size(), lastWhole = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    const KeyedLetter& l = letters[i];
    if (l.startSeconds < start && l.endSeconds > start) truth.keyedBefore = std::string(1, l.character);
    if (l.startSeconds >= start && l.endSeconds <= end) {
      firstWhole = std::min(firstWhole, i);
      lastWhole = i + 1;
    }
  }
  if (firstWhole < lastWhole) truth.letters = joinLetters(letters, firstWhole, lastWhole);
  size_t afterFrom = firstWhole < lastWhole ? lastWhole : letters.size();
  if (afterFrom == letters.size()) {
    // No whole letter: the tail starts with the first letter not ended by the start.
    for (size_t i = 0; i < letters.size(); ++i)
      if (letters[i].startSeconds >= start) {
        afterFrom = i;
        break;
      }
  }
  size_t afterTo = afterFrom;
  while (afterTo < letters.size() && letters[afterTo].startSeconds < audibleEnd) ++afterTo;
  truth.keyedAfter = joinLetters(letters, afterFrom, afterTo);
  // Puts back the gap joinLetters dropped, so that letters followed by keyedAfter reads as it was
  // keyed.
  if (!truth.keyedAfter.empty() && letters[afterFrom].wordBefore && !truth.letters.empty())
    truth.keyedAfter = " " + truth.keyedAfter;
}

// Adds one ping's tone, keyed and shaped, to the sound; returns its truth.
PingTruth addPing(const PlannedPing& p, const std::vector<float>& key, const Options& o,
                  double noisePower2500, Random& random, std::vector<float>& out) {
  PingEnvelope envelope = p.kind == PingKind::underdense
                              ? underdenseEnvelope(p.length, o.sampleRate, random)
                              : overdenseEnvelope(p.length, o.sampleRate, random);
  double snr = std::pow(10.0, p.snrDb / 10);
  // At 6 dB snr is about 3.98; with a noise power of 0.000375 the peak amplitude is about 0.055.
  double peakAmplitude = std::sqrt(2 * snr * noisePower2500);  // a tone's power is a^2 / 2
  double fs = o.sampleRate;
  double phase = random.uniform(0, 2 * M_PI);
  size_t first = size_t(std::ceil(p.start * fs));
  for (size_t k = 0; k < envelope.amplitude.size() && first + k < out.size(); ++k) {
    double t = double(first + k) / fs - p.start;
    double hz = p.tone + p.shift + p.drift * t / envelope.lengthSeconds;
    // The phase is summed sample by sample so that the drifting frequency causes no jumps. It runs
    // on while the key is up, and one subtraction is enough to wrap it because a step stays below
    // a full turn.
    phase += 2 * M_PI * hz / fs;
    if (phase > 2 * M_PI) phase -= 2 * M_PI;
    out[first + k] += float(peakAmplitude * envelope.amplitude[k] * key[first + k] * std::sin(phase));
  }
  PingTruth truth;
  truth.startSeconds = p.start;
  truth.lengthSeconds = envelope.lengthSeconds;
  truth.peakSnrDb = p.snrDb;
  truth.toneHz = p.tone + p.shift + p.drift * envelope.peakSeconds / envelope.lengthSeconds;
  truth.lettersPerMinute = o.lettersPerMinute;
  truth.kind = p.kind;
  // 1 / snr is the fraction of the peak power at which the ping equals the noise in 2.5 kHz: 0.1
  // for a ping of 10 dB.
  truth.audibleSeconds = lastTimeAbove(envelope.amplitude, 1 / snr, o.sampleRate);
  return truth;
}

}  // namespace

int PingTruth::letterCount() const {
  return int(std::count_if(letters.begin(), letters.end(), [](char c) { return c != ' '; }));
}

const char* kindName(PingKind kind) {
  return kind == PingKind::underdense ? "underdense" : "overdense";
}

Channel simulateChannel(const Options& o) {
  checkOptions(o);
  Random random(o.seed);
  std::vector<PlannedPing> planned = planPings(o, random);
  double leadIn = random.uniform(0, longestLeadIn);

  Channel channel;
  channel.sound.sampleRate = o.sampleRate;
  size_t samples = size_t(std::llround(o.seconds * o.sampleRate));
  // The extra second carries the keying past the end of the sound. The message is keyed for a
  // noise-only sound too, so keyed and marks are filled even without pings.
  KeyedMessage keyed = keyMessage(o.text, o.lettersPerMinute, leadIn + o.seconds + 1);
  if (keyed.letters.empty())
    throw std::invalid_argument("the text \"" + o.text + "\" keys no letter");
  for (KeyedLetter l : keyed.letters) {
    l.startSeconds -= leadIn;
    l.endSeconds -= leadIn;
    // Letters that cross an end are kept: with a lead-in of 4 s, one keyed at 3.95-4.02 becomes
    // -0.05 to 0.02.
    if (l.endSeconds > 0 && l.startSeconds < o.seconds) channel.keyed.push_back(l);
  }

  for (size_t i = 0; i < keyed.downSeconds.size(); ++i) {
    Mark m{keyed.downSeconds[i] - leadIn, keyed.upSeconds[i] - leadIn};
    if (m.endSeconds > 0 && m.startSeconds < o.seconds) channel.marks.push_back(m);
  }

  std::vector<float>& out = channel.sound.samples;
  out.resize(samples);
  for (float& s : out) s = float(o.noiseRms * random.normal());
  // The default level of 0.03 at 12000 samples per second gives 0.0009 * 2500 / 6000 = 0.000375.
  // addPing scales every ping by this.
  channel.noisePowerIn2500Hz = o.noiseRms * o.noiseRms * 2500 / (o.sampleRate / 2.0);

  if (!planned.empty()) {
    std::vector<float> key = keyEnvelope(keyed, leadIn, samples, o);
    for (const PlannedPing& p : planned) {
      PingTruth truth = addPing(p, key, o, channel.noisePowerIn2500Hz, random, out);
      letTheLettersIn(truth, channel.keyed, o.seconds);
      channel.pings.push_back(truth);
    }
  }
  return channel;
}

}  // namespace channel_sim
