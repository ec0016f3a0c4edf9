#pragma once
// The DOS functions (interrupt 21h) that programs on this PC call.
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_pc.h"

namespace dospc {

// Thrown by function 4Ch after DOS has done its termination work; the
// process runner (process.h) catches it. It never leaves a runner.
struct ProcessEnded {
  uint8_t exitCode;
};

struct FarAddress {
  uint16_t seg;
  uint16_t off;
};

// 52h: address of the list of lists; the word at ES:BX - 2 is the first
// memory block header's segment.
FarAddress dosListOfLists(DosPc& pc);

struct DosStatus {
  bool carry = false;
  uint16_t ax = 0;
};
constexpr uint16_t kDosErrorBadBlock = 9;  // invalid memory block address

// 49h: frees the block whose data starts at ES (its header is at ES - 1).
DosStatus dosFreeMemory(DosPc& pc, uint16_t es);

// 4Ch: terminates the current process: reinstates vectors 22h, 23h and 24h
// from its process header, frees its blocks, makes its parent current, and
// throws ProcessEnded.
[[noreturn]] void dosTerminate(DosPc& pc, uint8_t exitCode);

// 31h: terminate and stay resident; the process keeps its blocks.
void dosKeepProcess(DosPc& pc);

uint16_t dosCurrentPsp(const DosPc& pc);
void dosSetCurrentPsp(DosPc& pc, uint16_t psp);

// Standard output (function 40h on handle 1).
void dosWrite(DosPc& pc, std::string_view text);

}  // namespace dospc
