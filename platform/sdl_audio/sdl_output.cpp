#include "platform/sdl_audio/sdl_output.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/precise_clock.h"
#include "platform/quiet_standard_error.h"

namespace pc {
namespace {

// 10 ms at 48 kHz: a pull every 10 ms, which the keyer's latency (50 ms by default) covers.
constexpr int pullSamples = 480;

class SdlOutput : public AudioOutputDevice {
 public:
  SdlOutput(const std::string& setting, int rate, AudioPull pull) : pull_(pull) {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      throw std::runtime_error(std::string("SDL audio: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = rate > 0 ? rate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = pullSamples;
    want.callback = &SdlOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const std::string name = setting.rfind("device:", 0) == 0 ? setting.substr(7) : "";
    // No changes allowed: SDL converts the rate, the format and the channels for us, so the
    // stream's samples are the keyer's.
    device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (device_ == 0) {
      std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw std::runtime_error(name.empty() ? "SDL audio: " + why : "\"" + name + "\": " + why);
    }
    rate_ = want.freq;
    bufferMicros_ = int64_t(have.samples) * 1'000'000 / want.freq;
    SDL_PauseAudioDevice(device_, 0);
  }
  ~SdlOutput() override {
    QuietStandardError quiet;
    SDL_CloseAudioDevice(device_);  // waits for a pull under way
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  // When the samples pulled now sound: after what the device holds (one buffer), and after
  // the samples of the pulls before, for SDL may pull several buffers in a row to fill a
  // device of larger periods. The time runs on by the samples pulled; should the pulls fall
  // behind the clock (the device ran dry), it starts again from now.
  static void callback(void* self, uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlOutput*>(self);
    const size_t count = size_t(bytes) / sizeof(float);
    const int64_t earliest = steadyMicros() + out->bufferMicros_;
    if (out->soundsAtMicros_ < earliest) out->soundsAtMicros_ = earliest;
    out->pull_(reinterpret_cast<float*>(stream), count, out->soundsAtMicros_);
    out->sampleRemainder_ += int64_t(count) * 1'000'000;
    out->soundsAtMicros_ += out->sampleRemainder_ / out->rate_;
    out->sampleRemainder_ %= out->rate_;
  }

  AudioPull pull_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  int64_t bufferMicros_ = 0;
  int64_t soundsAtMicros_ = 0;    // when the next pull's first sample sounds
  int64_t sampleRemainder_ = 0;   // microseconds times the rate not yet counted
};

}  // namespace

std::unique_ptr<AudioOutputDevice> sdlAudioOutputOpener(const std::string& setting,
                                                        int preferredRate, AudioPull pull) {
  return std::make_unique<SdlOutput>(setting, preferredRate, pull);
}

}  // namespace pc
