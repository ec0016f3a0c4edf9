// RGB pictures as PNG files (8-bit RGB, zlib from the system): the window's screenshots, the
// screenshot tool's pictures of the frame buffer, and reading one back for the checks of the
// end-to-end tests. Reads only what writeRgbPng writes (one image, no interlace, rows
// without filters). Standalone, so a tool writes pictures without the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct RgbFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row-major
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool writeRgbPng(const RgbFrame& frame, const std::string& path);
// False when the file is missing or not of that form.
bool readRgbPng(const std::string& path, RgbFrame& frame);

}  // namespace pc
