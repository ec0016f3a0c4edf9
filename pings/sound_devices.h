// The sound devices of the pings program: an output that plays a rendered sound, and a
// capture device that delivers the receiver's samples. The program opens them through SDL
// (sdl_sound.cpp); the tests hand in their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/wav_file.h"

namespace pings {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts the sound at once, cutting off what still plays; "" or what failed.
  virtual std::string play(const pc::Sound& sound) = 0;
  virtual void stop() = 0;
};

class SoundInput {
 public:
  virtual ~SoundInput() = default;
  virtual int sampleRate() const = 0;
  // Appends the samples that have arrived since the last call.
  virtual void takeArrived(std::vector<float>& into) = 0;
  // "" while the device works; once it has failed, one line of what happened.
  virtual std::string failure() { return ""; }
};

// The default output device; nullptr and the reason when there is none.
std::unique_ptr<SoundOutput> openDefaultSoundOutput(std::string& problem);
// The capture device of "default" or "device:NAME"; nullptr and the reason when it fails.
std::unique_ptr<SoundInput> openCaptureDevice(const std::string& setting, std::string& problem);

}  // namespace pings
