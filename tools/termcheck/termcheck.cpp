// termcheck: looks at the terminal back end by eye. It draws a test card (the 16 colours
// on the 8 backgrounds, blinking text, all 256 CP437 characters, the box lines) and shows
// each key as the program would get it (code bytes, scan code, shift byte).
// M cycles the screen modes (text 80 x 25, EGA graphics, CGA 40 x 25); Esc twice ends.
//
// It fills the screen model itself and talks to the back end directly, so it checks the
// back end alone.
#include <cstdio>
#include <deque>
#include <exception>
#include <string>

#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/terminal/terminal_backend.h"

namespace {

using pc::Cell;
using pc::ScreenMode;
using pc::ScreenModel;

// Rows and columns count from 1. Text past the right edge is cut, but the row is not checked. An
// fg of 16 or more means blinking in colour fg - 16: 26 blinks in colour 10, 30 in colour 14.
void put(ScreenModel& m, int row, int col, const std::string& bytes, int fg, int bg = 0) {
  // Reading the bytes as unsigned keeps codes 128 to 255 from turning negative where char is
  // signed.
  for (unsigned char b : bytes) {
    if (col > m.cols) break;
    Cell& c = m.cell(row, col++);
    c.ch = b;
    c.fg = uint8_t(fg & 15);
    c.bg = uint8_t(bg);
    c.blink = fg >= 16;
  }
}

std::string hex2(unsigned v) {
  // Room for two digits and the closing NUL; the mask keeps the number to two digits.
  char s[3];
  std::snprintf(s, sizeof s, "%02X", v & 0xFF);
  return s;
}

// Sets the fields that depend on the mode together, but neither clears the cells nor raises the
// version, so a redraw must follow.
void selectMode(ScreenModel& m, ScreenMode mode) {
  m.mode = mode;
  m.cols = mode == ScreenMode::cga320x200 ? 40 : 80;
  // Width and height are in pixels, and 0 in text mode.
  m.width = mode == ScreenMode::ega640x350 ? 640 : mode == ScreenMode::cga320x200 ? 320 : 0;
  m.height = mode == ScreenMode::ega640x350 ? 350 : mode == ScreenMode::cga320x200 ? 200 : 0;
  m.bg = mode == ScreenMode::ega640x350 ? 1 : 0;  // graphics: the screen background shows
  m.cursorShown = mode == ScreenMode::text80;
}

const char* modeName(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::text80: return "text 80 x 25";
    case ScreenMode::ega640x350: return "EGA graphics, background blue";
    case ScreenMode::cga320x200: return "CGA 40 x 25";
  }
  return "";
}

void drawColours(ScreenModel& m, bool narrow) {
  for (int bg = 0; bg < 8; ++bg) {
    put(m, 2 + bg, 1, "b" + std::to_string(bg), 7);
    for (int fg = 0; fg < 16; ++fg) {
      // Samples are one column wide in 40 columns and three in 80, so they end at column 19 or 51,
      // clear of the blinking texts that start at 21 or 54.
      std::string sample = narrow ? std::string(1, "0123456789ABCDEF"[fg])
                                  : std::string(" ") + "0123456789ABCDEF"[fg] + " ";
      put(m, 2 + bg, 4 + fg * int(sample.size()), sample, fg, bg);
    }
  }
  int col = narrow ? 21 : 54;
  put(m, 2, col, "blinking 26", 26);
  put(m, 3, col, "blinking 30 on 4", 30, 4);
  put(m, 4, col, "steady 10", 10);
}

// Eight rows of 32 codes, each labelled with its first code in hex. Code 41 has r = 2 and i = 1:
// it stands in row 13, at column 5 when narrow and 6 when wide.
void drawCharacters(ScreenModel& m, bool narrow) {
  for (int r = 0; r < 8; ++r) {
    put(m, 11 + r, 1, hex2(r * 32), 8);
    for (int i = 0; i < 32; ++i) {
      int col = narrow ? 4 + i : 4 + 2 * i;
      // The count form of the string constructor keeps code 0 as a real character; a C string
      // would end there.
      put(m, 11 + r, col, std::string(1, char(r * 32 + i)), 15);
    }
  }
}

void drawBoxes(ScreenModel& m, int col) {
  // A hex escape takes in every hex digit that follows it, so a digit or a letter A to F must not
  // be put straight after one.
  put(m, 11, col, "\xDA\xC4\xC4\xBF \xC9\xCD\xCD\xBB", 11);
  put(m, 12, col, "\xB3  \xB3 \xBA  \xBA", 11);
  put(m, 13, col, "\xC0\xC4\xC4\xD9 \xC8\xCD\xCD\xBC", 11);
  put(m, 15, col, "\xB0\xB1\xB2\xDB \x18\x19\x1A\x1B", 14);
}

void drawKeys(ScreenModel& m, const std::deque<std::string>& keys, int count) {
  put(m, 20, 1, "keys (" + std::to_string(count) + " so far), newest last:", 7);
  int row = 21;
  // The list must hold at most four keys: they fill rows 21 to 24, and row 25 belongs to the
  // prompt.
  for (const std::string& k : keys) put(m, row++, 1, k, 10);
}

void drawCard(ScreenModel& m, const std::deque<std::string>& keys, int count) {
  // Wiping all cells first keeps the layout of the previous mode from showing through.
  for (Cell& c : m.cells) c = Cell{};
  bool narrow = m.cols == 40;
  put(m, 1, 1, narrow ? "termcheck: Esc Esc ends, M mode" : "velkora terminal check   Esc twice ends, M changes the mode", 15);
  if (!narrow) put(m, 1, 62, modeName(m.mode), 3);
  drawColours(m, narrow);
  drawCharacters(m, narrow);
  if (!narrow) drawBoxes(m, 70);
  drawKeys(m, keys, count);
  m.cursorRow = 25;
  m.cursorCol = 1;
  put(m, 25, 1, ">", 7);
  m.cursorCol = 2;
  // Raised last, once the new card is complete.
  ++m.version;
}

std::string describe(const pc::KeyEvent& k) {
  std::string s = "code";
  for (unsigned char b : k.code) s += " " + hex2(b);
  s += "  scan " + std::to_string(k.scan) + "  shift " + hex2(k.shift);
  // Only a single printable ASCII byte is also shown as a character; Esc appears just as "code
  // 1B".
  if (k.code.size() == 1 && k.code[0] >= 32 && k.code[0] < 127) s += "  '" + k.code + "'";
  return s;
}

int run() {
  std::unique_ptr<pc::Backend> terminal = pc::makeTerminalBackend();
  ScreenModel model;
  selectMode(model, ScreenMode::text80);
  std::deque<std::string> keys;
  int count = 0;
  bool lastWasEsc = false;
  drawCard(model, keys, count);
  while (!terminal->closed()) {
    terminal->present(model);
    pc::KeyEvent key;
    bool changed = false;
    // Takes all waiting keys before the next redraw, so a burst of keys costs one new card.
    while (terminal->pollKey(key)) {
      bool esc = key.code == "\x1b";
      if (esc && lastWasEsc) {
        for (Cell& c : model.cells) c = Cell{};
        selectMode(model, ScreenMode::text80);
        // The closing Esc has not been counted yet, hence the + 1: Esc Esc from the start reports
        // 2 keys.
        put(model, 1, 1, "termcheck ended after " + std::to_string(count + 1) + " keys", 7);
        ++model.version;
        terminal->present(model);
        return 0;
      }
      // Any other key clears the flag, so the two Esc must follow each other directly.
      lastWasEsc = esc;
      ++count;
      keys.push_back(describe(key));
      if (keys.size() > 4) keys.pop_front();
      if (key.code == "m" || key.code == "M") {
        ScreenMode next = model.mode == ScreenMode::text80       ? ScreenMode::ega640x350
                          : model.mode == ScreenMode::ega640x350 ? ScreenMode::cga320x200
                                                                 : ScreenMode::text80;
        // The card is redrawn after the key loop, because changed is set for every key that does
        // not end the program.
        selectMode(model, next);
      }
      if (key.code == "b" || key.code == "B") terminal->bell();
      changed = true;
    }
    if (changed) drawCard(model, keys, count);
    terminal->pass(10'000);  // idle: keys are looked at a hundred times a second
  }
  // A terminal that closes also counts as a normal end.
  return 0;
}

}  // namespace

int main() {
  try {
    // The back end belongs to run, so it is already destroyed when the handler below prints its
    // message.
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "termcheck: %s\n", e.what());
    return 1;
  }
}
