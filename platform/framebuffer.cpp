// Placeholder until the frame buffer lands: keeps the graphics modes' buffer sized.
#include "platform/framebuffer.h"

#include <algorithm>

namespace pc {

void framebufferReset(ScreenModel& m) {
  m.width = m.mode == ScreenMode::ega640x350 ? 640 : m.mode == ScreenMode::cga320x200 ? 320 : 0;
  m.height = m.mode == ScreenMode::ega640x350 ? 350 : m.mode == ScreenMode::cga320x200 ? 200 : 0;
  m.pixels.assign(size_t(m.width) * m.height, 0);
  m.view = {};
}
void framebufferClear(ScreenModel& m) { std::fill(m.pixels.begin(), m.pixels.end(), 0); }
void framebufferDrawCell(ScreenModel&, int, int) {}
void framebufferScrollText(ScreenModel&) {}
void framebufferSetBackground(ScreenModel&, int) {}
int cellWidth(const ScreenModel&) { return 8; }
int cellHeight(const ScreenModel& m) { return m.mode == ScreenMode::cga320x200 ? 8 : 14; }
uint32_t textColourRgb(int) { return 0; }
uint32_t egaColourRgb(int) { return 0; }

}  // namespace pc
