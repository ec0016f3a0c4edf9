// The table of back ends, chosen by name. Only main() and the tests use it.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace pc {

// "terminal" or "window"; "auto" picks the window when a display is there and the window
// back end is built, else the terminal. nullptr for an unknown name.
std::unique_ptr<Backend> makeBackend(const std::string& name);

}  // namespace pc
