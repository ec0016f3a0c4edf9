#pragma once
// Stand-ins for the programs an operator starts at the DOS prompt before
// release is run: ordinary resident programs, the mark, the file mark, the
// mark release must never pass, the watcher, and a running batch file. Each
// loads like a DOS program (process.h) and stays resident (function 31h);
// their records follow mark_records.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_pc.h"

namespace dospc {

struct ResidentProgram {
  std::string fileName = "TSR.COM";  // its name on drive C:
  std::string tail;                  // its command tail, DOS style (leading blank)
  uint16_t paragraphs = 0x40;        // program block, process header included
  std::vector<uint8_t> hookedVectors;  // interrupt numbers it points at itself
  std::vector<uint16_t> emsPages;      // one EMS handle per entry, of that many pages
  std::vector<uint8_t> unmaskedIrqs;   // IRQ lines 0..15 it enables at the controllers
  bool writesInterApp = false;         // puts its name into 0040:00F0
};

struct Installed {
  uint16_t psp = 0;   // 0 when it could not be installed (then the PC is unchanged)
  std::string error;
};

Installed startResident(DosPc& pc, const ResidentProgram& program);
// A mark named `name` ("" for none; a name beginning with "!" is protected).
Installed installMark(DosPc& pc, std::string_view name);
// A file mark whose state goes to `fileName` in the root of drive C:.
Installed installFileMark(DosPc& pc, std::string_view fileName);
Installed installNoPassMark(DosPc& pc);
Installed installWatcher(DosPc& pc);

// The command processor's block for a batch file, above whatever is loaded.
std::string beginBatch(DosPc& pc);
std::string endBatch(DosPc& pc);

// The state a mark records, in the order of a file mark's file.
std::vector<uint8_t> recordedState(const DosPc& pc, uint16_t parentPsp);

// Segment of the watcher's process, 0 when none is resident.
uint16_t findWatcher(const DosPc& pc);

}  // namespace dospc
