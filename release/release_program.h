#pragma once
// release: frees the resident programs loaded after a mark and puts the
// machine back into the state the mark recorded. It runs inside the
// simulated PC; its main is called with its own process header segment.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/dos/process.h"

namespace release {

// Its program block: process header, code and data, and the EMS handle
// table at kEmsTableOffset.
constexpr uint16_t kReleaseParagraphs = 0x200;

void releaseMain(dospc::DosPc& pc, uint16_t ownPsp);

extern const dospc::GuestProgram kReleaseProgram;

}  // namespace release
