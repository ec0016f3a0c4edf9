// The pings program built without SDL2: no sound devices; everything else works.
#include "pings/sound_devices.h"

namespace pings {

std::unique_ptr<SoundOutput> openDefaultSoundOutput(std::string& problem) {
  problem = "no sound output: pings was built without SDL2";
  return nullptr;
}

std::unique_ptr<SoundInput> openCaptureDevice(const std::string&, std::string& problem) {
  problem = "no capture device: pings was built without SDL2";
  return nullptr;
}

}  // namespace pings
