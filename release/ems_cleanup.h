#pragma once
// Freeing the EMS handles made after the mark.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "release/mark_state.h"

namespace release {

// release asks the driver for the handles into a table of 512 entries in its
// own segment, and handles at most 32 of them.
constexpr uint16_t kEmsTableOffset = 0x1000;
constexpr uint16_t kEmsTableEntries = 512;
constexpr uint16_t kMaxEmsHandles = 32;

enum class EmsCleanup { Done, NotResponding, TooManyHandles, FreeFailed };

EmsCleanup cleanUpEms(dospc::DosPc& pc, const MarkState& state, uint16_t ownPsp);

}  // namespace release
