#include "platform/sdl_audio/sdl_capture.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>

#include "platform/precise_clock.h"
#include "platform/quiet_standard_error.h"

namespace pc {
namespace {

constexpr int64_t microsPerSecond = 1'000'000;
// A callback later or earlier than this against the stream's own count of samples starts
// the timing anew (the device paused, the machine was suspended).
constexpr int64_t retimeMicros = 50'000;
// Smaller differences are followed slowly: the device's crystal and the monotonic clock
// differ by some parts in a million.
constexpr int64_t followDivisor = 100;
// No sound from a device that says it is running for this long is a failure.
constexpr int64_t silentDeviceMicros = 2'000'000;

class SdlCapture : public CaptureDevice {
 public:
  explicit SdlCapture(std::string name) : name_(std::move(name)) {}
  ~SdlCapture() override { stop(); }

  std::string start(CaptureRing& ring) override {
    ring_ = &ring;
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("SDL audio: ") + SDL_GetError();
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = captureSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlCapture::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 1, &want, &have, 0);
    if (device_ == 0)
      return (name_.empty() ? std::string("the default capture device")
                            : "the capture device \"" + name_ + "\"") +
             " cannot be opened: " + SDL_GetError();
    lastCallbackMicros_.store(steadyMicros(), std::memory_order_relaxed);
    SDL_PauseAudioDevice(device_, 0);
    return "";
  }

  std::string failure() override {
    if (device_ == 0) return "";
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return "the device stopped";
    if (steadyMicros() - lastCallbackMicros_.load(std::memory_order_relaxed) > silentDeviceMicros)
      return "no sound came from the device for two seconds";
    return "";
  }

  void stop() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
  }

 private:
  static void callback(void* self, Uint8* stream, int length) {
    static_cast<SdlCapture*>(self)->deliver(reinterpret_cast<const int16_t*>(stream),
                                            size_t(length) / sizeof(int16_t));
  }

  // The buffer has just filled: its first sample sounded its length ago. The stream is
  // timed by its own count of samples from an anchor that follows the monotonic clock
  // slowly, so the blocks join without the jitter of the callbacks.
  void deliver(const int16_t* samples, size_t count) {
    int64_t now = steadyMicros();
    lastCallbackMicros_.store(now, std::memory_order_relaxed);
    int64_t measured = now - int64_t(count) * microsPerSecond / captureSampleRate;
    int64_t expected = anchorMicros_ + delivered_ * microsPerSecond / captureSampleRate;
    int64_t error = measured - expected;
    if (delivered_ == 0 || std::llabs(error) > retimeMicros) {
      anchorMicros_ = measured;
      delivered_ = 0;
      expected = measured;
    } else {
      anchorMicros_ += error / followDivisor;
      expected += error / followDivisor;
    }
    pushSamples(*ring_, expected, samples, count);
    delivered_ += int64_t(count);
  }

  std::string name_;
  CaptureRing* ring_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  bool audioStarted_ = false;
  std::atomic<int64_t> lastCallbackMicros_{0};
  // The callback thread's own.
  int64_t anchorMicros_ = 0;
  int64_t delivered_ = 0;
};

}  // namespace

std::unique_ptr<CaptureDevice> openSdlCapture(const std::string& setting, std::string& problem) {
  problem.clear();
  std::string name;
  if (setting.rfind("device:", 0) == 0) name = setting.substr(7);
  else if (setting != "default") {
    problem = "the capture setting \"" + setting + "\" names no device";
    return nullptr;
  }
  return std::make_unique<SdlCapture>(name);
}

}  // namespace pc
