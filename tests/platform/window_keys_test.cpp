// SDL's keyboard events as the PC's keys: the extended keys with their scan codes alone and
// with Shift, Ctrl and Alt, the keypad by Num Lock, Ctrl+letters, the lock state in the
// shift byte, typed text, and Ctrl+C.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "platform/window/window_keys.h"

namespace {

using pc::KeyEvent;

std::string show(const KeyEvent& k) {
  std::ostringstream s;
  s << "code";
  for (unsigned char b : k.code) s << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(b);
  s << std::dec << " scan " << int(k.scan) << " shift 0x" << std::hex << int(k.shift);
  return s.str();
}

// Zero and then the scan code, the two-byte code of a key that types no character. The zero is
// added by count, as a C string would end at it.
std::string ext(int scanCode) { return std::string(1, '\0') + char(scanCode); }

// Modifiers act twice. They pick the scan code, so F1 is 59 alone and 84 with Shift, and Ctrl+F2
// is 94 + 1 = 95. They also set the shift byte: right Shift 0x01, left Shift 0x02, either Ctrl
// 0x04, Alt 0x08, Num Lock 0x20 and Caps Lock 0x40. Bits add up, so Ctrl+T with Num Lock on has
// 0x04 + 0x20 = 0x24, while its code and scan code stay the same.
TEST(WindowKeys, KeysThatTypeNoCharacter) {
  struct Case {
    SDL_Keycode key;
    uint16_t mods;
    // A std::string, not a C string, because the extended codes begin with a zero byte and the
    // comparison must cover both bytes.
    std::string code;
    int scan, shift;
  } cases[] = {
      {SDLK_F1, KMOD_NONE, ext(59), 59, 0},
      {SDLK_F10, KMOD_NONE, ext(68), 68, 0},
      {SDLK_F1, KMOD_LSHIFT, ext(84), 84, 0x02},
      {SDLK_F2, KMOD_LCTRL, ext(95), 95, 0x04},
      {SDLK_F3, KMOD_LALT, ext(106), 106, 0x08},
      {SDLK_F11, KMOD_NONE, ext(133), 133, 0},
      {SDLK_UP, KMOD_NONE, ext(72), 72, 0},
      {SDLK_DOWN, KMOD_NONE, ext(80), 80, 0},
      {SDLK_LEFT, KMOD_NONE, ext(75), 75, 0},
      {SDLK_RIGHT, KMOD_RSHIFT, ext(77), 77, 0x01},
      {SDLK_PAGEUP, KMOD_NONE, ext(73), 73, 0},
      {SDLK_PAGEDOWN, KMOD_NONE, ext(81), 81, 0},
      {SDLK_INSERT, KMOD_NONE, ext(82), 82, 0},
      {SDLK_HOME, KMOD_NONE, ext(71), 71, 0},
      {SDLK_END, KMOD_NONE, ext(79), 79, 0},
      {SDLK_DELETE, KMOD_NONE, ext(83), 83, 0},
      {SDLK_UP, KMOD_LCTRL, ext(141), 141, 0x04},
      {SDLK_KP_8, KMOD_NONE, ext(72), 72, 0},  // the keypad without Num Lock: the cursor keys
      {SDLK_KP_0, KMOD_NONE, ext(82), 82, 0},
      {SDLK_KP_PERIOD, KMOD_NONE, ext(83), 83, 0},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b", 1, 0},
      {SDLK_ESCAPE, KMOD_NUM, "\x1b", 1, 0x20},  // the Escape traps tell the lock states
      {SDLK_ESCAPE, KMOD_CAPS, "\x1b", 1, 0x40},
      {SDLK_ESCAPE, uint16_t(KMOD_NUM | KMOD_CAPS), "\x1b", 1, 0x60},
      {SDLK_RETURN, KMOD_NONE, "\r", 28, 0},
      {SDLK_KP_ENTER, KMOD_NUM, "\r", 28, 0x20},
      {SDLK_BACKSPACE, KMOD_NONE, "\b", 14, 0},
      {SDLK_TAB, KMOD_NONE, "\t", 15, 0},
      {SDLK_r, KMOD_LCTRL, "\x12", 19, 0x04},  // Ctrl+R, the restart
      {SDLK_t, KMOD_RCTRL, "\x14", 20, 0x04},  // Ctrl+T, the tuning carrier
      {SDLK_t, uint16_t(KMOD_LCTRL | KMOD_NUM), "\x14", 20, 0x24},
      {SDLK_a, KMOD_LCTRL, "\x01", 30, 0x04},
      {SDLK_x, KMOD_LALT, ext(45), 45, 0x08},
      {SDLK_1, KMOD_LALT, ext(120), 120, 0x08},
  };
  for (const Case& c : cases) {
    std::optional<KeyEvent> k = pc::keyFromKeyDown(c.key, c.mods);
    // The mismatch messages below read the key through the optional, so an empty one has to end
    // the test here.
    ASSERT_TRUE(k.has_value()) << "key " << c.key << " mods " << c.mods;
    EXPECT_EQ(k->code, c.code) << "key " << c.key << " mods " << c.mods << ": " << show(*k);
    EXPECT_EQ(k->scan, c.scan) << "key " << c.key << " mods " << c.mods << ": " << show(*k);
    EXPECT_EQ(k->shift, c.shift) << "key " << c.key << " mods " << c.mods << ": " << show(*k);
  }
}

// SDL reports a typed character twice, as a key press and as text. The press must give nothing
// here, or each letter would arrive two times. Keypad 8 types a digit with Num Lock on and is a
// cursor key without it, so it belongs here only with KMOD_NUM. Shift and the lock keys give no
// key of their own; they show up in the shift byte of others.
TEST(WindowKeys, KeysWhoseCharacterComesAsTextOrThatAreNoPcKey) {
  struct Case {
    SDL_Keycode key;
    uint16_t mods;
  } cases[] = {
      {SDLK_a, KMOD_NONE},      {SDLK_a, KMOD_LSHIFT}, {SDLK_5, KMOD_NONE},
      {SDLK_KP_8, KMOD_NUM},    {SDLK_KP_5, KMOD_NONE}, {SDLK_LSHIFT, KMOD_LSHIFT},
      {SDLK_NUMLOCKCLEAR, KMOD_NONE}, {SDLK_CAPSLOCK, KMOD_CAPS}, {SDLK_SPACE, KMOD_NONE},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(pc::keyFromKeyDown(c.key, c.mods).has_value()) << "key " << c.key << " mods " << c.mods;
}

// One text event may hold several characters, and each becomes a key: "K02" gives three. The shift
// byte follows the modifiers and not the letter's case, so "Q" typed with Caps Lock has 0x40 and
// no Shift bit. A character outside code page 437 and a broken UTF-8 sequence give no key at all.
TEST(WindowKeys, TypedText) {
  struct Case {
    const char* utf8;
    uint16_t mods;
    std::string codes;  // one byte per key
    int firstScan, firstShift;
  } cases[] = {
      {"a", KMOD_NONE, "a", 30, 0},
      {"Z", KMOD_LSHIFT, "Z", 44, 0x02},
      {"Q", KMOD_CAPS, "Q", 16, 0x40},
      {"7", KMOD_NUM, "7", 8, 0x20},
      {"*", KMOD_NONE, "*", 0, 0},
      {"K02", KMOD_NONE, "K02", 37, 0},
      {"\xc3\xa9", KMOD_NONE, "\x82", 0, 0},  // e acute: code page 437 byte 130
      {"\xc2\xb0", KMOD_NONE, "\xf8", 0, 0},  // the degree sign
      {"\xe2\x82\xac", KMOD_NONE, "", 0, 0},  // the euro sign: not in the code page
      {"\xff", KMOD_NONE, "", 0, 0},          // a broken sequence
  };
  for (const Case& c : cases) {
    std::vector<KeyEvent> keys = pc::keysFromText(c.utf8, c.mods);
    std::string codes;
    for (const KeyEvent& k : keys) {
      // Checked for each key, because the joined string alone would not show whether one key
      // carried two bytes.
      EXPECT_EQ(k.code.size(), 1u) << c.utf8;
      codes += k.code;
    }
    EXPECT_EQ(codes, c.codes) << c.utf8;
    // Without a key there is no first element to look at; the scan and shift values of those rows
    // go unused.
    if (keys.empty()) continue;
    EXPECT_EQ(keys[0].scan, c.firstScan) << c.utf8;
    EXPECT_EQ(keys[0].shift, c.firstShift) << c.utf8;
  }
}

// Either Ctrl key counts and Num Lock makes no difference, but adding Shift or Alt makes it
// another combination, which must not end the program.
TEST(WindowKeys, CtrlCAsksForTheEndAndNothingElseDoes) {
  EXPECT_TRUE(pc::isEndKey(SDLK_c, KMOD_LCTRL));
  EXPECT_TRUE(pc::isEndKey(SDLK_c, uint16_t(KMOD_RCTRL | KMOD_NUM)));
  EXPECT_FALSE(pc::isEndKey(SDLK_c, KMOD_NONE));
  EXPECT_FALSE(pc::isEndKey(SDLK_c, uint16_t(KMOD_LCTRL | KMOD_LSHIFT)));
  EXPECT_FALSE(pc::isEndKey(SDLK_c, uint16_t(KMOD_LCTRL | KMOD_LALT)));
  EXPECT_FALSE(pc::isEndKey(SDLK_r, KMOD_LCTRL));
}

}  // namespace
