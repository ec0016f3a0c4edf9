/*
 * Walks the block table from the top to find the resident program holding a mark or watcher
 * signature. searchMark tests the signatures in each block's owner segment and leaves the decision
 * on names to judgeMark. A not-found result covers both running out of entries and meeting a
 * program that ends the search.
 */
#include "release/mark_search.h"

#include <algorithm>

#include "platform/dos/drive.h"
#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"

namespace release {

using namespace dospc;

// The tail is 128 bytes: a length byte and at most 127 characters.
constexpr uint8_t kMaxTailText = 127;

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string residentName(const GuestMemory& mem, uint16_t seg) {
  // A length byte of 200 is read as 127, so the read stays within the tail.
  const uint8_t length = std::min(peek8(mem, seg, kPspCommandTail), kMaxTailText);
  const auto bytes = peekBytes(mem, seg, kPspCommandTail + 1, length);
  std::string name(bytes.begin(), bytes.end());
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = name.find_last_not_of(" \t");
  return upperCase(name.substr(first, last - first + 1));
}

enum class Verdict { Match, Next, Stop };

// A leading '!' protects a program. Without a wanted name it stops the search; with one, "!NET"
// matches only when "!NET" is asked for and otherwise stops the search, while an unprotected "NET"
// that differs is passed over.
static Verdict judgeMark(const GuestMemory& mem, uint16_t owner, const std::string& wanted) {
  const std::string name = residentName(mem, owner);
  const bool isProtected = !name.empty() && name[0] == '!';
  if (wanted.empty()) return isProtected ? Verdict::Stop : Verdict::Match;
  if (name == wanted) return Verdict::Match;
  return isProtected ? Verdict::Stop : Verdict::Next;
}

SearchResult searchMark(const DosPc& pc, const BlockTable& table, uint16_t ownPsp, std::string_view markName,
                        SearchFor what) {
  const std::string wanted = upperCase(markName);
  const std::string_view signature = what == SearchFor::Mark ? kMarkSignature : kWatcherSignature;
  const uint16_t signatureOffset = what == SearchFor::Mark ? kMarkSignatureOffset : kWatcherSignatureOffset;
  for (uint8_t index = table.blockCount; index > 0; --index) {
    const uint16_t owner = table.entries[index].owner;
    if (owner == ownPsp) continue;
    // Tested first, so neither this block nor a lower one can match.
    if (holdsText(pc.memory, owner, kNoPassSignatureOffset, kNoPassSignature)) return {};
    if (holdsText(pc.memory, owner, signatureOffset, signature)) {
      const Verdict verdict = judgeMark(pc.memory, owner, wanted);
      if (verdict == Verdict::Stop) return {};
      if (verdict == Verdict::Match) return {true, false, index};
      continue;
    }
    // A file mark matches only by name and only if its file is found, as the mark's state is read
    // from there; otherwise the search goes on.
    if (holdsText(pc.memory, owner, kFileMarkSignatureOffset, kFileMarkSignature) && !wanted.empty() &&
        residentName(pc.memory, owner) == wanted && dosOpenKind(pc, markName) != OpenKind::NotFound)
      return {true, true, index};
  }
  return {};
}

}  // namespace release
