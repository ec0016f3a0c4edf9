/*
 * Enlarges the model's frame buffer by a whole factor, turns each pixel's attribute into a colour
 * and hands the finished rows to writeRgbPng.
 */
#include "tools/screenshot/png_writer.h"

#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/rgb_png.h"

namespace tools {

bool writeScreenPng(const pc::ScreenModel& model, const std::string& path, int scale) {
  if (model.width <= 0 || model.height <= 0 || scale < 1) return false;
  pc::RgbFrame frame;
  frame.width = model.width * scale;
  frame.height = model.height * scale;
  frame.pixels.reserve(size_t(frame.width) * size_t(frame.height));
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      // Integer division repeats the source pixels: at scale 2, x = 6 and x = 7 both read column
      // 3.
      const int attribute = model.pixels[size_t(y / scale) * model.width + size_t(x / scale)];
      frame.pixels.push_back(pc::attributeRgb(model, attribute));
    }
  return pc::writeRgbPng(frame, path);
}

}  // namespace tools
