/*
 * Installs resident programs by writing their records straight into the simulated memory, without
 * running guest code. Each installer creates a process, fills in its segment and finishes with
 * dosKeepProcess; a psp of 0 in the result comes with the reason for a refusal. Installers other
 * than the watcher's call tellWatcher just before that last step, when their vector changes are
 * already in place. recordedState supplies the same bytes to a mark's segment and to a file mark's
 * file. The batch functions share pc.batchBlockSeg, where 0 means that no batch is running.
 */
#include "platform/dos/resident_programs.h"

#include "platform/dos/arena.h"
#include "platform/dos/boot.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/drive.h"
#include "platform/dos/ems.h"
#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"
#include "platform/dos/ports.h"
#include "platform/dos/process.h"

namespace dospc {

constexpr uint8_t kIret = 0xCF;
constexpr uint16_t kSmallStubParagraphs = 0x10;
// The vector copy ends at E20h, which rounds up to E2h paragraphs.
constexpr uint16_t kWatcherParagraphs = (kWatchEndOffset + 15) / 16;
constexpr uint16_t kBatchParagraphs = 0x10;

namespace {

struct WatchRecord {
  uint16_t words[4];
};

void pokeText(DosPc& pc, uint16_t seg, uint16_t off, std::string_view text) {
  pokeBytes(pc.memory, seg, off, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Undoes createProcess for a program that cannot stay: its blocks are freed and the parent named
// in its header becomes current again.
void abandonProcess(DosPc& pc, uint16_t psp) {
  freeBlocksOwnedBy(pc, psp);
  dosSetCurrentPsp(pc, peek16(pc.memory, psp, kPspParent));
}

// Appends the records of a program that went resident; the watcher records
// nothing more once its 128 records are used.
void tellWatcher(DosPc& pc, uint16_t psp, const std::vector<WatchRecord>& changes) {
  const uint16_t watcher = findWatcher(pc);
  if (watcher == 0 || watcher == psp) return;
  // The group marker comes first, so a program that changed no vectors still leaves one record
  // naming its segment.
  std::vector<WatchRecord> records{{{kWatchGroupMarker, psp, 0, 0}}};
  records.insert(records.end(), changes.begin(), changes.end());
  uint16_t count = peek16(pc.memory, watcher, kWatchByteCount);
  for (const WatchRecord& r : records) {
    // The limit is tested per record, so a large group may be stored only in part. At count 1016
    // the last record fits and brings the count to 1024.
    if (count + kWatchRecordBytes > kWatchMaxBytes) break;
    for (int w = 0; w < 4; ++w) poke16(pc.memory, watcher, uint16_t(kWatchRecords + count + 2 * w), r.words[w]);
    count = uint16_t(count + kWatchRecordBytes);
  }
  poke16(pc.memory, watcher, kWatchByteCount, count);
  // The copy is refreshed even when the records are full, so the next program is compared with the
  // current table.
  pokeBytes(pc.memory, watcher, kWatchVectors, peekBytes(pc.memory, kVectorTableSeg, 0, kVectorTableBytes));
}

uint16_t markParagraphs(const DosPc& pc) {
  // Rounds the fixed part plus 4 bytes per handle up to paragraphs. Two handles need 1343 + 8 =
  // 1351 bytes, hence 85 paragraphs. The handle count must not change before the record is
  // written.
  return uint16_t((kMarkEmsTable + kEmsEntryBytes * pc.ems.handles.size() + 15) / 16);
}

std::string checkResources(const DosPc& pc, const ResidentProgram& program) {
  unsigned pages = 0;
  // The sum is wider than 16 bits so that many page requests cannot wrap round to a small total.
  for (uint16_t p : program.emsPages) pages += p;
  if (!program.emsPages.empty() && !pc.ems.installed) return "this PC has no expanded memory";
  if (pages > emsFreePages(pc.ems)) return "not enough free EMS pages";
  if (pc.ems.handles.size() + program.emsPages.size() > kEmsMaxHandles) return "no free EMS handle";
  for (uint8_t irq : program.unmaskedIrqs)
    if (irq > 15) return "IRQ lines are 0 to 15";
  return "";
}

void unmaskIrq(DosPc& pc, uint8_t irq) {
  const MaskPorts ports = maskPortsOf(pc.machineType);
  // A cleared bit lets the line through, and the other bits keep their value. IRQ 10 is bit 2 of
  // the second controller: a mask of FFh becomes FBh.
  if (irq < 8) outPort(pc, ports.master, uint8_t(pc.masterMask & ~(1u << irq)));
  else outPort(pc, ports.slave, uint8_t(pc.slaveMask & ~(1u << (irq - 8))));
}

}  // namespace

// Tests the owner segment of each block, not the block itself, because the signature lies in the
// process segment. Returns 0 when no watcher is resident.
uint16_t findWatcher(const DosPc& pc) {
  for (const BlockHeader& h : walkArena(pc).blocks)
    if (h.owner != kOwnerFree && holdsText(pc.memory, h.owner, kWatcherSignatureOffset, kWatcherSignature))
      return h.owner;
  return 0;
}

// Builds the state in the order of the kMark offsets; the place of each byte is its only label.
// The second controller's mask therefore precedes the first's. The part before the handle table is
// 1055 bytes. The parent is passed in because the mark itself is already the current process.
std::vector<uint8_t> recordedState(const DosPc& pc, uint16_t parentPsp) {
  std::vector<uint8_t> s = peekBytes(pc.memory, kVectorTableSeg, 0, kVectorTableBytes);
  const auto video = peekBytes(pc.memory, kBiosDataSeg, kVideoSavePointerOffset, kVideoSavePointerBytes);
  const auto interApp = peekBytes(pc.memory, kBiosDataSeg, kInterAppAreaOffset, kInterAppAreaBytes);
  s.insert(s.end(), video.begin(), video.end());
  s.insert(s.end(), interApp.begin(), interApp.end());
  auto put16 = [&s](uint16_t v) {
    s.push_back(uint8_t(v));
    s.push_back(uint8_t(v >> 8));
  };
  put16(parentPsp);
  s.push_back(uint8_t(pc.machineType));
  s.push_back(pc.slaveMask);
  s.push_back(pc.masterMask);
  put16(uint16_t(pc.ems.handles.size()));
  for (const EmsHandle& h : pc.ems.handles) {
    put16(h.handle);
    put16(h.pages);
  }
  return s;
}

Installed startResident(DosPc& pc, const ResidentProgram& program) {
  // Checked before anything is allocated or hooked, so a refusal here needs no undoing.
  if (const std::string problem = checkResources(pc, program); !problem.empty()) return {0, problem};
  // Process header, 4 bytes per hooked vector rounded up, and 10h spare paragraphs. Three vectors
  // give 10h + 1 + 10h = 21h.
  const uint16_t minimum = uint16_t(0x10 + (4 * program.hookedVectors.size() + 15) / 16 + 0x10);
  const NewProcess p = createProcess(pc, program.fileName, program.tail, std::max(program.paragraphs, minimum));
  if (p.psp == 0) return {0, p.error};
  std::vector<WatchRecord> changes;
  for (size_t k = 0; k < program.hookedVectors.size(); ++k) {
    const uint8_t v = program.hookedVectors[k];
    const uint16_t entry = uint16_t(kPspProgramStart + 4 * k);
    poke8(pc.memory, p.psp, entry, kIret);
    // The old vector must be read before the two writes below replace it. If 21h is the second
    // vector, its stub is at offset 104h and the record takes the words at 84h and 86h. A vector
    // listed twice gets a second record whose old value is the first stub.
    changes.push_back({{v, peek16(pc.memory, 0, uint16_t(v * 4)), peek16(pc.memory, 0, uint16_t(v * 4 + 2)), 0}});
    poke16(pc.memory, kVectorTableSeg, uint16_t(v * 4), entry);
    poke16(pc.memory, kVectorTableSeg, uint16_t(v * 4 + 2), p.psp);
  }
  for (uint16_t pages : program.emsPages) emsAllocatePages(pc, pages);
  for (uint8_t irq : program.unmaskedIrqs) unmaskIrq(pc, irq);
  if (program.writesInterApp) {
    std::string name = program.fileName.substr(0, program.fileName.find('.'));
    // Pads with blanks or cuts, so exactly the 16 bytes of the area are written.
    name.resize(kInterAppAreaBytes, ' ');
    pokeText(pc, kBiosDataSeg, kInterAppAreaOffset, name);
  }
  tellWatcher(pc, p.psp, changes);
  dosKeepProcess(pc);
  return {p.psp, ""};
}

Installed installMark(DosPc& pc, std::string_view name) {
  const std::string tail = name.empty() ? "" : " " + std::string(name);
  const NewProcess p = createProcess(pc, "MARK.COM", tail, markParagraphs(pc));
  if (p.psp == 0) return {0, p.error};
  poke8(pc.memory, p.psp, kPspProgramStart, 0xEB);  // a short jump over the record
  poke8(pc.memory, p.psp, kPspProgramStart + 1, uint8_t(kMarkFixedBytes & 0xFF));
  poke8(pc.memory, p.psp, kPspProgramStart + 2, 0x90);
  pokeText(pc, p.psp, kMarkSignatureOffset, kMarkSignature);
  pokeBytes(pc.memory, p.psp, kMarkStateOffset, recordedState(pc, peek16(pc.memory, p.psp, kPspParent)));
  tellWatcher(pc, p.psp, {});
  dosKeepProcess(pc);
  return {p.psp, ""};
}

Installed installFileMark(DosPc& pc, std::string_view fileName) {
  const auto parts = dosPathParts(fileName);
  if (fileName.empty() || !parts || parts->size() != 1) return {0, "a file mark needs a plain file name"};
  const NewProcess p = createProcess(pc, "FMARK.COM", " " + std::string(fileName), kSmallStubParagraphs);
  if (p.psp == 0) return {0, p.error};
  pokeText(pc, p.psp, kFileMarkSignatureOffset, kFileMarkSignature);
  // The file is written before the watcher hears of the mark, so a failed write is undone without
  // leaving a record behind.
  if (!dosWriteFile(pc, fileName, recordedState(pc, peek16(pc.memory, p.psp, kPspParent)))) {
    abandonProcess(pc, p.psp);
    return {0, "cannot write the mark file " + std::string(fileName)};
  }
  tellWatcher(pc, p.psp, {});
  dosKeepProcess(pc);
  return {p.psp, ""};
}

Installed installNoPassMark(DosPc& pc) {
  const NewProcess p = createProcess(pc, "MARKNP.COM", "", kSmallStubParagraphs);
  if (p.psp == 0) return {0, p.error};
  pokeText(pc, p.psp, kNoPassSignatureOffset, kNoPassSignature);
  tellWatcher(pc, p.psp, {});
  dosKeepProcess(pc);
  return {p.psp, ""};
}

Installed installWatcher(DosPc& pc) {
  if (findWatcher(pc) != 0) return {0, "the watcher is already resident"};
  const NewProcess p = createProcess(pc, "WATCH.COM", "", kWatcherParagraphs);
  if (p.psp == 0) return {0, p.error};
  // The watcher keeps its signature where its command tail was.
  poke8(pc.memory, p.psp, kPspCommandTail, uint8_t(kWatcherSignature.size()));
  pokeText(pc, p.psp, kWatcherSignatureOffset, kWatcherSignature);
  poke8(pc.memory, p.psp, uint16_t(kWatcherSignatureOffset + kWatcherSignature.size()), '\r');
  poke16(pc.memory, p.psp, kWatchByteCount, 0);
  // This first copy is the starting point against which later vector changes show.
  pokeBytes(pc.memory, p.psp, kWatchVectors, peekBytes(pc.memory, kVectorTableSeg, 0, kVectorTableBytes));
  dosKeepProcess(pc);
  return {p.psp, ""};
}

std::string beginBatch(DosPc& pc) {
  if (pc.batchBlockSeg != 0) return "a batch file is already running";
  const auto seg = allocateBlock(pc, shellPsp(), kBatchParagraphs);
  if (!seg) return walkArena(pc).intact ? "Insufficient memory" : "Memory allocation error";
  pc.batchBlockSeg = *seg;
  return "";
}

std::string endBatch(DosPc& pc) {
  if (pc.batchBlockSeg == 0) return "no batch file is running";
  // The block's header occupies the paragraph just below it, hence the segment less one.
  BlockHeader h = readBlockHeader(pc.memory, uint16_t(pc.batchBlockSeg - 1));
  h.owner = kOwnerFree;
  writeBlockHeader(pc.memory, h);
  pc.batchBlockSeg = 0;
  return "";
}

}  // namespace dospc
