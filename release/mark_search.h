#pragma once
// The search for the mark (or the watcher) from the highest block downwards.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_pc.h"
#include "release/block_table.h"

namespace release {

enum class SearchFor { Mark, Watcher };

struct SearchResult {
  bool found = false;
  bool fileMark = false;  // the match is a file mark
  uint8_t index = 0;      // entry of the match; 0 when not found
};

// markName as typed ("" for none); ownPsp is release's own process.
SearchResult searchMark(const dospc::DosPc& pc, const BlockTable& table, uint16_t ownPsp, std::string_view markName,
                        SearchFor what);

// The name of a resident program: its command tail, without leading and
// trailing blanks and tabs, in upper case.
std::string residentName(const dospc::GuestMemory& mem, uint16_t seg);

std::string upperCase(std::string_view text);

}  // namespace release
