// The picture the window shows, composed from the screen model as plain RGB: the text
// screen's cells drawn from the text-mode font, or the graphics screens' frame buffer through
// the palette, with blinking text and the cursor in the phases of the moment. Pure
// functions, so the pixels can be tested without a display.
//
// The picture is composed at the mode's own size (640 x 400 for the text screen of 8 x 16
// cells, 640 x 350, 320 x 200); the window stretches it to a 4:3 area, as a monitor of the
// period showed every mode across the same glass (windowLayout below).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rgb_png.h"
#include "platform/screen.h"

namespace pc {

// The display's blinking: text blinks with a period of 32 frames of the 70 Hz text mode,
// the cursor twice as fast; both start visible.
inline constexpr int64_t blinkHalfPeriodMicros = 16 * 1'000'000 / 70;
inline constexpr int64_t cursorHalfPeriodMicros = 8 * 1'000'000 / 70;

struct BlinkPhases {
  bool textVisible = true;    // blinking text shows its glyph
  bool cursorVisible = true;  // the cursor's underline shows
  bool operator==(const BlinkPhases&) const = default;
};
BlinkPhases blinkPhasesAt(int64_t monotonicMicros);

// The text-mode font: glyph rows of `height` bytes per character, bit 7 leftmost.
struct TextFont {
  const uint8_t* rows = nullptr;
  int height = 0;
};
TextFont textModeFont();

// Whether the phases change what the model shows: a cell that blinks, or the cursor on the
// text screen.
bool showsBlinking(const ScreenModel& model);
bool showsCursor(const ScreenModel& model);

// Composes the whole picture into `out` (resized as needed).
void composeFrame(const ScreenModel& model, BlinkPhases phases, RgbFrame& out);

// When only the cursor's phase has changed since `out` was composed from this very model
// (same cells, same cursor place), the cursor's cell alone is drawn again into `out`, and
// its pixel area returned; std::nullopt when the model shows no cursor or `out` is not a
// text screen's picture (compose the whole frame then).
struct CellArea {
  int x = 0, y = 0, width = 0, height = 0;
};
std::optional<CellArea> recomposeCursorCell(const ScreenModel& model, BlinkPhases phases,
                                            RgbFrame& out);

// Where the picture goes: a 4:3 area of whole multiples of 640 x 480.
struct WindowLayout {
  int scale = 1;
  int width = 640;
  int height = 480;
};
inline constexpr int baseWidth = 640;
inline constexpr int baseHeight = 480;
// The largest whole scale whose 640k x 480k fits the usable desktop; 1 on a smaller one.
WindowLayout layoutForDesktop(int desktopWidth, int desktopHeight);

// The 4:3 rectangle the picture fills in a window of this size: the largest whole multiple
// of 640 x 480 that fits, centred; in a window smaller than 640 x 480 the largest 4:3 area.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
};
PictureRect pictureRect(int windowWidth, int windowHeight);

}  // namespace pc
