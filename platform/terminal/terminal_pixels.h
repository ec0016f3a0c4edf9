// A terminal shows characters only. On a graphics screen a text cell that holds a character
// shows that character; a blank one shows a coarse picture of the pixels under it, one
// character a cell, so pictures drawn with the graphics procedures (star fields, charts,
// boxes) can be made out in a terminal too.
#pragma once

#include "platform/screen.h"

namespace pc {

// The character (code page 437) and colour a terminal shows for the pixels of the cell at
// (row, col) of a graphics screen, on the model's background. A cell without lit pixels
// (none of an attribute that shows another colour than the background) is a blank.
Cell pixelCell(const ScreenModel& model, int row, int col);

}  // namespace pc
