#include "platform/escaped_text.h"

#include <cstdint>

namespace pc {

namespace {

void putEscaped(std::string& out, unsigned char byte) {
  static const char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 0xF];
}

// Characters a terminal acts on or that hide or reorder what is shown: the C1 controls
// (U+009B starts an escape sequence on some terminals), zero-width and direction marks,
// the line and paragraph separators, the direction embeddings and isolates, the invisible
// operators and the byte-order mark.
bool unsafeCodePoint(uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// The length of the well-formed UTF-8 sequence at the start of s (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none; its code point in c.
size_t utf8Sequence(std::string_view s, uint32_t& c) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  size_t length = 0;
  if (b(0) >= 0xC2 && b(0) <= 0xDF) length = 2, c = b(0) & 0x1F;
  else if (b(0) >= 0xE0 && b(0) <= 0xEF) length = 3, c = b(0) & 0x0F;
  else if (b(0) >= 0xF0 && b(0) <= 0xF4) length = 4, c = b(0) & 0x07;
  else return 0;
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i) & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string escapedForTerminal(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (first >= 0x20 && first < 0x7F) {
      out += char(first);
      bytes.remove_prefix(1);
      continue;
    }
    uint32_t c = 0;
    size_t length = first >= 0x80 ? utf8Sequence(bytes, c) : 0;
    if (length == 0) {
      putEscaped(out, first);
      bytes.remove_prefix(1);
      continue;
    }
    for (size_t i = 0; i < length; ++i) {
      if (unsafeCodePoint(c)) putEscaped(out, static_cast<unsigned char>(bytes[i]));
      else out += bytes[i];
    }
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace pc
