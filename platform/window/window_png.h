// The window's pictures as PNG files (8-bit RGB): the screenshot of the Print Screen key,
// and reading one back for the checks of the end-to-end test. Reads only what writeRgbPng
// writes (one image, no interlace, rows without filters).
#pragma once

#include <string>

#include "platform/window/window_frame.h"

namespace pc {

bool writeRgbPng(const RgbFrame& frame, const std::string& path);
// False when the file is missing or not of that form.
bool readRgbPng(const std::string& path, RgbFrame& frame);

// The first "screen-NNN.png" in `folder` that does not exist yet (NNN from 001).
std::string nextScreenshotName(const std::string& folder);

}  // namespace pc
