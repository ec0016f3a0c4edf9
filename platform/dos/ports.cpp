/*
 * Notes port writes and interrupt-flag changes in the trace and applies them to the machine state,
 * the machine type deciding which two ports reach the masks.
 */
#include "platform/dos/ports.h"

#include <cstdio>

#include "platform/dos/pc_layout.h"

namespace dospc {

MaskPorts maskPortsOf(char machineType) {
  if (machineType == 'N') return {kNecMasterMaskPort, kNecSlaveMaskPort};
  return {kIbmMasterMaskPort, kIbmSlaveMaskPort};
}

void outPort(DosPc& pc, uint16_t port, uint8_t value) {
  char line[32];
  std::snprintf(line, sizeof line, "out %02X,%02X", unsigned(port), unsigned(value));
  pc.trace.push_back(line);
  const MaskPorts ports = maskPortsOf(pc.machineType);
  // On 'I', writing FBh to port 21h traces "out 21,FB" and sets masterMask.
  if (port == ports.master) pc.masterMask = value;
  if (port == ports.slave) pc.slaveMask = value;
}

void disableInterrupts(DosPc& pc) {
  pc.trace.push_back("cli");
  pc.interruptsEnabled = false;
}

void enableInterrupts(DosPc& pc) {
  pc.trace.push_back("sti");
  pc.interruptsEnabled = true;
}

}  // namespace dospc
