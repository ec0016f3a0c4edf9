#pragma once
// Port output and the interrupt flag. Only the interrupt-controller mask ports
// are wired; a write to any other port goes nowhere. Every write and every
// change of the interrupt flag is noted in the machine's trace.
#include <cstdint>

#include "platform/dos/dos_pc.h"

namespace dospc {

struct MaskPorts {
  uint16_t master;
  uint16_t slave;
};

// The mask ports of a machine type: 0x21/0xA1 on 'I', 0x02/0x0A on 'N'.
MaskPorts maskPortsOf(char machineType);

void outPort(DosPc& pc, uint16_t port, uint8_t value);
void disableInterrupts(DosPc& pc);
void enableInterrupts(DosPc& pc);

}  // namespace dospc
