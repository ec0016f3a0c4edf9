/*
 * Checks the conversions between code page 437 bytes, Unicode and UTF-8. Hand-picked pairs pin
 * single glyphs, a sweep over the bytes 1 to 255 goes to Unicode and back, and two further tests
 * cover typed characters and UTF-8 output. The pairs catch a wrong glyph that the sweep would
 * accept, since two swapped table entries still are unique and convert back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.h"

namespace {

struct GlyphCase {
  // Held as an int so that a failure prints it as a hex number; a uint8_t would be streamed as a
  // raw character.
  int byte;
  char32_t unicode;
  const char* what;
};

TEST(Cp437, GlyphsOfTheScreenCharacters) {
  const GlyphCase cases[] = {
      {0x00, U' ', "zero byte shows blank"},   {0x01, U'\u263A', "smiley"},
      {0x03, U'\u2665', "heart"},              {0x18, U'\u2191', "arrow up"},
      {0x19, U'\u2193', "arrow down"},         {0x1A, U'\u2192', "arrow right"},
      {0x1B, U'\u2190', "arrow left"},         {0x20, U' ', "blank"},
      {0x41, U'A', "ASCII"},                   {0x7E, U'~', "last ASCII"},
      {0x7F, U'\u2302', "house"},              {0x80, U'\u00C7', "C cedilla"},
      {0xB0, U'\u2591', "light shade"},        {0xB1, U'\u2592', "shading 177"},
      {0xB2, U'\u2593', "dark shade"},         {0xB3, U'\u2502', "vertical line"},
      {0xBA, U'\u2551', "double vertical"},    {0xBF, U'\u2510', "top right"},
      {0xC0, U'\u2514', "bottom left"},        {0xC4, U'\u2500', "box line 196"},
      {0xC5, U'\u253C', "cross"},              {0xC9, U'\u2554', "double top left"},
      {0xBB, U'\u2557', "double top right"},   {0xC8, U'\u255A', "double bottom left"},
      {0xBC, U'\u255D', "double bottom right"}, {0xCD, U'\u2550', "box line 205"},
      {0xD9, U'\u2518', "bottom right"},       {0xDA, U'\u250C', "top left"},
      {0xDB, U'\u2588', "full block"},         {0xE1, U'\u00DF', "sharp s"},
      {0xE3, U'\u03C0', "pi"},                 {0xF8, U'\u00B0', "degree"},
      {0xFE, U'\u25A0', "square"},             {0xFF, U'\u00A0', "no-break space"},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(uint32_t(pc::cp437ToUnicode(uint8_t(c.byte))), uint32_t(c.unicode))
        << c.what << " (byte 0x" << std::hex << c.byte << ")";
  }
}

// A slip in the table shows as a duplicate or as a control character that a terminal
// would act on instead of showing.
TEST(Cp437, EveryByteButZeroHasItsOwnPrintableCharacter) {
  std::set<char32_t> seen;
  // Byte 0 stays out because it shares the blank with 0x20, and a blank converts back to 0x20.
  for (int b = 1; b < 256; ++b) {
    char32_t u = pc::cp437ToUnicode(uint8_t(b));
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " repeats U+" << std::hex << uint32_t(u);
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "byte " << b << " maps to a control code";
    EXPECT_EQ(pc::unicodeToCp437(u), b) << "no way back for byte " << b;
  }
}

TEST(Cp437, TypedCharactersBeyondAscii) {
  EXPECT_EQ(pc::unicodeToCp437(U' '), 0x20);
  EXPECT_EQ(pc::unicodeToCp437(U'\u00E9'), 0x82);  // é
  EXPECT_EQ(pc::unicodeToCp437(U'\u00DC'), 0x9A);  // Ü
  EXPECT_EQ(pc::unicodeToCp437(U'\u20AC'), -1);    // the euro sign is not in the code page
  // Byte 7 has a glyph of its own, so the control code U+0007 has no byte.
  EXPECT_EQ(pc::unicodeToCp437(U'\u0007'), -1);
}

TEST(Cp437, Utf8) {
  EXPECT_EQ(pc::cp437ToUtf8("\xC4\xCD A\x18"), "\u2500\u2550 A\u2191");
  // The explicit length keeps the zero byte; built from the bare literal, the string would be
  // empty.
  EXPECT_EQ(pc::cp437ToUtf8(std::string("\0\xFF", 2)), " \u00A0");
  // A surrogate (0xD800) and a value past U+10FFFF cannot be encoded; both come out as U+FFFD, the
  // bytes EF BF BD.
  struct {
    char32_t c;
    std::string utf8;
  } cases[] = {{U'A', "A"},           {U'\u00E9', "\xC3\xA9"},  {U'\u2500', "\xE2\x94\x80"},
               {U'\U0001F600', "\xF0\x9F\x98\x80"}, {char32_t(0xD800), "\xEF\xBF\xBD"},
               {char32_t(0x110000), "\xEF\xBF\xBD"}};
  for (const auto& c : cases) {
    std::string out;
    pc::appendUtf8(out, c.c);
    EXPECT_EQ(out, c.utf8) << "U+" << std::hex << uint32_t(c.c);
  }
}

}  // namespace
