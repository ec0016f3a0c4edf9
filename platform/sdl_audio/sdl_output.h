// The audio keying's output through SDL2 audio (audio_keying.h), for every display: SDL's
// audio starts without video, and the window's speaker may hold a device of its own beside
// it. main() registers sdlAudioOutputOpener with useAudioOutputOpener().
#pragma once

#include <memory>
#include <string>

#include "platform/audio_keying.h"

namespace pc {

// "default" opens SDL's default output; "device:NAME" the output SDL names so. The device pulls 48 kHz mono floats, SDL converting to what
// the hardware takes. Throws std::runtime_error with SDL's reason.
std::unique_ptr<AudioOutputDevice> sdlAudioOutputOpener(const std::string& setting,
                                                        int preferredRate, AudioPull pull);

}  // namespace pc
