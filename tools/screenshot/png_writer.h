// The frame buffer of the screen model as a PNG picture (platform/rgb_png.h), for tools
// that show the pixel side to a person.
#pragma once

#include <string>

#include "platform/screen.h"

namespace tools {

// Writes the model's frame buffer through its palette, each pixel as scale x scale pixels.
// False when the model has no frame buffer or the file cannot be written.
bool writeScreenPng(const pc::ScreenModel& model, const std::string& path, int scale = 1);

}  // namespace tools
