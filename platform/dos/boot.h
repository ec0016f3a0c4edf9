#pragma once
// A freshly booted PC: vectors into the BIOS ROM and DOS, the BIOS data area,
// the arena with DOS's own block and the command processor, and (when asked
// for) an EMS board with its driver.
#include <cstdint>

#include "platform/dos/dos_pc.h"

namespace dospc {

struct BootOptions {
  char machineType = 'I';
  bool ems = true;
  uint16_t emsPages = 256;  // 4 MiB
};

DosPc bootPc(const BootOptions& options);

// The command processor's process header segment on a booted PC.
uint16_t shellPsp();

}  // namespace dospc
