// The "memory" printer: lines printed while the printer setting is "memory" (tests).
#pragma once

#include <string>
#include <vector>

namespace pc {

std::vector<std::string>& printedLines();

}  // namespace pc
