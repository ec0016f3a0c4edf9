/*
 * Supplies a guest program whose entry point zeroes one byte of the simulated PC's memory and then
 * terminates.
 */
#include "flagclr/flag_clear.h"

#include "platform/dos/dos_calls.h"
#include "platform/dos/pc_layout.h"

namespace flagclr {

const dospc::GuestProgram kFlagclrProgram = {"FLAGCLR.COM", kFlagclrParagraphs, flagclrMain};

void flagclrMain(dospc::DosPc& pc, uint16_t) {
  dospc::poke8(pc.memory, dospc::kFlagByteSeg, dospc::kFlagByteOffset, 0x00);
  dospc::dosTerminate(pc, 0);
}

}  // namespace flagclr
