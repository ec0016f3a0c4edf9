// The PC speaker in the window: a square wave, as the speaker's timer made it, played
// through SDL audio.
//
// SquareWave is the pure generator the audio callback runs (tested without a device);
// Speaker opens the default output device, or none when the machine has no sound: then
// nothing is played, and the lengths of tones stay, as the delays time them.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>

namespace pc {

class SquareWave {
 public:
  explicit SquareWave(int sampleRate) : rate_(sampleRate) {}

  // Sounds `frequencyHz` until the next change; 0, or a pitch the sample rate cannot carry
  // (at or above half of it, like the silent 32000 Hz), is silence.
  void play(double frequencyHz);
  // Sounds `frequencyHz` for `samples` samples, then falls silent by itself (the bell).
  void playFor(double frequencyHz, int64_t samples);
  bool sounding() const { return halfPeriod_ > 0 && remaining_ != 0; }

  // Fills `count` mono samples.
  void fill(int16_t* out, int count);

  static constexpr int16_t amplitude = 6000;

 private:
  int rate_;
  double halfPeriod_ = 0;  // in samples; 0 while silent
  double phase_ = 0;       // samples into the present half period
  bool high_ = true;
  int64_t remaining_ = -1;  // samples left of a timed tone; -1 for no end
};

class Speaker {
 public:
  Speaker();  // opens the default output device, if there is one
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  bool available() const { return device_ != 0; }
  void tone(double frequencyHz);
  void bell();  // 800 Hz for a quarter second
  // Stops the device once a timed tone has ended (called while the program idles).
  void settle();

 private:
  static void callback(void* self, uint8_t* stream, int bytes);
  void setPlaying(bool playing);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  SquareWave wave_{48000};
  bool playing_ = false;
};

}  // namespace pc
