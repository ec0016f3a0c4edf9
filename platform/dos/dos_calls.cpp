/*
 * Carries out DOS calls on the simulated PC's state, recording some of them in the trace. The
 * current process is a word in DOS's data segment rather than a C++ field, and both ways of ending
 * a process go through returnToParent, which restores the saved vectors and switches that word to
 * the parent.
 */
#include "platform/dos/dos_calls.h"

#include <cstdio>

#include "platform/dos/arena.h"
#include "platform/dos/pc_layout.h"

namespace dospc {

static void note(DosPc& pc, const char* call, unsigned value) {
  char line[40];
  std::snprintf(line, sizeof line, "%s %04X", call, value);
  pc.trace.push_back(line);
}

FarAddress dosListOfLists(DosPc& pc) {
  pc.trace.push_back("int21 52");
  return {kDosDataSeg, kListOfListsOffset};
}

DosStatus dosFreeMemory(DosPc& pc, uint16_t es) {
  note(pc, "int21 49", es);
  const uint16_t headerSeg = uint16_t(es - 1);
  BlockHeader h = readBlockHeader(pc.memory, headerSeg);
  const bool validHeader = h.signature == kMcbMiddle || h.signature == kMcbLast;
  // A refused segment of 0 means no fault is set, not that segment 0 is refused.
  const bool refused = pc.refuseFreeSegment != 0 && es == pc.refuseFreeSegment;
  if (!validHeader || refused) return {true, kDosErrorBadBlock};
  // Only the owner changes; size and signature stay, so the chain keeps its shape and neighbours
  // are not merged here.
  h.owner = kOwnerFree;
  writeBlockHeader(pc.memory, h);
  return {};
}

uint16_t dosCurrentPsp(const DosPc& pc) { return peek16(pc.memory, kDosDataSeg, kCurrentPspOffset); }

void dosSetCurrentPsp(DosPc& pc, uint16_t psp) { poke16(pc.memory, kDosDataSeg, kCurrentPspOffset, psp); }

static void returnToParent(DosPc& pc, uint16_t psp) {
  const auto vectors = peekBytes(pc.memory, psp, kPspTerminateVectors, kTerminateVectorsBytes);
  pokeBytes(pc.memory, kVectorTableSeg, kTerminateVectorsOffset, vectors);
  dosSetCurrentPsp(pc, peek16(pc.memory, psp, kPspParent));
}

void dosTerminate(DosPc& pc, uint8_t exitCode) {
  note(pc, "int21 4C", exitCode);
  // Read before returnToParent makes the parent current; read later, it would name the parent,
  // whose blocks would then be freed.
  const uint16_t psp = dosCurrentPsp(pc);
  returnToParent(pc, psp);
  freeBlocksOwnedBy(pc, psp);
  throw ProcessEnded{exitCode};
}

void dosKeepProcess(DosPc& pc) {
  note(pc, "int21 31", 0);
  returnToParent(pc, dosCurrentPsp(pc));
}

void dosWrite(DosPc& pc, std::string_view text) { pc.console.append(text); }

}  // namespace dospc
