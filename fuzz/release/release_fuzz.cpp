// Feeds release random command lines and randomly damaged memory of a busy
// simulated PC. Whatever the input, release must end through DOS function 4Ch
// with exit code 0 or 1, having printed only lines of its own messages; a
// crash, a hang, an escaped exception or an access outside the simulated
// memory (caught by the sanitizers) is a failure.
//
// The damage is done after DOS has made release's process, or (flag bit 7)
// before, so that DOS's own allocation meets it: then DOS either makes the
// process or refuses with one of its two reasons.
//
// Input: a flags byte, a command tail (length byte, text), then patches, each
// a kind byte and its data:
//   kind % 4 == 0: 3 address bytes (20 bits) and up to 64 bytes written there
//   kind % 4 == 1: block number, offset word, up to 64 bytes into that block's owner segment
//   kind % 4 == 2: block number and up to 16 bytes over that block's header
//   kind % 4 == 3: the rest of the input becomes the mark file FM.DAT
// With flag bit 0 the whole memory is first filled with the input repeated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/arena.h"
#include "platform/dos/boot.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/process.h"
#include "platform/dos/resident_programs.h"
#include "release/release_messages.h"
#include "release/release_program.h"

using namespace dospc;

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return more() ? data[at++] : 0; }
  // Little-endian words, read one byte after the other in a fixed order.
  uint16_t word() {
    const uint16_t low = byte();
    return uint16_t(low | byte() << 8);
  }
  uint32_t triple() {
    const uint32_t low = word();
    return low | uint32_t(byte()) << 16;
  }
  std::string_view bytes(size_t count) {
    count = std::min(count, size - at);
    std::string_view out(reinterpret_cast<const char*>(data + at), count);
    at += count;
    return out;
  }
};

DosPc busyPc(char type) {
  DosPc pc = bootPc({type, true, 128});
  startResident(pc, {"EARLY.COM", "", 0x40, {0x09}, {2}, {}, false});
  installWatcher(pc);
  installMark(pc, "FIRST");
  installFileMark(pc, "FM.DAT");
  startResident(pc, {"MID.COM", "", 0x40, {0x08, 0x23}, {4}, {3}, true});
  installMark(pc, "!KEEP");
  installMark(pc, "");
  startResident(pc, {"LATE.COM", "", 0x40, {0x21, 0x2F}, {1}, {10}, false});
  return pc;
}

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

bool isHexWord(std::string_view text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool isReleaseLine(std::string_view line) {
  using release::Message;
  using release::messageText;
  for (int m = 0; m < int(Message::Count); ++m)
    if (line == messageText(Message(m))) return true;
  for (std::string_view help : release::kHelpLines)
    if (line == help) return true;
  if (startsWith(line, messageText(Message::MissingOptionFollowing))) return true;
  if (startsWith(line, messageText(Message::UnknownOption))) return true;
  const std::string_view couldNot = messageText(Message::CouldNotRelease);
  if (startsWith(line, couldNot)) return isHexWord(line.substr(couldNot.size()));
  const std::string_view released = messageText(Message::MemoryReleased);
  if (startsWith(line, released)) return line.size() > released.size() + 3 && startsWith(line.substr(released.size()), " (") && line.back() == ')';
  const std::string_view trapped = messageText(Message::BytesTrapped);
  const size_t digits = line.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string_view::npos && line.substr(digits) == trapped;
}

// The whole memory: the input over and over (doubling the filled part each time).
void fillWithRepeats(GuestMemory& mem, const uint8_t* data, size_t size) {
  if (size == 0) return;
  size_t filled = std::min<size_t>(size, kMemoryBytes);
  std::memcpy(mem.bytes.data(), data, filled);
  while (filled < kMemoryBytes) {
    const size_t copy = std::min(filled, kMemoryBytes - filled);
    std::memcpy(mem.bytes.data() + filled, mem.bytes.data(), copy);
    filled += copy;
  }
}

void applyPatch(DosPc& pc, Input& in, const ArenaWalk& walk) {
  const uint8_t kind = in.byte();
  if (kind % 4 == 0) {
    const uint32_t address = in.triple() & 0xFFFFF;
    const std::string_view bytes = in.bytes(in.byte() % 65);
    pokeBytes(pc.memory, uint16_t(address >> 4), uint16_t(address & 15), reinterpret_cast<const uint8_t*>(bytes.data()),
              bytes.size());
  } else if (kind % 4 == 1 || kind % 4 == 2) {
    if (walk.blocks.empty()) return;
    const BlockHeader& block = walk.blocks[in.byte() % walk.blocks.size()];
    const uint16_t off = kind % 4 == 1 ? in.word() : 0;
    const uint16_t seg = kind % 4 == 1 ? block.owner : block.seg;
    const std::string_view bytes = in.bytes(kind % 4 == 1 ? in.byte() % 65 : in.byte() % 17);
    pokeBytes(pc.memory, seg, off, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } else {
    const std::string_view rest = in.bytes(in.size);
    pc.drive.files["FM.DAT"] = std::vector<uint8_t>(rest.begin(), rest.end());
  }
}

// The fill (flag bit 0) and every patch of the rest of the input.
void damage(DosPc& pc, Input& in, uint8_t flags) {
  if (flags & 1) fillWithRepeats(pc.memory, in.data, in.size);
  const ArenaWalk walk = walkArena(pc);
  while (in.more()) applyPatch(pc, in, walk);
}

bool isDosRefusal(const std::string& reason) { return reason == "Insufficient memory" || reason == "Memory allocation error"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const DosPc ibm = busyPc('I');
  static const DosPc nec = busyPc('N');
  Input in{data, size};
  const uint8_t flags = in.byte();
  static DosPc pc;  // assigned afresh each run; reusing it saves allocating a megabyte every time
  pc = (flags & 2) ? nec : ibm;
  pc.ems.installed = !(flags & 4);
  pc.ems.queryStatus = (flags & 8) ? 0x80 : 0;
  if (flags & 16) beginBatch(pc);
  if ((flags & 32) && pc.ems.handles.size() > 1) pc.ems.handles.back().failOnFree = true;
  const std::string_view tail = in.bytes(in.byte() % 127);

  const bool damageFirst = flags & 128;
  if (damageFirst) damage(pc, in, flags);
  const NewProcess process = createProcess(pc, release::kReleaseProgram.name, tail, release::kReleaseParagraphs);
  if (process.psp == 0) {
    // The busy PC as it was always has room for release; damaged, DOS may refuse, for its reasons only.
    if (!damageFirst || !isDosRefusal(process.error)) std::abort();
    return 0;
  }
  if (flags & 64) pc.refuseFreeSegment = uint16_t(process.psp - 0x100);
  if (!damageFirst) damage(pc, in, flags);

  const int exitCode = runProcess(pc, release::kReleaseProgram, process.psp);

  if (exitCode != 0 && exitCode != 1) std::abort();
  size_t start = 0;
  while (start < pc.console.size()) {
    const size_t end = pc.console.find('\n', start);
    if (end == std::string::npos) std::abort();  // every message ends its line
    if (!isReleaseLine(std::string_view(pc.console).substr(start, end - start))) std::abort();
    start = end + 1;
  }
  if (!startsWith(pc.console, "ZOZODOV 2.9a\n")) std::abort();
  return 0;
}
