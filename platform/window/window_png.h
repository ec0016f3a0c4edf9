// The window's pictures as PNG files (platform/rgb_png.h): the screenshot of the Print
// Screen key, and reading one back for the checks of the end-to-end test.
#pragma once

#include <string>

#include "platform/rgb_png.h"
#include "platform/window/window_frame.h"

namespace pc {

// The first "screen-NNN.png" in `folder` that does not exist yet (NNN from 001).
std::string nextScreenshotName(const std::string& folder);

}  // namespace pc
