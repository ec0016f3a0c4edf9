// One detected region made into a ping: its keying speed, its letters, its start, length,
// strength, tone and kind, its key-down stretches and its envelope.
#pragma once

#include <optional>

#include "rx/ping_detection.h"
#include "rx/ping_finder.h"

namespace rx {

// Nothing when no keying could be read in it (a few key-downs at least).
std::optional<Ping> measurePing(const DetectedRegion& region, const FinderSettings& settings);

}  // namespace rx
