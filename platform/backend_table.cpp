// The back ends by name. A back end that was not built is simply not in the table.
#include <cstdlib>
#include <stdexcept>

#include "platform/backends.h"

#ifdef VELKORA_HAVE_TERMINAL
#include "platform/terminal/terminal_backend.h"
#endif
#ifdef VELKORA_HAVE_WINDOW
#include "platform/window/window_backend.h"
#endif

namespace pc {
namespace {

#ifdef VELKORA_HAVE_WINDOW
bool displayAvailable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}
#endif

}  // namespace

std::unique_ptr<Backend> makeBackend(const std::string& name) {
#ifdef VELKORA_HAVE_WINDOW
  if (name == "window") return makeWindowBackend();
  if (name == "auto" && displayAvailable()) {
    // A display that is named but cannot be reached (a stale DISPLAY over ssh) leaves the
    // terminal, which auto falls back to.
    try {
      return makeWindowBackend();
    } catch (const std::runtime_error&) {
    }
  }
#endif
#ifdef VELKORA_HAVE_TERMINAL
  if (name == "terminal" || name == "auto") return makeTerminalBackend();
#endif
  return nullptr;
}

}  // namespace pc
