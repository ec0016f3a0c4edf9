#pragma once
// The tool's report of a PC's state.
#include <ostream>

#include "platform/dos/dos_pc.h"

namespace dospctool {

// The block chain with owners and names, the vectors that differ from those
// at boot, the masks, the EMS handles, the keyboard buffer, the byte at
// 0000:053F, the watcher's records and the batch file.
void showState(const dospc::DosPc& pc, std::ostream& out);

}  // namespace dospctool
