#pragma once
// flagclr: clears the byte at 0000:053F of the simulated PC and ends.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/dos/process.h"

namespace flagclr {

constexpr uint16_t kFlagclrParagraphs = 0x20;

// Arguments are not read; nothing is printed; the exit code is 0.
void flagclrMain(dospc::DosPc& pc, uint16_t ownPsp);

extern const dospc::GuestProgram kFlagclrProgram;

}  // namespace flagclr
