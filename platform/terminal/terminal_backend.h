// The terminal back end: the PC's text screen in any terminal, through ncursesw.
//
// It joins the curses session (terminal_session.h), the renderer of the screen model
// (terminal_renderer.h), the key input (terminal_input.h) and real time
// (platform/precise_clock.h); outside programs are started by child_process.h. The terminal has no
// speaker, only the bell. It reports itself closed when the terminal has gone or an end
// signal asks the program to end (signals.h).
//
// Only one terminal back end can exist at a time. Making one takes over the terminal on
// standard input and output; it throws std::runtime_error with a one-line reason when there
// is none or it cannot be used. Destroying it gives the terminal back as it was.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace pc {

std::unique_ptr<Backend> makeTerminalBackend();

}  // namespace pc
