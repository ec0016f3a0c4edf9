/*
 * Builds the memory and device state of a PC just after start-up and returns it by value. bootPc
 * fills one zeroed memory in stages: the interrupt vectors, the keyboard ring and video pointer, a
 * chain of four memory blocks, then the command processor's process header and environment. The
 * vectors must come before the process header, which copies some of them, and the snapshot in
 * bootVectors is taken once they are all set.
 */
#include "platform/dos/boot.h"

#include <algorithm>

#include "platform/dos/arena.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/pc_layout.h"
#include "platform/dos/process.h"

namespace dospc {

constexpr uint16_t kDosBlockSeg = kFirstMcbSeg + 1;
// Each header lies one paragraph past the end of the block before it, the same sum nextHeaderSeg
// makes, so the sizes used here and in bootArena must agree or the chain breaks.
constexpr uint16_t kShellHeaderSeg = kFirstMcbSeg + kDosBlockParagraphs + 1;
constexpr uint16_t kShellEnvHeaderSeg = kShellHeaderSeg + kShellParagraphs + 1;
constexpr uint16_t kFreeHeaderSeg = kShellEnvHeaderSeg + kShellEnvironmentParagraphs + 1;
constexpr uint16_t kDefaultHandlerOffset = 0xFF53;  // an IRET in the ROM
constexpr uint16_t kDosEntryOffset = 0x0400;
constexpr uint16_t kEmsEntryOffset = 0x0200;

uint16_t shellPsp() { return kShellHeaderSeg + 1; }

// A vector is four bytes, offset word first: number 21h fills offsets 84h to 87h of the table.
static void setVector(DosPc& pc, unsigned number, uint16_t seg, uint16_t off) {
  poke16(pc.memory, kVectorTableSeg, uint16_t(number * 4), off);
  poke16(pc.memory, kVectorTableSeg, uint16_t(number * 4 + 2), seg);
}

static void bootVectors(DosPc& pc, bool ems) {
  for (unsigned v = 0; v < 256; ++v) setVector(pc, v, kBiosRomSeg, kDefaultHandlerOffset);
  // Replaces the default for 00h to 1Fh with ROM entries 40h bytes apart, so vector 10h points at
  // offset E400h.
  for (unsigned v = 0; v < 0x20; ++v) setVector(pc, v, kBiosRomSeg, uint16_t(0xE000 + v * 0x40));
  setVector(pc, 0x21, kDosDataSeg, kDosEntryOffset);
  setVector(pc, 0x22, shellPsp(), 0x0150);
  setVector(pc, 0x23, shellPsp(), 0x0160);
  setVector(pc, 0x24, shellPsp(), 0x0170);
  if (ems) setVector(pc, 0x67, kDosBlockSeg, kEmsEntryOffset);
}

// Head equal to tail means the ring holds no keys; the end pointer lies one word past the last
// slot.
static void bootBiosData(DosPc& pc) {
  poke16(pc.memory, kBiosDataSeg, kKeyboardHeadOffset, kKeyboardRingFirst);
  poke16(pc.memory, kBiosDataSeg, kKeyboardTailOffset, kKeyboardRingFirst);
  poke16(pc.memory, kBiosDataSeg, kKeyboardRingStartPtr, kKeyboardRingFirst);
  poke16(pc.memory, kBiosDataSeg, kKeyboardRingEndPtr, kKeyboardRingLast + 2);
  // Video save pointer: a far pointer to the video parameter table in the video ROM.
  poke16(pc.memory, kBiosDataSeg, kVideoSavePointerOffset, 0x0000);
  poke16(pc.memory, kBiosDataSeg, kVideoSavePointerOffset + 2, 0xC000);
}

static void bootArena(DosPc& pc) {
  poke16(pc.memory, kDosDataSeg, kFirstMcbWordOffset, kFirstMcbSeg);
  writeBlockHeader(pc.memory, {kFirstMcbSeg, kMcbMiddle, kOwnerDos, kDosBlockParagraphs});
  writeBlockHeader(pc.memory, {kShellHeaderSeg, kMcbMiddle, shellPsp(), kShellParagraphs});
  writeBlockHeader(pc.memory, {kShellEnvHeaderSeg, kMcbMiddle, shellPsp(), kShellEnvironmentParagraphs});
  // The last block takes what is left: its size makes the block end exactly at kMemoryTopSeg.
  writeBlockHeader(pc.memory, {kFreeHeaderSeg, kMcbLast, kOwnerFree, uint16_t(kMemoryTopSeg - kFreeHeaderSeg - 1)});
}

static void bootShell(DosPc& pc) {
  const uint16_t psp = shellPsp();
  const uint16_t env = kShellEnvHeaderSeg + 1;
  poke8(pc.memory, psp, kPspInt20, 0xCD);
  poke8(pc.memory, psp, kPspInt20 + 1, 0x20);
  poke16(pc.memory, psp, kPspMemoryTop, kMemoryTopSeg);
  // Copies the vectors bootVectors has just set; returnToParent writes this field back into the
  // table when a process ends.
  pokeBytes(pc.memory, psp, kPspTerminateVectors,
            peekBytes(pc.memory, kVectorTableSeg, kTerminateVectorsOffset, kTerminateVectorsBytes));
  poke16(pc.memory, psp, kPspParent, psp);  // the command processor is its own parent
  poke16(pc.memory, psp, kPspEnvironment, env);
  // The byte before this one is still zero from the fresh memory, so the tail has length zero.
  poke8(pc.memory, psp, kPspCommandTail + 1, '\r');
  pokeBytes(pc.memory, env, 0, environmentFor("COMMAND.COM"));
  dosSetCurrentPsp(pc, psp);
}

DosPc bootPc(const BootOptions& options) {
  DosPc pc;
  pc.machineType = options.machineType;
  bootVectors(pc, options.ems);
  bootBiosData(pc);
  bootArena(pc);
  bootShell(pc);
  pc.ems.installed = options.ems;
  pc.ems.totalPages = options.ems ? options.emsPages : 0;
  if (options.ems) pc.ems.handles.push_back({0, 0, false});
  const auto vectors = peekBytes(pc.memory, kVectorTableSeg, 0, kVectorTableBytes);
  std::copy(vectors.begin(), vectors.end(), pc.bootVectors.begin());
  return pc;
}

}  // namespace dospc
