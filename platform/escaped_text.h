// Bytes that came from a file or a user, made safe to show on a terminal in a message:
// control characters, escape sequences, invisible and direction-changing characters, a
// byte-order mark and bytes that are not UTF-8 are shown as \xNN; the rest as it is. So
// "clock = ESC[2J" in velkora.conf is reported as "\x1b[2J" instead of clearing the screen.
// Standalone, so every program can link it.
#pragma once

#include <string>
#include <string_view>

namespace pc {

std::string escapedForTerminal(std::string_view bytes);

}  // namespace pc
