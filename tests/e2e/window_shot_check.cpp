// Checks a screenshot of the window (Print Screen's screen-NNN.png) against what the PC's
// screen should show at its cells and pixels, for the end-to-end test of the window. The
// screenshot is the 4:3 picture the window shows; each pixel of the PC's screen is looked
// for at the middle of the area it is stretched to (or a row beside it, as the stretching
// rounds).
//
//   window_shot_check text  SHOT ega|cga|text ROW COL TEXT [RRGGBB]
//       the text's glyphs at the cells from (ROW, COL), in one colour on another (that colour)
//   window_shot_check box   SHOT ega|cga|text X1 Y1 X2 Y2 RRGGBB [CROSSING]
//       the four sides of the box in that colour, or where a curve crosses them in its colour
//   window_shot_check close WINDOW-ID
//       asks the window to close, as a window manager's close button does
//
// Exit status: 0 when the check holds, 1 when it does not (with the reason), 2 for a usage
// or file error.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fonts.h"
#include "platform/window/window_png.h"

namespace {

struct Mode {
  int width, height, cellHeight, cols;
  const uint8_t* font;
};

bool modeNamed(const std::string& name, Mode& m) {
  if (name == "ega") m = {640, 350, 14, 80, &pc::font8x14[0][0]};
  else if (name == "cga") m = {320, 200, 8, 40, &pc::font8x8[0][0]};
  else if (name == "text") m = {640, 400, 16, 80, &pc::font8x16[0][0]};
  else return false;
  return true;
}

struct Shot {
  pc::RgbFrame frame;
  Mode mode;
  int destX(int x) const { return int((x + 0.5) * frame.width / mode.width); }
  int destY(int y) const { return int((y + 0.5) * frame.height / mode.height); }
  // Whether the screen's pixel (x, y) shows `rgb` in the shot.
  bool shows(int x, int y, uint32_t rgb) const {
    const int dx = destX(x), dy = destY(y);
    for (int d : {0, -1, 1}) {
      const int row = dy + d;
      if (row >= 0 && row < frame.height && frame.at(dx, row) == rgb) return true;
    }
    return false;
  }
  uint32_t at(int x, int y) const { return frame.at(destX(x), destY(y)); }
};

int usage() {
  std::fputs("usage: window_shot_check text SHOT MODE ROW COL TEXT [RRGGBB]\n"
             "       window_shot_check box SHOT MODE X1 Y1 X2 Y2 RRGGBB [CROSSING]\n"
             "       window_shot_check close WINDOW-ID\n", stderr);
  return 2;
}

bool load(const char* file, const char* mode, Shot& s) {
  if (!modeNamed(mode, s.mode)) return false;
  if (!pc::readRgbPng(file, s.frame)) {
    std::fprintf(stderr, "window_shot_check: %s is not a screenshot of the window\n", file);
    return false;
  }
  return true;
}

// A cell shows a glyph in one colour on another: its background is the colour of the
// glyph's first unlit pixel, its ink that of its first lit pixel.
int checkText(const Shot& s, int row, int col, const std::string& text, long wantInk) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + int(i);
    const uint8_t ch = uint8_t(text[i]);
    const uint8_t* glyph = s.mode.font + size_t(ch) * size_t(s.mode.cellHeight);
    const int x0 = (c - 1) * 8, y0 = (row - 1) * s.mode.cellHeight;
    long ink = -1, paper = -1;
    for (int y = 0; y < s.mode.cellHeight; ++y)
      for (int x = 0; x < 8; ++x) {
        long& colour = (glyph[y] & (0x80 >> x)) ? ink : paper;
        if (colour < 0) colour = s.at(x0 + x, y0 + y);
      }
    if (wantInk >= 0 && ink >= 0 && ink != wantInk) {
      std::printf("cell %d,%d '%c': the glyph is %06lx, not %06lx\n", row, c, ch, ink, wantInk);
      return 1;
    }
    for (int y = 0; y < s.mode.cellHeight; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool lit = glyph[y] & (0x80 >> x);
        if (!s.shows(x0 + x, y0 + y, uint32_t(lit ? ink : paper))) {
          std::printf("cell %d,%d '%c': pixel %d,%d of the glyph is %06x, not the %s %06lx\n", row,
                      c, ch, x, y, s.at(x0 + x, y0 + y), lit ? "glyph's" : "background's",
                      lit ? ink : paper);
          return 1;
        }
      }
    if (ink >= 0 && ink == paper) {
      std::printf("cell %d,%d '%c': glyph and background are both %06lx\n", row, c, ch, ink);
      return 1;
    }
  }
  return 0;
}

// The sides of a box in its colour; where a curve crosses them, in the curve's colour (the
// frame's colour must still hold three quarters of the sides).
int checkBox(const Shot& s, int x1, int y1, int x2, int y2, uint32_t rgb, long crossing) {
  int framed = 0, all = 0;
  auto side = [&](int x, int y) {
    ++all;
    if (s.shows(x, y, rgb)) {
      ++framed;
      return true;
    }
    if (crossing >= 0 && s.shows(x, y, uint32_t(crossing))) return true;
    std::printf("box: pixel %d,%d is %06x, not %06x\n", x, y, s.at(x, y), rgb);
    return false;
  };
  for (int x = x1; x <= x2; ++x)
    for (int y : {y1, y2})
      if (!side(x, y)) return 1;
  for (int y = y1; y <= y2; ++y)
    for (int x : {x1, x2})
      if (!side(x, y)) return 1;
  if (4 * framed < 3 * all) {
    std::printf("box: only %d of its %d pixels are %06x\n", framed, all, rgb);
    return 1;
  }
  return 0;
}

int closeWindow(const char* id) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(std::strtoul(id, nullptr, 0));
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string what = argv[1];
  if (what == "close" && argc == 3) return closeWindow(argv[2]);
  Shot s;
  if (what == "text" && (argc == 7 || argc == 8)) {
    if (!load(argv[2], argv[3], s)) return 2;
    const long ink = argc == 8 ? std::strtol(argv[7], nullptr, 16) : -1;
    return checkText(s, std::atoi(argv[4]), std::atoi(argv[5]), argv[6], ink);
  }
  if (what == "box" && (argc == 9 || argc == 10)) {
    if (!load(argv[2], argv[3], s)) return 2;
    const long crossing = argc == 10 ? std::strtol(argv[9], nullptr, 16) : -1;
    return checkBox(s, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                    std::atoi(argv[7]), uint32_t(std::strtoul(argv[8], nullptr, 16)), crossing);
  }
  return usage();
}
