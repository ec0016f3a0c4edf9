/*
 * Translates SDL key-down and text input events into the PC's key events. The two entry points
 * share the work: a key for which keyFromKeyDown returns nothing may still arrive as text, which
 * keysFromText decodes and maps to code page 437. No state is kept, so the modifiers must be
 * passed with each call, and they end up in the shift byte of the resulting key.
 */
#include "platform/window/window_keys.h"

#include "platform/cp437.h"
#include "platform/scan_sets.h"

namespace pc {

namespace {

// The extended keys' scan codes: platform/scan_sets.h.
using namespace scanSets;

bool held(uint16_t mods, uint16_t which) { return (mods & which) != 0; }

// Alt wins over Ctrl, and Ctrl over Shift: Ctrl+Alt+F1 gives the Alt code, while the shift byte
// still reports both.
KeyEvent extended(const ScanSet& s, uint16_t mods) {
  uint8_t code = held(mods, KMOD_ALT)    ? s.alt
                 : held(mods, KMOD_CTRL) ? s.ctrl
                 : held(mods, KMOD_SHIFT) ? s.shift
                                          : s.plain;
  return keyExtended(code, shiftByteOf(mods));
}

std::optional<ScanSet> extendedKeyOf(SDL_Keycode key, uint16_t mods) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return functionKey(int(key - SDLK_F1) + 1);
  switch (key) {
    case SDLK_F11: return f11;
    case SDLK_F12: return f12;
    case SDLK_UP: return up;
    case SDLK_DOWN: return down;
    case SDLK_LEFT: return left;
    case SDLK_RIGHT: return right;
    case SDLK_HOME: return home;
    case SDLK_END: return end;
    case SDLK_PAGEUP: return pgUp;
    case SDLK_PAGEDOWN: return pgDn;
    case SDLK_INSERT: return insert;
    case SDLK_DELETE: return del;
    default: break;
  }
  // Tested only after the separate cursor block, so Num Lock changes the keypad and leaves the
  // arrow keys alone.
  if (held(mods, KMOD_NUM)) return std::nullopt;  // the keypad types its digits
  switch (key) {
    case SDLK_KP_8: return up;
    case SDLK_KP_2: return down;
    case SDLK_KP_4: return left;
    case SDLK_KP_6: return right;
    case SDLK_KP_7: return home;
    case SDLK_KP_1: return end;
    case SDLK_KP_9: return pgUp;
    case SDLK_KP_3: return pgDn;
    case SDLK_KP_0: return insert;
    case SDLK_KP_PERIOD: return del;
    default: return std::nullopt;
  }
}

KeyEvent character(char c, uint8_t scanCode, uint16_t mods) {
  return {std::string(1, c), scanCode, shiftByteOf(mods)};
}

// Decodes one UTF-8 sequence at `i`; U+FFFD for a broken one.
char32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i++);
  if (lead < 0x80) return lead;
  // The number of continuation bytes, read from the lead byte; -1 marks a continuation byte (80 to
  // BF) with no lead before it.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return U'\uFFFD';
  // The mask drops the length bits. For E2 82 AC, more is 2 and the mask 0F, leaving 2; the two
  // following bytes make it 20AC.
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    // The offending byte is not consumed, so the next call reads it as the start of a new sequence
    // and no valid character after a broken one is lost.
    if (i >= s.size() || (b(i) & 0xC0) != 0x80) return U'\uFFFD';
    c = (c << 6) | (b(i++) & 0x3F);
  }
  return c;
}

}  // namespace

uint8_t shiftByteOf(uint16_t mods) {
  uint8_t byte = 0;
  if (held(mods, KMOD_RSHIFT)) byte |= shiftState::rightShift;
  if (held(mods, KMOD_LSHIFT)) byte |= shiftState::leftShift;
  if (held(mods, KMOD_CTRL)) byte |= shiftState::ctrl;
  if (held(mods, KMOD_ALT)) byte |= shiftState::alt;
  if (held(mods, KMOD_NUM)) byte |= shiftState::numLock;
  if (held(mods, KMOD_CAPS)) byte |= shiftState::capsLock;
  return byte;
}

std::optional<KeyEvent> keyFromKeyDown(SDL_Keycode key, uint16_t mods) {
  switch (key) {
    case SDLK_ESCAPE: return character('\x1b', scan::esc, mods);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return character('\r', scan::enter, mods);
    case SDLK_BACKSPACE: return character('\b', scan::backspace, mods);
    case SDLK_TAB:
      // Shift+Tab keeps Tab's scan code 15 but carries no character, which is how it differs from
      // Tab.
      if (held(mods, KMOD_SHIFT)) return keyExtended(15, shiftByteOf(mods));
      return character('\t', 15, mods);
    default: break;
  }
  if (auto set = extendedKeyOf(key, mods)) return extended(*set, mods);
  const bool letter = key >= SDLK_a && key <= SDLK_z;
  // Ctrl and Alt held together match neither this branch nor the next, so such a combination
  // returns nothing and any character it types can come through text input.
  if (letter && held(mods, KMOD_CTRL) && !held(mods, KMOD_ALT)) {
    KeyEvent k = keyCtrl(char('a' + (key - SDLK_a)));
    k.shift = shiftByteOf(mods);
    return k;
  }
  if (held(mods, KMOD_ALT) && !held(mods, KMOD_CTRL)) {
    if (letter) return keyExtended(keyChar(char('a' + (key - SDLK_a))).scan, shiftByteOf(mods));
    // Alt+1 to Alt+9 give 120 to 128, so Alt+3 is 122. Zero needs its own line because its code,
    // 129, follows nine's, while its SDL key code comes before one's.
    if (key >= SDLK_1 && key <= SDLK_9) return keyExtended(uint8_t(120 + (key - SDLK_1)), shiftByteOf(mods));
    if (key == SDLK_0) return keyExtended(129, shiftByteOf(mods));
  }
  return std::nullopt;
}

std::vector<KeyEvent> keysFromText(std::string_view utf8, uint16_t mods) {
  std::vector<KeyEvent> keys;
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = nextCodePoint(utf8, i);
    // Control characters and 7F pass neither this test nor the one below and give no key; Enter,
    // Tab and Esc come from keyFromKeyDown.
    if (c >= 0x20 && c < 0x7F) {
      KeyEvent k = keyChar(char(c), shiftByteOf(mods));
      keys.push_back(k);
      continue;
    }
    const int byte = c >= 0x80 ? unicodeToCp437(c) : -1;
    // Scan code 0, as the text does not tell which key was pressed.
    if (byte >= 0x80) keys.push_back(character(char(byte), 0, mods));
  }
  return keys;
}

bool isEndKey(SDL_Keycode key, uint16_t mods) {
  // Num Lock and Caps Lock do not matter here. keyFromKeyDown turns the same press into an
  // ordinary Ctrl key, so a caller has to ask this separately.
  return key == SDLK_c && held(mods, KMOD_CTRL) && !held(mods, KMOD_ALT) && !held(mods, KMOD_SHIFT);
}

}  // namespace pc
