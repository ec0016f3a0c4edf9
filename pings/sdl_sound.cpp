// The pings program's sound devices through SDL2: playback on the default output device,
// and the station's own capture device (a named or the default one). SDL converts between
// the sound's own rate and the device's.
#include <SDL.h>

#include <cstdint>

#include "pings/sound_devices.h"
#include "platform/audio_capture.h"
#include "platform/quiet_standard_error.h"
#include "platform/sdl_audio/sdl_capture.h"

namespace pings {
namespace {

constexpr Uint16 deviceBufferSamples = 1024;

std::string sdlProblem(const std::string& what) { return what + ": " + SDL_GetError(); }

bool startSdlAudio(std::string& problem) {
  pc::QuietStandardError quiet;
  if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  problem = sdlProblem("no sound");
  return false;
}

SDL_AudioSpec monoFloatSpec(int rate) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = deviceBufferSamples;
  want.callback = nullptr;  // queued: the device takes what the program queues
  return want;
}

class SdlOutput : public SoundOutput {
 public:
  ~SdlOutput() override { close(); }

  std::string play(const pc::Sound& sound) override {
    if (device_ == 0 || rate_ != sound.sampleRate) {
      close();
      pc::QuietStandardError quiet;
      SDL_AudioSpec want = monoFloatSpec(sound.sampleRate), have{};
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (device_ == 0) return sdlProblem("no sound output");
      rate_ = sound.sampleRate;
    }
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, sound.samples.data(), Uint32(sound.samples.size() * sizeof(float))) != 0)
      return sdlProblem("the sound output refused the sound");
    SDL_PauseAudioDevice(device_, 0);
    return "";
  }

  void stop() override {
    if (device_ != 0) SDL_ClearQueuedAudio(device_);
  }

 private:
  void close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
};

// The station's own capture device (platform/sdl_audio: mono 16-bit at
// pc::captureSampleRate, the blocks through a ring), so that pings live hears what the
// station's recordings hold, at their rate.
class StationCapture : public SoundInput {
 public:
  // The ring holds 100 s: the screen takes it at every pass.
  static constexpr size_t ringBlocks = 2500;
  explicit StationCapture(std::unique_ptr<pc::CaptureDevice> device)
      : device_(std::move(device)), ring_(ringBlocks) {}
  ~StationCapture() override { device_->stop(); }
  std::string start() { return device_->start(ring_); }
  int sampleRate() const override { return pc::captureSampleRate; }
  void takeArrived(std::vector<float>& into) override {
    while (ring_.pop(block_))
      for (int i = 0; i < block_.count; ++i) into.push_back(float(block_.samples[i]) / 32768.0f);
  }
  std::string failure() override { return device_->failure(); }

 private:
  std::unique_ptr<pc::CaptureDevice> device_;
  pc::CaptureRing ring_;
  pc::CaptureBlock block_;
};

}  // namespace

std::unique_ptr<SoundOutput> openDefaultSoundOutput(std::string& problem) {
  if (!startSdlAudio(problem)) return nullptr;
  return std::make_unique<SdlOutput>();
}

std::unique_ptr<SoundInput> openCaptureDevice(const std::string& setting, std::string& problem) {
  pc::QuietStandardError quiet;
  std::unique_ptr<pc::CaptureDevice> device = pc::openSdlCapture(setting, problem);
  if (!device) return nullptr;
  auto input = std::make_unique<StationCapture>(std::move(device));
  problem = input->start();
  if (!problem.empty()) return nullptr;
  return input;
}

}  // namespace pings
