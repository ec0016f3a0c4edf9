#pragma once
// The simulated PC's 1 MiB of real-mode memory.
//
// Every access goes through the procedures below. An address is formed as the
// 8086 forms it: the offset wraps within its 64 KiB segment, and segment * 16 +
// offset wraps at 1 MiB. So no segment or offset read out of guest memory,
// however corrupt, can reach outside the array.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dospc {

constexpr uint32_t kMemoryBytes = 0x100000;

struct GuestMemory {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kMemoryBytes, 0);
};

constexpr uint32_t linearAddress(uint16_t seg, uint16_t off) {
  return ((uint32_t(seg) << 4) + off) & (kMemoryBytes - 1);
}

uint8_t peek8(const GuestMemory& mem, uint16_t seg, uint16_t off);
uint16_t peek16(const GuestMemory& mem, uint16_t seg, uint16_t off);
void poke8(GuestMemory& mem, uint16_t seg, uint16_t off, uint8_t value);
void poke16(GuestMemory& mem, uint16_t seg, uint16_t off, uint16_t value);

// count bytes from seg:off on (the offset wrapping within the segment).
std::vector<uint8_t> peekBytes(const GuestMemory& mem, uint16_t seg, uint16_t off, size_t count);
void pokeBytes(GuestMemory& mem, uint16_t seg, uint16_t off, const uint8_t* data, size_t count);
inline void pokeBytes(GuestMemory& mem, uint16_t seg, uint16_t off, const std::vector<uint8_t>& data) {
  pokeBytes(mem, seg, off, data.data(), data.size());
}

// True when the bytes at seg:off are exactly the characters of text.
bool holdsText(const GuestMemory& mem, uint16_t seg, uint16_t off, std::string_view text);

}  // namespace dospc
