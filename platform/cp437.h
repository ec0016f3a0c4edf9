// Code page 437, the character set of the PC's text screen, and its Unicode equivalents.
// Texts in the program are CP437 bytes; only a back end turns them into Unicode to show them.
// The control codes 1..31 and 127 are the glyphs the PC's character generator drew for them
// (smileys, card suits, arrows, the house), since a byte written to the screen memory shows
// its glyph whatever its value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character a CP437 byte shows as. 0x00 shows as a blank (U+0020), 0xFF as
// the no-break space it stands for (U+00A0).
char32_t cp437ToUnicode(uint8_t byte);

// The CP437 byte showing this Unicode character, or -1 when the code page has none
// (typed characters beyond ASCII). U+0020 gives 0x20, never 0x00.
int unicodeToCp437(char32_t character);

// Appends the UTF-8 form of a Unicode character (replacement character for an invalid one).
void appendUtf8(std::string& out, char32_t character);

// A CP437 text as UTF-8.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace pc
