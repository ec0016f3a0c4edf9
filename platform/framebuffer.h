// The pixel side of the screen model, used by screen.cpp to keep the frame buffer of the
// graphics modes in step with the text grid. Text is drawn from an 8 x 14 font on the
// 640 x 350 screen and from an 8 x 8 font on the 320 x 200 screen.
#pragma once

#include "platform/screen.h"

namespace pc {

// Sizes the frame buffer for model.mode (empty on the text screen), resets the palette
// and the viewport.
void framebufferReset(ScreenModel& model);
// Fills the whole frame buffer with attribute 0.
void framebufferClear(ScreenModel& model);
// Draws the character of one text cell: the cell's box in attribute 0, the glyph in its fg.
// On the 320 x 200 screen the fg keeps its two low bits (fg & 3), and a colour that is not
// black but whose low bits are 0 (4, 8, 12) is drawn in 3, so text never vanishes. The
// blink bit is not drawn: a back end may blink the glyph of a cell whose `blink` is set.
// True when a pixel changed (only then is the model's version bumped).
bool framebufferDrawCell(ScreenModel& model, int row, int col);
// Moves the pixels of text rows 2..25 up one row and clears the last row.
void framebufferScrollText(ScreenModel& model);
// The background colour of the graphics screens: palette entry 0 becomes the EGA colour
// of text colour `colour`, so the whole background changes, as on the old card.
void framebufferSetBackground(ScreenModel& model, int colour);

// Cell size in pixels of the mode's text grid.
int cellWidth(const ScreenModel& model);
int cellHeight(const ScreenModel& model);

// Added with the frame buffer (for graphics.cpp, the back ends and tests):
// The EGA colour number of an attribute after a mode set: 0,1,2,3,4,5,20,7,56..63 on the
// 640 x 350 screen; black, cyan, magenta, white (0, 59, 61, 63) for 0..3 on 320 x 200.
uint8_t defaultPaletteEntry(ScreenMode mode, int attribute);
// The attributes a mode has, as a bit mask: 15, or 3 on the 320 x 200 screen. Drawing
// colours and text colours are reduced with it.
int attributeMask(const ScreenModel& model);
// What an attribute shows now, through the palette, as 0xRRGGBB.
uint32_t attributeRgb(const ScreenModel& model, int attribute);

}  // namespace pc
