// The "memory" keying device: every write to a keying port set to "memory" is recorded
// here with the back end's time (tests on the headless machine read it).
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

struct KeyingEvent {
  int64_t atMicros;
  int comNumber;  // 1 or 2
  uint8_t lines;  // bit 0 DTR, bit 1 RTS
};

std::vector<KeyingEvent>& keyingTrace();

}  // namespace pc
