#pragma once
// The whole simulated DOS PC: memory, the bits of hardware release and flagclr
// touch, the EMS driver and the folder that stands for drive C:.
//
// Everything except `console` and `trace` is kept in the machine image
// (image_file.h).
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/guest_memory.h"

namespace dospc {

struct EmsHandle {
  uint16_t handle = 0;
  uint16_t pages = 0;
  bool failOnFree = false;  // fault set on purpose: function 45h answers with an error
};

struct EmsDriver {
  bool installed = false;      // device EMMXXXX0 present, interrupt 67h answers
  uint16_t totalPages = 0;     // 16 KiB pages the board holds
  uint8_t queryStatus = 0;     // fault set on purpose: non-zero status of function 4Dh
  std::vector<EmsHandle> handles;  // in handle order; handle 0 belongs to the system
};

// Drive C:. With a folder set, its files are host files in that folder;
// without one (tests, fuzzing) they live in `files`, keyed by upper-case name.
struct DosDrive {
  std::filesystem::path folder;
  std::map<std::string, std::vector<uint8_t>> files;
};

struct DosPc {
  char machineType = 'I';        // 'I' IBM PC and compatibles, 'N' NEC PC-9800
  GuestMemory memory;
  uint8_t masterMask = 0xB8;     // first interrupt controller's mask register
  uint8_t slaveMask = 0x9D;      // second interrupt controller's mask register
  bool interruptsEnabled = true;
  EmsDriver ems;
  uint16_t refuseFreeSegment = 0;  // fault set on purpose: 49h fails for this segment
  uint16_t batchBlockSeg = 0;      // block of the running batch file, 0 when none
  std::array<uint8_t, 1024> bootVectors{};  // vector table as it was at boot
  DosDrive drive;

  std::string console;             // what the running programs wrote to standard output
  std::vector<std::string> trace;  // port writes, interrupt flag and system calls, in order
};

}  // namespace dospc
