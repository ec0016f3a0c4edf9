/*
 * Answers the expanded-memory calls from the handle list in pc.ems, which is kept in ascending
 * handle order; free pages are not stored but worked out from that list. The query, free and
 * allocate calls are traced first, and without a driver they return their own function number as
 * the status.
 */
#include "platform/dos/ems.h"

#include <algorithm>
#include <cstdio>

namespace dospc {

static void note(DosPc& pc, const char* call, unsigned value) {
  char line[40];
  std::snprintf(line, sizeof line, "%s %04X", call, value);
  pc.trace.push_back(line);
}

EmsHandleCount emsGetAllHandles(DosPc& pc, uint16_t es, uint16_t di) {
  note(pc, "int67 4D", 0);
  if (!pc.ems.installed) return {0x4D, 0};
  if (pc.ems.queryStatus != kEmsOk) return {pc.ems.queryStatus, 0};
  uint16_t off = di;
  for (const EmsHandle& h : pc.ems.handles) {
    poke16(pc.memory, es, off, h.handle);
    poke16(pc.memory, es, uint16_t(off + 2), h.pages);
    off = uint16_t(off + 4);
  }
  return {kEmsOk, uint16_t(pc.ems.handles.size())};
}

uint8_t emsFreeHandle(DosPc& pc, uint16_t dx) {
  note(pc, "int67 45", dx);
  if (!pc.ems.installed) return 0x45;
  auto& handles = pc.ems.handles;
  auto it = std::find_if(handles.begin(), handles.end(), [dx](const EmsHandle& h) { return h.handle == dx; });
  if (it == handles.end()) return kEmsNoSuchHandle;
  if (it->failOnFree) return kEmsSoftwareFault;
  if (dx == 0) it->pages = 0;
  else handles.erase(it);
  return kEmsOk;
}

uint16_t emsFreePages(const EmsDriver& ems) {
  unsigned used = 0;
  for (const EmsHandle& h : ems.handles) used += h.pages;
  // Were 260 pages in use on a board of 256, the subtraction would wrap to 65532; the test gives 0
  // instead.
  return used >= ems.totalPages ? 0 : uint16_t(ems.totalPages - used);
}

EmsAllocation emsAllocatePages(DosPc& pc, uint16_t pages) {
  note(pc, "int67 43", pages);
  if (!pc.ems.installed) return {0x43, 0};
  if (pages > emsFreePages(pc.ems)) return {kEmsNotEnoughPages, 0};
  auto& handles = pc.ems.handles;
  for (uint16_t number = 1; number < kEmsMaxHandles; ++number) {
    // Finds the lowest unused number: with handles 0, 1 and 3, number 1 is taken, and 2 stops at
    // the entry for 3 and is inserted before it, which keeps the order.
    auto at = std::find_if(handles.begin(), handles.end(), [number](const EmsHandle& h) { return h.handle >= number; });
    if (at != handles.end() && at->handle == number) continue;
    handles.insert(at, EmsHandle{number, pages, false});
    return {kEmsOk, number};
  }
  return {kEmsNoFreeHandle, 0};
}

}  // namespace dospc
