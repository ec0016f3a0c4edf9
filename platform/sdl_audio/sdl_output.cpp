#include "platform/sdl_audio/sdl_output.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/precise_clock.h"

namespace pc {
namespace {

// About 5 ms at 48 kHz: the keyer's latency (10 ms at least) covers a pull and its buffer.
constexpr int pullSamples = 256;

class SdlOutput : public AudioOutputDevice {
 public:
  SdlOutput(const std::string& setting, int rate, AudioPull pull) : pull_(pull) {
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
    bufferMicros_ = int64_t(have.samples) * 1'000'000 / want.freq;
    SDL_PauseAudioDevice(device_, 0);
  }
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);  // waits for a pull under way
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  // The samples pulled now sound once the device has played what it holds: one buffer.
  static void callback(void* self, uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlOutput*>(self);
    out->pull_(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float),
               steadyMicros() + out->bufferMicros_);
  }

  AudioPull pull_;
  SDL_AudioDeviceID device_ = 0;
  int64_t bufferMicros_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutputDevice> sdlAudioOutputOpener(const std::string& setting,
                                                        int preferredRate, AudioPull pull) {
  return std::make_unique<SdlOutput>(setting, preferredRate, pull);
}

std::string sdlAudioOutputNames() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return "";
  std::string names;
  for (int i = 0, n = SDL_GetNumAudioDevices(0); i < n; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) {
      if (!names.empty()) names += ", ";
      names += name;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

}  // namespace pc
