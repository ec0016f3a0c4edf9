/*
 * Reads and writes the simulated memory. Only peek8 and poke8 index the array; words, byte runs
 * and text comparison are built on them, so address wrapping is applied afresh to each byte.
 */
#include "platform/dos/guest_memory.h"

namespace dospc {

uint8_t peek8(const GuestMemory& mem, uint16_t seg, uint16_t off) {
  return mem.bytes[linearAddress(seg, off)];
}

uint16_t peek16(const GuestMemory& mem, uint16_t seg, uint16_t off) {
  // Low byte first: bytes 34h 12h read as 1234h. The cast wraps the offset, so a word at FFFFh
  // takes its high byte from offset 0 of the same segment.
  return uint16_t(peek8(mem, seg, off) | (peek8(mem, seg, uint16_t(off + 1)) << 8));
}

void poke8(GuestMemory& mem, uint16_t seg, uint16_t off, uint8_t value) {
  mem.bytes[linearAddress(seg, off)] = value;
}

void poke16(GuestMemory& mem, uint16_t seg, uint16_t off, uint16_t value) {
  poke8(mem, seg, off, uint8_t(value & 0xFF));
  poke8(mem, seg, uint16_t(off + 1), uint8_t(value >> 8));
}

std::vector<uint8_t> peekBytes(const GuestMemory& mem, uint16_t seg, uint16_t off, size_t count) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = peek8(mem, seg, uint16_t(off + i));
  return out;
}

void pokeBytes(GuestMemory& mem, uint16_t seg, uint16_t off, const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) poke8(mem, seg, uint16_t(off + i), data[i]);
}

bool holdsText(const GuestMemory& mem, uint16_t seg, uint16_t off, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (peek8(mem, seg, uint16_t(off + i)) != uint8_t(text[i])) return false;
  return true;
}

}  // namespace dospc
