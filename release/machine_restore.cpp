/*
 * Writes a recorded MarkState back into low memory, the interrupt controllers and release's
 * process header.
 */
#include "release/machine_restore.h"

#include "platform/dos/pc_layout.h"
#include "platform/dos/ports.h"

namespace release {

using namespace dospc;

void restoreMachineState(DosPc& pc, const MarkState& state, uint16_t ownPsp) {
  disableInterrupts(pc);
  pokeBytes(pc.memory, kVectorTableSeg, 0, state.vectors.data(), state.vectors.size());
  if (state.machineType == 'I') {
    pokeBytes(pc.memory, kBiosDataSeg, kVideoSavePointerOffset, state.videoSave.data(), state.videoSave.size());
    pokeBytes(pc.memory, kBiosDataSeg, kInterAppAreaOffset, state.interApp.data(), state.interApp.size());
  }
  // The machine letter selects the ports; the caller has let only 'I' or 'N' through.
  const MaskPorts ports = maskPortsOf(char(state.machineType));
  outPort(pc, ports.slave, state.slaveMask);
  outPort(pc, ports.master, state.masterMask);
  poke16(pc.memory, ownPsp, kPspParent, state.parentPsp);
  enableInterrupts(pc);
  // Read back from the table restored above, so the header gets the mark's vectors and not those
  // release was started with.
  pokeBytes(pc.memory, ownPsp, kPspTerminateVectors,
            peekBytes(pc.memory, kVectorTableSeg, kTerminateVectorsOffset, kTerminateVectorsBytes));
}

}  // namespace release
