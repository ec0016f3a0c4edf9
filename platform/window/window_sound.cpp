/*
 * Generates a square wave and feeds it to an SDL audio device. SDL's audio thread pulls samples
 * through the callback, while tone, bell and settle change or read the same wave from the
 * program's side, so they hold the device lock around each access. A timed tone ends inside fill,
 * but the device keeps running on silence until settle pauses it.
 */
#include "platform/window/window_sound.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/quiet_standard_error.h"

namespace pc {

void SquareWave::play(double frequencyHz) { playFor(frequencyHz, -1); }

void SquareWave::playFor(double frequencyHz, int64_t samples) {
  // At 48000 samples a second, 800 Hz gives a half period of 30 samples; 32000 Hz gives 0.75.
  const double half = frequencyHz > 0 ? rate_ / (2.0 * frequencyHz) : 0.0;
  // A half period under one sample cannot be played: the 32000 Hz pause is silence.
  halfPeriod_ = half >= 1.0 ? half : 0.0;
  remaining_ = halfPeriod_ > 0 ? samples : 0;
  // A phase that still fits is kept, so a change of pitch carries on within the present half wave.
  if (phase_ >= halfPeriod_) phase_ = 0;
}

void SquareWave::fill(int16_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (!sounding()) {
      out[i] = 0;
      continue;
    }
    out[i] = high_ ? amplitude : int16_t(-amplitude);
    phase_ += 1.0;
    if (phase_ >= halfPeriod_) {
      // Subtracting keeps the fraction: a half period of 54.5 samples comes out as 55 and 54 in
      // turn, which holds the pitch on average.
      phase_ -= halfPeriod_;
      high_ = !high_;
    }
    // An endless tone has -1 here and is never counted down.
    if (remaining_ > 0) --remaining_;
  }
}

namespace {

}  // namespace

Speaker::Speaker() {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a short beep starts without delay
  want.callback = &Speaker::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
  // No lock is needed, as SDL opens a device paused.
  wave_ = SquareWave(have.freq);
}

Speaker::~Speaker() {
  // Without a device the constructor has already shut the audio subsystem down again, or never
  // started it.
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::callback(void* self, uint8_t* stream, int bytes) {
  static_cast<Speaker*>(self)->wave_.fill(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

// The device runs only while something sounds, so an idle program wakes no audio thread.
void Speaker::setPlaying(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  SDL_PauseAudioDevice(device_, playing ? 0 : 1);
}

void Speaker::tone(double frequencyHz) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  wave_.play(frequencyHz);
  const bool sounding = wave_.sounding();
  SDL_UnlockAudioDevice(device_);
  setPlaying(sounding);
}

void Speaker::bell() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  // A quarter second at 48000 samples a second is 12000 samples.
  wave_.playFor(800.0, int64_t(std::lround(0.25 * rate_)));
  SDL_UnlockAudioDevice(device_);
  setPlaying(true);
}

void Speaker::settle() {
  if (device_ == 0 || !playing_) return;
  SDL_LockAudioDevice(device_);
  const bool sounding = wave_.sounding();
  SDL_UnlockAudioDevice(device_);
  if (!sounding) setPlaying(false);
}

}  // namespace pc
