#pragma once
// The expanded-memory driver's interrupt 67h functions used on this PC.
// Each returns the status the driver leaves in AH.
#include <cstdint>
#include <optional>

#include "platform/dos/dos_pc.h"

namespace dospc {

constexpr uint8_t kEmsOk = 0x00;
constexpr uint8_t kEmsSoftwareFault = 0x80;   // internal error of the driver
constexpr uint8_t kEmsHardwareFault = 0x81;
constexpr uint8_t kEmsNoSuchHandle = 0x83;
constexpr uint8_t kEmsNoFreeHandle = 0x85;
constexpr uint8_t kEmsNotEnoughPages = 0x87;
constexpr uint16_t kEmsMaxHandles = 255;

struct EmsHandleCount {
  uint8_t status;  // AH
  uint16_t count;  // BX
};

// 4Dh: writes every handle with its page count (two words per entry) to
// ES:DI and returns their number. Without a driver nobody answers: AH keeps
// the function number.
EmsHandleCount emsGetAllHandles(DosPc& pc, uint16_t es, uint16_t di);

// 45h: frees handle DX and its pages. Handle 0 is the system's: freeing it
// only gives back its pages, the handle stays.
uint8_t emsFreeHandle(DosPc& pc, uint16_t dx);

// 43h: a new handle with `pages` pages.
struct EmsAllocation {
  uint8_t status;
  uint16_t handle;
};
EmsAllocation emsAllocatePages(DosPc& pc, uint16_t pages);

uint16_t emsFreePages(const EmsDriver& ems);

}  // namespace dospc
