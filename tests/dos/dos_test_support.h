#pragma once
// Helpers for the tests of the simulated PC, release and flagclr: running a
// program inside a PC, and a snapshot of the machine state that release
// restores, compared part by part.
#include <array>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dos/arena.h"
#include "platform/dos/dos_pc.h"
#include "platform/dos/pc_layout.h"
#include "platform/dos/process.h"
#include "platform/dos/resident_programs.h"
#include "platform/dos/boot.h"

namespace dostest {

// The lines release prints most often, as the tests expect them.
constexpr const char* kBanner = "ZOZODOV 2.9a";
constexpr const char* kReleased = "Memory released above last MARK";
constexpr const char* kMess = "Memory may be a mess... Please reboot";
constexpr const char* kNoMarker = "No matching marker found, or protected marker encountered.";

struct GuestRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // what the program printed, line by line
};

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline GuestRun runGuest(dospc::DosPc& pc, const dospc::GuestProgram& program, const std::string& tail) {
  pc.console.clear();
  pc.trace.clear();
  std::string error;
  GuestRun run;
  run.exitCode = dospc::execProgram(pc, program, tail, &error);
  run.lines = splitLines(pc.console);
  return run;
}

// A block of the chain as DOS would use it: adjacent free blocks count as one.
using ChainBlock = std::tuple<uint16_t, uint16_t, uint16_t>;  // header segment, owner, paragraphs

inline std::vector<ChainBlock> allocationMap(const dospc::DosPc& pc) {
  std::vector<ChainBlock> map;
  for (const dospc::BlockHeader& h : dospc::walkArena(pc).blocks) {
    if (!map.empty() && h.owner == dospc::kOwnerFree && std::get<1>(map.back()) == dospc::kOwnerFree)
      std::get<2>(map.back()) = uint16_t(std::get<2>(map.back()) + h.size + 1);
    else
      map.emplace_back(h.seg, h.owner, h.size);
  }
  return map;
}

struct Snapshot {
  std::vector<ChainBlock> chain;
  std::vector<uint8_t> vectors;
  std::vector<uint8_t> videoSave;
  std::vector<uint8_t> interApp;
  uint8_t masterMask = 0;
  uint8_t slaveMask = 0;
  std::vector<std::pair<uint16_t, uint16_t>> emsHandles;
};

inline Snapshot snapshotOf(const dospc::DosPc& pc) {
  using namespace dospc;
  Snapshot s;
  s.chain = allocationMap(pc);
  s.vectors = peekBytes(pc.memory, kVectorTableSeg, 0, kVectorTableBytes);
  s.videoSave = peekBytes(pc.memory, kBiosDataSeg, kVideoSavePointerOffset, kVideoSavePointerBytes);
  s.interApp = peekBytes(pc.memory, kBiosDataSeg, kInterAppAreaOffset, kInterAppAreaBytes);
  s.masterMask = pc.masterMask;
  s.slaveMask = pc.slaveMask;
  for (const EmsHandle& h : pc.ems.handles) s.emsHandles.emplace_back(h.handle, h.pages);
  return s;
}

// The interrupt vectors whose far pointers differ, as text for failure messages.
inline std::string vectorDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::ostringstream out;
  for (size_t v = 0; v < 256 && v * 4 + 3 < a.size() && v * 4 + 3 < b.size(); ++v)
    for (int i = 0; i < 4; ++i)
      if (a[v * 4 + i] != b[v * 4 + i]) {
        out << std::hex << "vector " << v << " ";
        break;
      }
  return out.str();
}

inline int indexOf(const std::vector<std::string>& trace, const std::string& entry) {
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i] == entry) return int(i);
  return -1;
}

inline int indexOfPrefix(const std::vector<std::string>& trace, const std::string& prefix) {
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i].rfind(prefix, 0) == 0) return int(i);
  return -1;
}

// --- a busy PC ---

using namespace dospc;

enum class MarkKind { Memory, File };

struct BusyPc {
  DosPc pc;
  Snapshot beforeMark;
  Snapshot atMark;
  uint16_t markPsp = 0;
};

inline ResidentProgram program(const char* name, std::vector<uint8_t> hooks, std::vector<uint16_t> ems = {},
                        std::vector<uint8_t> irqs = {}, bool interApp = false) {
  return {name, "", 0x40, std::move(hooks), std::move(ems), std::move(irqs), interApp};
}

inline void installOrFail(const Installed& installed) { ASSERT_NE(installed.psp, 0) << installed.error; }

// Boot, two resident programs, the mark, three more with hooked vectors, EMS
// pages, IRQs enabled and the inter-application area written.
inline BusyPc busyPc(char type, MarkKind kind = MarkKind::Memory, const char* markName = "") {
  BusyPc busy;
  DosPc& pc = busy.pc;
  pc = bootPc({type, true, 256});
  installOrFail(startResident(pc, program("EARLY1.COM", {0x09})));
  installOrFail(startResident(pc, program("EARLY2.COM", {0x1C}, {2})));
  busy.beforeMark = snapshotOf(pc);
  const Installed mark = kind == MarkKind::Memory ? installMark(pc, markName) : installFileMark(pc, "FM.DAT");
  installOrFail(mark);
  busy.markPsp = mark.psp;
  busy.atMark = snapshotOf(pc);
  installOrFail(startResident(pc, program("LATE1.COM", {0x08, 0x09, 0x23}, {4}, {3}, true)));
  installOrFail(startResident(pc, program("LATE2.COM", {0x21}, {1})));
  installOrFail(startResident(pc, program("LATE3.COM", {0x2F}, {}, {10})));
  return busy;
}

}  // namespace dostest
