// The receive side's ears: finds the meteor pings in a recording of the receiver and reads
// the high-speed Morse in each. No screen, no device: sound in, pings out.
//
// A ping is a stretch where a keyed tone stands above the noise. The tone may sit anywhere
// from 300 to 3000 Hz and drift a little within a ping (Doppler). For each ping the finder
// measures where it starts and how long it lasts, its peak strength in dB over the noise in
// a 2.5 kHz bandwidth, its tone, its kind, the keying speed of its elements, and decodes its
// letters with the station's own Morse table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wav_file.h"

namespace rx {

enum class PingKind {
  underdense,  // short: a fast rise and an exponential decay, up to about a second
  overdense,   // long: a burst of a second or more, often fluttering
};

struct Ping {
  double startSeconds = 0;   // from the start of the sound
  double lengthSeconds = 0;
  double strengthDb = 0;     // peak, over the noise in 2.5 kHz
  double toneHz = 0;         // the tone at the peak
  double lettersPerMinute = 0;  // estimated from the element lengths; 0 when none could be
  PingKind kind = PingKind::underdense;
  std::string text;          // decoded letters, spaces between words
  std::vector<bool> unsure;  // per character of text: the decoder is not sure of it
  // The key-down stretches the decoder read, from the start of the sound: what the ping
  // player re-keys as a clean tone.
  struct Mark {
    double startSeconds = 0;
    double lengthSeconds = 0;
  };
  std::vector<Mark> marks;
  // The ping's envelope (amplitude over the noise, 1 = the noise floor's level) from
  // startSeconds, one value per envelopeStepSeconds: for the picture of the ping.
  std::vector<float> envelope;
  double envelopeStepSeconds = 0.001;
};

struct FinderSettings {
  double lowestToneHz = 300;
  double highestToneHz = 3000;
  // Keying speeds the sked expects, in letters per minute: a hint the speed estimate
  // prefers when the elements fit it, never a rule. Empty: no hint.
  std::vector<double> speedHints;
};

// The text of a ping with the letters the decoder is unsure of in lower case (the table's
// characters are upper case): what --tsv prints.
std::string markedText(const Ping& ping);

// All pings of a whole sound, in time order.
std::vector<Ping> findPings(const pc::Sound& sound, const FinderSettings& settings = {});

// The same, fed live in blocks of any size (a capture device's): each ping is handed out
// once it has ended, within a fraction of a second.
class LiveFinder {
 public:
  LiveFinder(int sampleRate, const FinderSettings& settings = {});
  ~LiveFinder();
  LiveFinder(const LiveFinder&) = delete;
  LiveFinder& operator=(const LiveFinder&) = delete;

  void feed(const float* samples, size_t count);
  // The pings that have ended since the last call; their times count from the first
  // sample fed.
  std::vector<Ping> takeEndedPings();
  // The end of the sound: every ping still open is handed out by the next take.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rx
