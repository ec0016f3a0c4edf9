/*
 * Frees the EMS handles that the driver reports now and the mark did not record, stopping at the
 * first failure.
 */
#include "release/ems_cleanup.h"

#include <algorithm>

#include "platform/dos/ems.h"

namespace release {

using namespace dospc;

EmsCleanup cleanUpEms(DosPc& pc, const MarkState& state, uint16_t ownPsp) {
  const EmsHandleCount now = emsGetAllHandles(pc, ownPsp, kEmsTableOffset);
  if (now.status != kEmsOk) return EmsCleanup::NotResponding;
  // Tested before the first free, so this result means no handle was touched.
  if (now.count > kMaxEmsHandles) return EmsCleanup::TooManyHandles;
  const auto& before = state.emsHandles;
  for (uint16_t i = 0; i < now.count; ++i) {
    // An entry is four bytes with the handle in its first word: entry 2 is read at 1008h.
    const uint16_t handle = peek16(pc.memory, ownPsp, uint16_t(kEmsTableOffset + 4 * i));
    if (std::find(before.begin(), before.end(), handle) != before.end()) continue;
    if (emsFreeHandle(pc, handle) != kEmsOk) return EmsCleanup::FreeFailed;
  }
  return EmsCleanup::Done;
}

}  // namespace release
