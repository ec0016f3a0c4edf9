// The picture of a ping's envelope in block characters: time runs across the columns (the
// whole ping), the amplitude over the noise floor up the rows, in half-cell steps, from the
// floor (nothing drawn) to the ping's peak (the top row full).
#pragma once

#include <string>
#include <vector>

#include "rx/ping_finder.h"

namespace pings {

// rows strings of columns code page 437 bytes, top row first.
std::vector<std::string> envelopePicture(const rx::Ping& ping, int columns, int rows);

}  // namespace pings
