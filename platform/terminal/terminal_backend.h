// The terminal back end: the PC's text screen in any terminal, through ncursesw.
//
// It shows the model's text grid (80 x 25, or 40 x 25 on the 320 x 200 screen) at the top
// left of the terminal with the 16 colours and blinking; in the graphics modes the text
// grid is shown on the screen's background colour, so every screen stays readable, and a
// blank cell shows a coarse picture of the pixels under it (terminal_pixels.h). A
// terminal that is too small gets a notice instead, until it is made larger. Keys come as
// the PC's key codes (terminal_keys.h); the terminal has no speaker, only the bell.
//
// Only one terminal back end can exist at a time. Making one takes over the terminal on
// standard input and output; it throws std::runtime_error when there is none. Destroying it
// gives the terminal back as it was.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace pc {

std::unique_ptr<Backend> makeTerminalBackend();

}  // namespace pc
