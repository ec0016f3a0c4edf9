// The drawing procedures of graphics.h on the frame buffer of screenModel(), with the
// semantics of the old BASIC graphics statements (PSET, POINT, LINE with B, BF and a style,
// CIRCLE, PAINT, PALETTE, VIEW). Everything is clipped to the viewport (or the screen):
// coordinates are held in 64 bits and only the part of a figure inside the clip rectangle
// is walked, so no input, however large, writes outside the buffer or takes long.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace pc {

namespace {

constexpr double twoPi = 6.283185307179586;

// The clip rectangle in screen pixels (inclusive) and the origin of the coordinates.
struct Clip {
  int64_t x0, y0, x1, y1;
  int64_t ox, oy;
  bool contains(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

bool active(const ScreenModel& m) {
  return m.mode != ScreenMode::text80 && m.width > 0 && m.height > 0 &&
         m.pixels.size() == size_t(m.width) * size_t(m.height);
}

Clip clipOf(const ScreenModel& m) {
  Clip c{0, 0, m.width - 1, m.height - 1, 0, 0};
  if (m.view.set) {
    c.ox = m.view.x1;
    c.oy = m.view.y1;
    c.x0 = std::max<int64_t>(c.x0, m.view.x1);
    c.y0 = std::max<int64_t>(c.y0, m.view.y1);
    c.x1 = std::min<int64_t>(c.x1, m.view.x2);
    c.y1 = std::min<int64_t>(c.y1, m.view.y2);
  }
  return c;
}

uint8_t attributeOf(const ScreenModel& m, int colour) {
  return uint8_t(colour & attributeMask(m));
}

uint8_t& at(ScreenModel& m, int64_t x, int64_t y) {
  return m.pixels[size_t(y) * size_t(m.width) + size_t(x)];
}

void plot(ScreenModel& m, const Clip& c, int64_t x, int64_t y, uint8_t colour) {
  if (c.contains(x, y)) at(m, x, y) = colour;
}

// A line in screen coordinates. Pixel t (0 at the start) is set when bit 15 - t % 16 of
// the pattern is 1. The pixels do not depend on which end is given first: the minor
// coordinate is always rounded from the end with the smaller major coordinate.
void drawLine(ScreenModel& m, const Clip& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              uint8_t colour, uint16_t pattern) {
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool xMajor = adx >= ady;
  const int64_t majorLength = xMajor ? adx : ady;
  const int64_t minorLength = xMajor ? ady : adx;
  const int64_t a1 = xMajor ? x1 : y1, a2 = xMajor ? x2 : y2;
  const int64_t b1 = xMajor ? y1 : x1, b2 = xMajor ? y2 : x2;
  const int64_t step = a2 >= a1 ? 1 : -1;
  const int64_t canonicalA = std::min(a1, a2);
  const int64_t canonicalB = a1 <= a2 ? b1 : b2;
  const int64_t otherB = a1 <= a2 ? b2 : b1;
  const int64_t minorStep = otherB >= canonicalB ? 1 : -1;

  // Only the steps whose major coordinate lies inside the clip rectangle are walked.
  const int64_t lo = xMajor ? c.x0 : c.y0, hi = xMajor ? c.x1 : c.y1;
  int64_t tFirst = step > 0 ? lo - a1 : a1 - hi;
  int64_t tLast = step > 0 ? hi - a1 : a1 - lo;
  tFirst = std::max<int64_t>(tFirst, 0);
  tLast = std::min(tLast, majorLength);
  for (int64_t t = tFirst; t <= tLast; ++t) {
    if (!(pattern & (0x8000u >> (t & 15)))) continue;
    const int64_t a = a1 + step * t;
    int64_t offset = 0;
    if (majorLength > 0) {
      const __int128 u = a - canonicalA;
      offset = int64_t((2 * u * minorLength + majorLength) / (2 * __int128(majorLength)));
    }
    const int64_t b = canonicalB + minorStep * offset;
    if (xMajor)
      plot(m, c, a, b, colour);
    else
      plot(m, c, b, a, colour);
  }
}

// An angle of CIRCLE: its absolute value, brought into [0, 2 pi].
double arcAngle(double angle) {
  if (!std::isfinite(angle)) return 0.0;
  double a = std::fabs(angle);
  if (a > twoPi) a = std::fmod(a, twoPi);
  return a;
}

}  // namespace

void pset(int x, int y, int colour) {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  const Clip c = clipOf(m);
  plot(m, c, c.ox + int64_t(x), c.oy + int64_t(y), attributeOf(m, colour));
  ++m.version;
}

int pointColour(int x, int y) {
  ScreenModel& m = screenModel();
  if (!active(m)) return -1;
  const Clip c = clipOf(m);
  const int64_t sx = c.ox + int64_t(x), sy = c.oy + int64_t(y);
  return c.contains(sx, sy) ? at(m, sx, sy) : -1;
}

void line(int x1, int y1, int x2, int y2, int colour, uint16_t dashPattern) {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  const Clip c = clipOf(m);
  drawLine(m, c, c.ox + int64_t(x1), c.oy + int64_t(y1), c.ox + int64_t(x2), c.oy + int64_t(y2),
           attributeOf(m, colour), dashPattern);
  ++m.version;
}

void box(int x1, int y1, int x2, int y2, int colour, uint16_t dashPattern) {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  const Clip c = clipOf(m);
  const int64_t l = c.ox + int64_t(x1), r = c.ox + int64_t(x2);
  const int64_t t = c.oy + int64_t(y1), b = c.oy + int64_t(y2);
  const uint8_t a = attributeOf(m, colour);
  drawLine(m, c, l, t, r, t, a, dashPattern);
  drawLine(m, c, l, b, r, b, a, dashPattern);
  drawLine(m, c, l, t, l, b, a, dashPattern);
  drawLine(m, c, r, t, r, b, a, dashPattern);
  ++m.version;
}

void filledBox(int x1, int y1, int x2, int y2, int colour) {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  const Clip c = clipOf(m);
  const int64_t l = std::max(c.x0, c.ox + std::min<int64_t>(x1, x2));
  const int64_t r = std::min(c.x1, c.ox + std::max<int64_t>(x1, x2));
  const int64_t t = std::max(c.y0, c.oy + std::min<int64_t>(y1, y2));
  const int64_t b = std::min(c.y1, c.oy + std::max<int64_t>(y1, y2));
  const uint8_t a = attributeOf(m, colour);
  for (int64_t y = t; y <= b; ++y)
    for (int64_t x = l; x <= r; ++x) at(m, x, y) = a;
  ++m.version;
}

void circle(int x, int y, int radius, int colour, double startAngle, double endAngle,
            double aspect) {
  ScreenModel& m = screenModel();
  if (!active(m) || radius < 0) return;
  const Clip c = clipOf(m);
  const uint8_t a = attributeOf(m, colour);
  if (!(aspect > 0.0) || !std::isfinite(aspect)) aspect = 4.0 / 3.0 * m.height / m.width;
  const double rx = aspect > 1.0 ? radius / aspect : double(radius);
  const double ry = aspect > 1.0 ? double(radius) : radius * aspect;
  const int64_t cx = c.ox + int64_t(x), cy = c.oy + int64_t(y);

  const double s = arcAngle(startAngle), e = arcAngle(endAngle);
  double span = e - s;
  if (span < 0) span += twoPi;
  const bool full = span >= twoPi - 1e-12;
  auto pointAt = [&](double angle, int64_t& px, int64_t& py) {
    px = cx + std::llround(rx * std::cos(angle));
    py = cy - std::llround(ry * std::sin(angle));
  };

  if (span == 0.0) {
    // Start and end at the same angle: the one pixel at that angle.
    int64_t px, py;
    pointAt(s, px, py);
    plot(m, c, px, py, a);
  } else {
    // The outline: for every column a pixel above and below the centre, and for every row
    // one left and right of it, so steep and flat parts have no gaps; only the columns and
    // rows inside the clip rectangle are computed. Each pixel is computed from its distance
    // to the centre, so the figure is symmetric about both axes.
    bool any = false;
    auto consider = [&](int64_t px, int64_t py) {
      if (!c.contains(px, py)) return;
      if (!full) {
        const double dx = double(px - cx), dyUp = double(cy - py);
        double phi = (rx > 0 && ry > 0) ? std::atan2(dyUp * rx, dx * ry) : std::atan2(dyUp, dx);
        if (phi < 0) phi += twoPi;
        double rel = phi - s;
        if (rel < 0) rel += twoPi;
        if (rel > twoPi - 1e-9) rel = 0;
        if (rel > span + 1e-9) return;
      }
      at(m, px, py) = a;
      any = true;
    };
    const int64_t irx = std::llround(rx), iry = std::llround(ry);
    for (int64_t px = std::max(c.x0, cx - irx), last = std::min(c.x1, cx + irx); px <= last; ++px) {
      const double d = double(px - cx);
      const double q = rx > 0 ? 1.0 - (d / rx) * (d / rx) : 1.0;
      const int64_t dy = std::llround(ry * std::sqrt(std::max(0.0, q)));
      consider(px, cy - dy);
      consider(px, cy + dy);
    }
    for (int64_t py = std::max(c.y0, cy - iry), last = std::min(c.y1, cy + iry); py <= last; ++py) {
      const double d = double(py - cy);
      const double q = ry > 0 ? 1.0 - (d / ry) * (d / ry) : 1.0;
      const int64_t dx = std::llround(rx * std::sqrt(std::max(0.0, q)));
      consider(cx - dx, py);
      consider(cx + dx, py);
    }
    if (!any && !full) {
      // An arc too short to hold a pixel of the outline still shows its start.
      int64_t px, py;
      pointAt(s, px, py);
      plot(m, c, px, py, a);
    }
  }

  // A negative angle draws the radius line from the centre to that end of the arc.
  int64_t px, py;
  if (startAngle < 0) {
    pointAt(s, px, py);
    drawLine(m, c, cx, cy, px, py, a, 0xFFFF);
  }
  if (endAngle < 0) {
    pointAt(e, px, py);
    drawLine(m, c, cx, cy, px, py, a, 0xFFFF);
  }
  ++m.version;
}

void paint(int x, int y, int fillColour, int borderColour) {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  const Clip c = clipOf(m);
  const int64_t sx = c.ox + int64_t(x), sy = c.oy + int64_t(y);
  const uint8_t fill = attributeOf(m, fillColour), border = attributeOf(m, borderColour);
  if (!c.contains(sx, sy) || at(m, sx, sy) == border) return;

  // Scanline fill with an explicit stack of seeds. Every pixel is filled at most once
  // (the visited map), so a fill of an area already in the fill colour ends at once.
  const int64_t w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1;
  std::vector<uint8_t> visited(size_t(w * h), 0);
  auto open = [&](int64_t px, int64_t py) {
    return at(m, px, py) != border && !visited[size_t((py - c.y0) * w + (px - c.x0))];
  };
  std::vector<std::pair<int64_t, int64_t>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    const auto [px, py] = seeds.back();
    seeds.pop_back();
    if (!open(px, py)) continue;
    int64_t l = px, r = px;
    while (l > c.x0 && open(l - 1, py)) --l;
    while (r < c.x1 && open(r + 1, py)) ++r;
    for (int64_t i = l; i <= r; ++i) {
      at(m, i, py) = fill;
      visited[size_t((py - c.y0) * w + (i - c.x0))] = 1;
    }
    for (int64_t ny : {py - 1, py + 1}) {
      if (ny < c.y0 || ny > c.y1) continue;
      bool inRun = false;
      for (int64_t i = l; i <= r; ++i) {
        const bool o = open(i, ny);
        if (o && !inRun) seeds.emplace_back(i, ny);
        inRun = o;
      }
    }
  }
  ++m.version;
}

void palette(int attribute, int egaColour) {
  ScreenModel& m = screenModel();
  if (!active(m) || attribute < 0 || attribute > attributeMask(m)) return;
  m.palette[size_t(attribute)] =
      egaColour < 0 ? defaultPaletteEntry(m.mode, attribute) : uint8_t(egaColour & 63);
  ++m.version;
}

void paletteReset() {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  for (int a = 0; a < 16; ++a) m.palette[size_t(a)] = defaultPaletteEntry(m.mode, a);
  ++m.version;
}

void view(int x1, int y1, int x2, int y2) {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  auto clampX = [&](int v) { return std::clamp(v, 0, m.width - 1); };
  auto clampY = [&](int v) { return std::clamp(v, 0, m.height - 1); };
  m.view.set = true;
  m.view.x1 = clampX(std::min(x1, x2));
  m.view.x2 = clampX(std::max(x1, x2));
  m.view.y1 = clampY(std::min(y1, y2));
  m.view.y2 = clampY(std::max(y1, y2));
  ++m.version;
}

void viewReset() {
  ScreenModel& m = screenModel();
  if (!active(m)) return;
  m.view = {};
  ++m.version;
}

}  // namespace pc
