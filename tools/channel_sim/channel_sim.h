// The meteor-scatter channel simulator: the test bed of the receive side, since no
// recordings come with the station. The other station's message, keyed by this station's
// own Morse sender on the virtual clock, reaches the receiver only while a meteor trail
// reflects it: pings that arrive as a Poisson process, in white noise.
//
// - Underdense pings: a rise of 2 to 5 ms, then an exponential decay of the power.
// - Overdense bursts: a rise of 10 to 40 ms, a rounded top that flutters (a slow random
//   amplitude modulation of a few dB), then a decay of 0.1 to 0.3 s.
// - Each ping has its own tone (the --tone, or 300..3000 Hz at random), a Doppler shift and
//   a linear drift within it.
// - The noise is white and Gaussian; the strength of a ping is the peak power of its tone
//   (key down) over the noise power in a 2.5 kHz band. White noise of total power N at a
//   sample rate fs has N * 2500 / (fs / 2) of it in 2.5 kHz.
//
// A ping's length does not depend on its strength: it is the time from its start (the
// start of its rise) until its power has fallen 6 dB below its peak for the last time. So
// an underdense ping of length L decays with a power time constant of (L - rise) / ln 4,
// about L / ln 4: pings of 0.1 to 0.5 s have 72 to 360 ms. The letters a ping carries are
// the whole letters keyed within its length (first key-down to last key-up inside it).
// What was keyed around them is in the truth too: the letter the rise cut into, and the
// letters keyed after the length while the fading tail still stood above the noise, so a
// decoder that reads a letter of the tail is not counted wrong for a letter really sent.
//
// Deterministic for a seed. Keying runs the station's own sender on a headless machine
// of its own: simulateChannel() sets the global record g and the platform's back end for
// the while and leaves them cleared (a program or test that uses g for its own keeps it
// apart from a simulation).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/wav_file.h"

namespace channel_sim {

enum class PingKind { underdense, overdense };
enum class KindChoice { underdense, overdense, mixed };

struct Range {
  double low = 0;
  double high = 0;
};

struct Options {
  int lettersPerMinute = 6000;              // of the keyed message
  std::string text = "OH5ABC DL1XYZ 26 26"; // keyed again and again, a word gap between
  double seconds = 60;                      // length of the sound
  double pingsPerMinute = 6;                // mean rate of the Poisson process
  Range snrDb{6, 6};                        // each ping's peak strength, uniform in dB
  KindChoice kind = KindChoice::mixed;
  double overdenseShare = 0.25;             // of the pings, for mixed
  // Lengths, uniform in the range; by default 0.05..0.55 s for underdense pings (power
  // time constants of 20 to 400 ms) and 0.5..10 s for overdense bursts. A range given
  // applies to both kinds.
  std::optional<Range> lengthSeconds;
  std::optional<double> toneHz;             // none: each ping its own in 300..3000 Hz
  double dopplerHz = 10;                    // shift of a ping uniform in +-this; drift
                                            // within a ping uniform in +-half of it
  int sampleRate = 12000;
  uint64_t seed = 1;
  bool noiseOnly = false;                   // no pings at all
  double riseMicros = 300;                  // the keyed tone's ramps, as the audio keyer's
  double noiseRms = 0.03;                   // of full scale
};

// A letter of the keyed message in the time of the sound (it may lie before 0 or after
// the end): its first key-down and its last key-up.
struct KeyedLetter {
  char character = 0;
  bool wordBefore = false;  // a word gap was keyed before it
  double startSeconds = 0;
  double endSeconds = 0;
};

struct PingTruth {
  double startSeconds = 0;
  double lengthSeconds = 0;
  double peakSnrDb = 0;          // in 2.5 kHz
  double toneHz = 0;             // at the peak, Doppler included
  double lettersPerMinute = 0;
  PingKind kind = PingKind::underdense;
  std::string letters;           // the whole letters keyed within its length
  std::string keyedBefore;       // the letter its rise cut into, or ""
  std::string keyedAfter;        // letters keyed after its length while it stood above
                                 // the noise (wholly or partly)
  double audibleSeconds = 0;     // from its start until its power is below the noise in 2.5 kHz
  // The letters without spaces (what decoding is counted against).
  int letterCount() const;
};

// A key-down of the keyed message in the time of the sound: from its key-down edge to its
// key-up edge (the half-height points of the ramps).
struct Mark {
  double startSeconds = 0;
  double endSeconds = 0;
};

struct Channel {
  pc::Sound sound;
  std::vector<PingTruth> pings;      // in time order
  std::vector<KeyedLetter> keyed;    // every letter keyed across the sound, in order
  std::vector<Mark> marks;           // every key-down across the sound, in order
  double noisePowerIn2500Hz = 0;     // as set, full scale squared
};

// Throws std::invalid_argument on options that make no sense (a text that keys nothing,
// a speed, rate or length out of range).
Channel simulateChannel(const Options& options);

// The truth as TSV: a header line, then one line per ping:
// start_s length_s snr_db tone_hz lpm kind letters keyed_before keyed_after audible_s
std::string truthTsv(const std::vector<PingTruth>& pings);
// Reads it back; "" in *problem when read, else the line that is wrong.
std::vector<PingTruth> parseTruthTsv(const std::string& text, std::string* problem);

// Decoded text counted against a ping's letters: the edit distance (substitutions,
// deletions, insertions) over the letters, spaces and case ignored. The tail rule: letters
// of keyedAfter read after the ping's letters (and of keyedBefore read before them) are what
// was really sent and cost nothing.
struct Score {
  int errors = 0;
  int letters = 0;  // the ping's letters
};
Score scoreDecoded(const PingTruth& ping, const std::string& decoded);

const char* kindName(PingKind kind);

}  // namespace channel_sim
