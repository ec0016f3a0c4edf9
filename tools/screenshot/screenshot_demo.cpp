// screenshot_demo [folder]: draws samples of every graphics primitive and of text on the
// graphics screens and writes them as PNG pictures into the folder (default: .):
//   chart_ega.png   the efficiency chart's layout on the 640 x 350 screen
//   artwork_ega.png stars, emblem, ringed planet, lines, boxes, circles, arcs, fills,
//                   palette, a clipping viewport and the line and block characters
//   chart_cga.png   the chart's layout on the 320 x 200 screen (drawn at twice the size)
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "platform/graphics.h"
#include "platform/screen.h"
#include "tools/screenshot/png_writer.h"

namespace {

constexpr double pi = 3.1415926;

void text(int row, int col, const std::string& s) {
  pc::locate(row, col);
  pc::print(s);
}

double efficiency(int halfHour) {
  const double e = 55 + 40 * std::sin((halfHour - 10) * pi / 24) + 5 * std::cos(halfHour * 0.9);
  return std::fmax(0.0, std::fmin(100.0, e));
}

void chartEga() {
  pc::screenMode(pc::ScreenMode::ega640x350);
  pc::color(7, 1);
  pc::cls();
  text(1, 1, "    COMPUTED TRAIL EFFICIENCY  12 - 8 - 96  PERSEIDS");
  text(21, 40, "shower peaks @ 12-08 04:30 UTC");
  pc::box(40, 20, 616, 320, 7);
  auto y = [](double e) { return int(std::fabs(3 * e - 320)); };
  for (int h = 0; h < 47; ++h)
    pc::line(40 + 12 * h, y(efficiency(h)), 40 + 12 * (h + 1), y(efficiency(h + 1)), 14);
  pc::line(40 + 12 * 47, y(efficiency(47)), 616, y(efficiency(0)), 14);
  text(2, 1, "100%");
  text(13, 2, "50%");
  text(23, 3, "0%");
  text(24, 6, "0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24Z");
  for (int gy = 50; gy <= 290; gy += 30) pc::line(40, gy, 616, gy, 7, 0xF000);
  text(25, 6, "JO62QM  AZ= 123\xF8  EL= 12\xF8  1234 km");
  pc::locate(24, 1);
}

void chartCga() {
  pc::screenMode(pc::ScreenMode::cga320x200);
  text(1, 1, "COMPUTED TRAIL EFFICIENCY ");
  text(2, 7, "PERSEIDS   12 - 8 - 96");
  pc::box(20, 20, 308, 180, 3);
  auto y = [](double e) { return int(std::fabs(1.6 * e - 180)); };
  for (int h = 0; h < 47; ++h)
    pc::line(20 + 6 * h, y(efficiency(h)), 20 + 6 * (h + 1), y(efficiency(h + 1)), 1);
  pc::line(20 + 6 * 47, y(efficiency(47)), 308, y(efficiency(0)), 1);
  text(2, 1, "100");
  text(13, 1, "50");
  text(23, 1, "0%");
  text(3, 2, "%");
  text(14, 2, "%");
  text(23, 6, "Z 0  2  4  6  8  10 12 14 16 18 20 22 24");
  for (int gy = 20; gy <= 180; gy += 16) pc::line(20, gy, 308, gy, 2, 0xF000);
  text(25, 1, "JO62QM  AZ= 123\xF8  EL= 12\xF8  1234km");
}

void artworkEga() {
  pc::screenMode(pc::ScreenMode::ega640x350);
  pc::color(7, 1);
  pc::cls();
  // The starry sky: four passes of dots.
  std::mt19937 random(1996);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (auto [count, colour] : {std::pair{40, 9}, {15, 11}, {40, 15}, {15, 5}})
    for (int i = 0; i < count; ++i)
      pc::pset(int(std::lround(unit(random) * 640)), int(std::lround(unit(random) * 350)), colour);

  // The emblem: a globe with a white disc, land, orbits.
  pc::circle(100, 60, 22, 9);
  pc::paint(100, 60, 9, 9);
  pc::circle(101, 46, 5, 15, pc::fullCircleStart, pc::fullCircleEnd, 3.0 / 7.0);
  pc::paint(101, 46, 15, 15);
  pc::filledBox(88, 52, 96, 58, 14);
  pc::filledBox(92, 59, 100, 66, 14);
  pc::filledBox(104, 56, 112, 62, 14);
  pc::line(84, 60, 120, 60, 14, 0xCCCC);
  pc::circle(100, 60, 40, 2, 0.3, 2.8, 0.25);
  pc::circle(100, 60, 48, 6, 3.5, 6.0, 0.3);
  pc::circle(100, 60, 56, 9, 5.5, 1.2, 0.35);
  pc::circle(100, 60, 90, 14, 0.0, 6.28, 0.4285714);
  for (double a = 0.2; a < 6.28; a += 0.4) pc::circle(100, 60, 90, 8, a, a, 0.4285714);  // dots
  // The ringed planet.
  pc::circle(500, 300, 6, 8);
  pc::paint(500, 300, 2, 8);
  pc::circle(500, 300, 14, 8, 0.0, pi, 0.25);
  pc::circle(500, 300, 18, 8, pi, 2 * pi, 0.25);

  // A fan of lines, solid and dashed.
  for (int k = 0; k <= 12; ++k) {
    const double a = k * pi / 24;
    pc::line(220, 120, 220 + int(90 * std::cos(a)), 120 - int(90 * std::sin(a)), 1 + k % 15,
             k % 2 ? 0xF000 : 0xFFFF);
  }
  // Boxes: 16 filled swatches with outlines, the last with a changed palette entry.
  pc::palette(13, 36);
  for (int c = 0; c < 16; ++c) {
    pc::filledBox(330 + c * 18, 20, 344 + c * 18, 40, c);
    pc::box(329 + c * 18, 19, 345 + c * 18, 41, 15);
  }
  pc::box(330, 50, 620, 70, 12, 0xF0F0);
  // Circles with the aspects the program uses, and a pie with radius lines, filled.
  int x = 350;
  for (double aspect : {1.0, 2.0, 3.0 / 7.0, 0.25, 0.4285714, 0.0}) {
    pc::circle(x, 110, 20, 10, pc::fullCircleStart, pc::fullCircleEnd, aspect);
    x += 48;
  }
  pc::circle(300, 230, 40, 12, -0.5, -2.0, 1.0);
  pc::paint(300 - 10, 230 - 25, 4, 12);
  pc::circle(300, 230, 40, 11, 2.5, 6.0, 1.0);
  // A viewport: everything below is clipped to it, coordinates relative to its corner.
  pc::box(419, 149, 621, 251, 15);
  pc::view(420, 150, 620, 250);
  pc::circle(100, 50, 120, 13, pc::fullCircleStart, pc::fullCircleEnd, 0.6);
  pc::line(-100, -100, 400, 300, 10);
  pc::line(-100, 200, 400, -50, 11, 0xFF00);
  pc::circle(100, 50, 30, 14);
  pc::paint(100, 50, 6, 14);
  pc::viewReset();

  // Text with the line and block characters (they must join up).
  pc::color(15, 1);
  text(19, 2, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"
              " \xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF \xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB");
  text(20, 2, "\xBA velkora  \xBA  4.11  \xBA \xB3 A \xB3 b \xB3 \xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB");
  text(21, 2, "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9"
              " \xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4 \xDC\xDC\xDF\xDF\xDD\xDE \x18\x19\x1A\x1B");
  text(22, 2, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"
              " \xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9 \xC4\xC4\x1A \x1B\xC4\xC4");
  pc::color(14, 1);
  text(24, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 !?@#$%&*()[]{}");
  pc::color(11, 1);
  text(25, 2, "\x80\x81\x82\x84\x8E\x94\x99\x9A\xE1 \xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7 \xF8\xF1\xFD"
              " \x01\x02\x03\x04\x05\x06 CQ DE OK1XYZ 579 RRR");
  pc::color(28, 1);  // blinking yellow: drawn in its base colour
  text(23, 50, "BLINK");
}

bool save(const std::string& folder, const char* name, int scale) {
  const std::string path = folder + "/" + name;
  const bool ok = tools::writeScreenPng(pc::screenModel(), path, scale);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED to write", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  bool ok = true;
  chartEga();
  ok &= save(folder, "chart_ega.png", 1);
  artworkEga();
  ok &= save(folder, "artwork_ega.png", 1);
  chartCga();
  ok &= save(folder, "chart_cga.png", 2);
  return ok ? 0 : 1;
}
