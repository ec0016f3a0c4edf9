// The capture device of the receive recordings through SDL2 (SDL_OpenAudioDevice with
// iscapture set): mono 16-bit at pc::captureSampleRate, SDL converting from whatever the
// device gives. main() registers the opener (pc::registerCaptureOpener).
#pragma once

#include <memory>
#include <string>

#include "platform/audio_capture.h"

namespace pc {

// "default" opens the system's default capture device, "device:NAME" the one SDL names so
// (SDL_GetAudioDeviceName). nullptr and a problem line when it cannot be opened.
std::unique_ptr<CaptureDevice> openSdlCapture(const std::string& setting, std::string& problem);

}  // namespace pc
