// The window back end: the PC's screens in an SDL2 window.
//
// It renders the screen model (window_frame.h) into a window of 640 x 480 times a whole
// scale chosen from the desktop, delivers the keys (window_keys.h), sounds the speaker's
// tones (window_sound.h), runs the outside editor in a terminal (window_editor.h) and keeps
// real time as the terminal does (the last stretch before a deadline spun). Closing the
// window ends the program as Esc does (window_close.h). Print Screen writes what the window
// shows as screen-NNN.png into the current folder, the station's.
//
// Only one window back end can exist at a time. Making one throws std::runtime_error with a
// one-line reason when there is no display or SDL cannot open a window there.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace pc {

std::unique_ptr<Backend> makeWindowBackend();

}  // namespace pc
