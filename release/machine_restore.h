#pragma once
// Putting the machine back into the state the mark recorded.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "release/mark_state.h"

namespace release {

// With interrupts off: the vector table, the two BIOS areas (IBM only), the
// controller masks and the parent in release's own process header; then,
// with interrupts on again, vectors 22h to 24h into its process header, so
// that DOS reinstates exactly these when release terminates.
void restoreMachineState(dospc::DosPc& pc, const MarkState& state, uint16_t ownPsp);

}  // namespace release
