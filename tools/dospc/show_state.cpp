/*
 * Prints a readable report of a simulated PC without changing it. Most of it is decoded straight
 * from the PC's memory: the chain of memory blocks, the interrupt vectors, the keyboard buffer and
 * the watcher's records. The rest comes from fields kept beside that memory, such as interrupt
 * masks, EMS and faults. Block owners are worked out in one place, used both for the block list
 * and to say whose code a changed vector points into. Memory may have been damaged on purpose, so
 * lengths and offsets found there are bounded before they steer a loop.
 */
#include "tools/dospc/show_state.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/dos/arena.h"
#include "platform/dos/ems.h"
#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"
#include "platform/dos/process.h"
#include "platform/dos/resident_programs.h"

namespace dospctool {

using namespace dospc;

namespace {

// digits is a minimum: smaller values get leading zeros, larger ones are not cut, so 5 with two
// digits gives "05".
std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// A command tail is the PC's text: it is shown as the PC's screen shows it, in UTF-8 and
// with the glyphs of the control codes, so that whatever a tail holds (an escape, a name
// poked into memory) never acts on the host's terminal.
std::string tailText(const DosPc& pc, uint16_t psp) {
  // The tail is a length byte followed by at most 127 bytes. The byte comes from memory and could
  // say up to 255, which would read on past the tail.
  const uint8_t length = std::min<uint8_t>(peek8(pc.memory, psp, kPspCommandTail), 127);
  const auto bytes = peekBytes(pc.memory, psp, kPspCommandTail + 1, length);
  std::string text(bytes.begin(), bytes.end());
  // Drops the blanks that separate the tail from the program's name; a tail of blanks alone shows
  // as empty.
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? "" : pc::cp437ToUtf8(std::string_view(text).substr(first));
}

// What the owner's segment says it is, by the signatures of mark_records.h.
std::string residentKind(const DosPc& pc, uint16_t owner) {
  // For both kinds of named mark, the name shown is the command tail in the owner's segment.
  if (holdsText(pc.memory, owner, kMarkSignatureOffset, kMarkSignature)) return "  mark \"" + tailText(pc, owner) + "\"";
  if (holdsText(pc.memory, owner, kFileMarkSignatureOffset, kFileMarkSignature))
    return "  file mark \"" + tailText(pc, owner) + "\"";
  if (holdsText(pc.memory, owner, kNoPassSignatureOffset, kNoPassSignature)) return "  mark never to pass";
  if (holdsText(pc.memory, owner, kWatcherSignatureOffset, kWatcherSignature)) return "  watcher";
  return "";
}

// The order of the tests matters: the first that fits names the block, and the later ones are less
// specific.
std::string blockRole(const DosPc& pc, const BlockHeader& h) {
  // The header takes one paragraph, so the data of a block whose header is at 1000 starts at 1001.
  // Owners and the other segments compared below refer to that data segment.
  const uint16_t data = uint16_t(h.seg + 1);
  // These two owner values are markers and not process segments, so they are dealt with before
  // anything is looked up in the owner's memory.
  if (h.owner == kOwnerFree) return "free";
  if (h.owner == kOwnerDos) return "DOS";
  std::string name = programNameOf(pc, h.owner);
  if (name.empty()) name = "owner " + hex(h.owner, 4);
  // Tested before the general cases, or the batch file's block could be shown as plain data of its
  // owner.
  if (data == pc.batchBlockSeg) return name + " (batch file)";
  // A block owned by its own data segment holds the program itself. Signatures are looked for just
  // here, so a program's environment and data blocks are not labelled as marks too.
  if (data == h.owner) return name + residentKind(pc, h.owner);
  // The owner's process prefix holds the segment of its environment.
  if (data == peek16(pc.memory, h.owner, kPspEnvironment)) return name + " (environment)";
  return name + " (data)";
}

void showChain(const DosPc& pc, std::ostream& out) {
  const ArenaWalk walk = walkArena(pc);
  out << "Memory blocks (first header at " << hex(firstHeaderSeg(pc), 4) << "):\n";
  out << "    #  header  owner  paragraphs  what\n";
  // Raised before printing, so the first block is 1: the number that the damage command takes.
  int number = 0;
  for (const BlockHeader& h : walk.blocks) {
    char line[64];
    std::snprintf(line, sizeof line, "  %3d  %04X %c  %04X   %04X        ", ++number, unsigned(h.seg), h.signature,
                  unsigned(h.owner), unsigned(h.size));
    out << line << blockRole(pc, h) << "\n";
  }
  // Has a meaning just when the walk broke; the None case below leaves it unused. The blocks found
  // before the break have been listed by then.
  const uint16_t bad = walk.brokenSeg;
  switch (walk.broken) {
    case ChainBreak::None: break;
    case ChainBreak::BadSignature:
      out << "  chain broken: the header at " << hex(bad, 4) << " has signature byte "
          << hex(peek8(pc.memory, bad, kMcbSignatureOffset), 2) << "\n";
      break;
    case ChainBreak::PastMemory:
      out << "  chain broken: the header at " << hex(bad, 4) << " claims "
          << hex(peek16(pc.memory, bad, kMcbSizeOffset), 4) << " paragraphs, past the end of memory\n";
      break;
    case ChainBreak::TooLong:
      out << "  chain broken: more than " << kMaxDosWalk << " blocks\n";
      break;
  }
}

// Finds the block that holds a segment and gives its role, or an empty text when the segment is in
// none or in a free one. A block with its header at 1000 and a size of 10 hex covers 1001 to 1010;
// the header itself does not count. The offset plays no part.
std::string ownerOfSegment(const DosPc& pc, uint16_t seg) {
  for (const BlockHeader& h : walkArena(pc).blocks)
    if (h.owner != kOwnerFree && seg > h.seg && seg <= h.seg + h.size) return blockRole(pc, h);
  return "";
}

std::string vectorText(uint16_t seg, uint16_t off) { return hex(seg, 4) + ":" + hex(off, 4); }

void showVectors(const DosPc& pc, std::ostream& out) {
  out << "Vectors that differ from those at boot:";
  bool any = false;
  for (unsigned v = 0; v < 256; ++v) {
    // Each vector takes four bytes at the start of memory, the offset before the segment: vector
    // 21 hex has its offset at 0084 and its segment at 0086.
    const uint16_t off = peek16(pc.memory, 0, uint16_t(v * 4)), seg = peek16(pc.memory, 0, uint16_t(v * 4 + 2));
    // The vectors at boot are kept as bytes in the same layout, low byte first, and are put
    // together by hand.
    const uint16_t bootOff = uint16_t(pc.bootVectors[v * 4] | (pc.bootVectors[v * 4 + 1] << 8));
    const uint16_t bootSeg = uint16_t(pc.bootVectors[v * 4 + 2] | (pc.bootVectors[v * 4 + 3] << 8));
    if (off == bootOff && seg == bootSeg) continue;
    const std::string owner = ownerOfSegment(pc, seg);
    out << "\n  " << hex(v, 2) << "  " << vectorText(bootSeg, bootOff) << " -> " << vectorText(seg, off)
        << (owner.empty() ? "" : "  " + owner);
    any = true;
  }
  // Each entry above starts with a line break, so the last line is still open here, or the heading
  // itself when nothing differed.
  out << (any ? "\n" : " none\n");
}

void showHardware(const DosPc& pc, std::ostream& out) {
  const bool nec = pc.machineType == 'N';
  out << "Interrupt masks: first controller (port " << (nec ? "02" : "21") << ") " << hex(pc.masterMask, 2)
      << ", second controller (port " << (nec ? "0A" : "A1") << ") " << hex(pc.slaveMask, 2) << "\n";
  out << "Interrupts: " << (pc.interruptsEnabled ? "enabled" : "disabled") << "\n";
  if (!pc.ems.installed) {
    out << "EMS: none\n";
  } else {
    out << "EMS: " << pc.ems.totalPages << " pages, " << emsFreePages(pc.ems) << " free; handles:";
    for (const EmsHandle& h : pc.ems.handles)
      out << " " << h.handle << " (" << h.pages << (h.pages == 1 ? " page" : " pages") << (h.failOnFree ? ", its free fails" : "") << ")";
    out << "\n";
    // Status 0 means no fault is set.
    if (pc.ems.queryStatus != 0) out << "  fault: function 4Dh answers status " << hex(pc.ems.queryStatus, 2) << "\n";
  }
  if (pc.refuseFreeSegment != 0) out << "Fault: DOS refuses to free segment " << hex(pc.refuseFreeSegment, 4) << "\n";
}

// A key is a word with the character in the low byte and the scan code in the high one. 1E61 shows
// as a, and 1C0D as <Enter>; a key without a printable character, such as F1 with 3B00, shows as
// the whole word.
std::string keyName(uint16_t word) {
  const uint8_t c = uint8_t(word & 0xFF);
  if (c == '\r') return "<Enter>";
  if (c >= 0x20 && c < 0x7F) return std::string(1, char(c));
  return "<" + hex(word, 4) + ">";
}

void showKeyboard(const DosPc& pc, std::ostream& out) {
  const uint16_t head = peek16(pc.memory, kBiosDataSeg, kKeyboardHeadOffset);
  const uint16_t tail = peek16(pc.memory, kBiosDataSeg, kKeyboardTailOffset);
  out << "Keyboard buffer (head " << hex(head, 4) << ", tail " << hex(tail, 4) << "):";
  uint16_t at = head;
  // Head and tail come from memory and may hold anything. The count ends the loop even if the
  // steps of two never land on the tail.
  for (int n = 0; at != tail && n < 16; ++n) {
    out << " " << keyName(peek16(pc.memory, kBiosDataSeg, at));
    // After the last slot the ring goes on at the first; >= also brings back an offset that lies
    // beyond the ring.
    at = at >= kKeyboardRingLast ? kKeyboardRingFirst : uint16_t(at + 2);
  }
  out << (head == tail ? " empty\n" : "\n");
}

std::string bytesText(const DosPc& pc, uint16_t seg, uint16_t off, uint16_t count) {
  std::string text;
  for (uint8_t b : peekBytes(pc.memory, seg, off, count)) text += " " + hex(b, 2);
  return text;
}

void showWatcher(const DosPc& pc, std::ostream& out) {
  const uint16_t w = findWatcher(pc);
  // No watcher is resident, so the report ends without this part.
  if (w == 0) return;
  const uint16_t bytes = peek16(pc.memory, w, kWatchByteCount);
  out << "Watcher at " << hex(w, 4) << ": " << bytes << " bytes of records\n";
  // The byte count is read from memory, so the loop takes whole records alone and stops at the
  // size of the record area, whatever the count claims.
  for (uint16_t at = 0; at + kWatchRecordBytes <= bytes && at < kWatchMaxBytes; at = uint16_t(at + kWatchRecordBytes)) {
    const uint16_t first = peek16(pc.memory, w, uint16_t(kWatchRecords + at));
    const uint16_t second = peek16(pc.memory, w, uint16_t(kWatchRecords + at + 2));
    const uint16_t third = peek16(pc.memory, w, uint16_t(kWatchRecords + at + 4));
    // A record is three words. With the marker first, the second word is a program's segment, and
    // it heads the vector records that follow. Otherwise they are a vector's number, offset and
    // segment, hence third before second when printed.
    if (first == kWatchGroupMarker) {
      const std::string name = programNameOf(pc, second);
      out << "  program " << hex(second, 4) << (name.empty() ? "" : " " + name) << "\n";
    } else {
      out << "    vector " << hex(first, 2) << " was " << vectorText(third, second) << "\n";
    }
  }
}

}  // namespace

void showState(const DosPc& pc, std::ostream& out) {
  out << "Machine: " << (pc.machineType == 'N' ? "NEC PC-9800 series ('N')" : "IBM PC and compatibles ('I')")
      << "\n";
  out << "Drive C: " << (pc.drive.folder.empty() ? "(in memory)" : pc.drive.folder.string()) << "\n";
  showChain(pc, out);
  // A segment of 0 stands for no batch file running.
  out << "Batch file: " << (pc.batchBlockSeg ? "running, its block at " + hex(pc.batchBlockSeg, 4) : "none") << "\n";
  showVectors(pc, out);
  showHardware(pc, out);
  showKeyboard(pc, out);
  out << "BIOS data at 0040:00A8:" << bytesText(pc, kBiosDataSeg, kVideoSavePointerOffset, kVideoSavePointerBytes)
      << "\nBIOS data at 0040:00F0:" << bytesText(pc, kBiosDataSeg, kInterAppAreaOffset, kInterAppAreaBytes) << "\n";
  out << "Byte at 0000:053F: " << hex(peek8(pc.memory, kFlagByteSeg, kFlagByteOffset), 2) << "\n";
  showWatcher(pc, out);
}

}  // namespace dospctool
