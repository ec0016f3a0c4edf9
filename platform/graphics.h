// Drawing on the pixel frame buffer of the graphics screens (screen.h).
// Coordinates in pixels from the top left, relative to the viewport while one is set,
// and clipped to it. Colours are attributes 0..15 (0..3 on the 320 x 200 screen).
// Calls on the text screen do nothing.
//
// Details fixed by the implementation (graphics.cpp), each pinned by a test in
// tests/platform/graphics_test.cpp:
// - A colour is reduced to the mode's attributes (colour & 15, or & 3 on 320 x 200).
// - Coordinates may be any int; the figure is clipped, nothing is written outside the
//   viewport or the screen, and the work done is bounded by the clip rectangle's size.
// - A line sets the same pixels whichever end is given first; its dash pattern counts
//   pixels from (x1, y1), clipped ones included. A box draws its four sides as lines
//   (top and bottom from x1, left and right from y1), each starting the pattern afresh.
// - A circle's angles are taken by their absolute value, beyond 2 pi reduced modulo 2 pi;
//   the arc runs counter-clockwise from start to end (through 0 when end < start); equal
//   start and end set the one pixel at that angle; a negative radius draws nothing.
// - paint fills the 4-connected area of pixels not in borderColour around (x, y), each
//   pixel once; it does nothing when (x, y) is in the border colour or outside.
// - palette ignores an attribute outside the mode's range; a negative egaColour restores
//   the attribute's default. view takes the corners in any order and clamps them to the
//   screen; the viewport stays until viewReset or a mode set.
#pragma once

#include <cstdint>

namespace pc {

void pset(int x, int y, int colour);
int pointColour(int x, int y);  // -1 outside the screen or viewport

// A line; the 16-bit dash pattern is applied from its most significant bit, one bit a pixel.
void line(int x1, int y1, int x2, int y2, int colour, uint16_t dashPattern = 0xFFFF);
void box(int x1, int y1, int x2, int y2, int colour, uint16_t dashPattern = 0xFFFF);
void filledBox(int x1, int y1, int x2, int y2, int colour);

// A circle, arc or ellipse. Angles in radians from the positive x axis, counter-clockwise;
// a negative angle also draws the radius line to that end. aspect is the ratio of the
// vertical to the horizontal radius; aspect <= 0 means the screen's default (square pixels
// on the monitor: 4/3 * height / width). With aspect > 1 the vertical radius is r.
inline constexpr double fullCircleStart = 0.0;
inline constexpr double fullCircleEnd = 6.283185307179586;
void circle(int x, int y, int radius, int colour, double startAngle = fullCircleStart,
            double endAngle = fullCircleEnd, double aspect = 0.0);

// Flood fill from (x, y) with fillColour, up to pixels of borderColour.
void paint(int x, int y, int fillColour, int borderColour);

// Maps an attribute to an EGA colour number 0..63; paletteReset restores the default.
void palette(int attribute, int egaColour);
void paletteReset();

// Sets the viewport to the screen rectangle (x1, y1)-(x2, y2); viewReset removes it.
void view(int x1, int y1, int x2, int y2);
void viewReset();

}  // namespace pc
