#pragma once
// The machine state a mark recorded, read from its segment or from a file
// mark's file.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/guest_memory.h"

namespace release {

struct MarkState {
  std::array<uint8_t, 1024> vectors{};
  std::array<uint8_t, 8> videoSave{};
  std::array<uint8_t, 16> interApp{};
  uint16_t parentPsp = 0;
  uint8_t machineType = 0;
  uint8_t slaveMask = 0;   // the mask of the second controller, written first
  uint8_t masterMask = 0;
  std::vector<uint16_t> emsHandles;  // handle numbers that existed
};

// Nothing when the bytes end before the fields or the n handle entries do.
std::optional<MarkState> parseMarkState(const std::vector<uint8_t>& bytes);

// The recorded fields and handle entries of the mark whose owner is markSeg,
// in the order of a mark file.
std::vector<uint8_t> markStateBytes(const dospc::GuestMemory& mem, uint16_t markSeg);

}  // namespace release
