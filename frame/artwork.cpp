#include "frame/artwork.h"

#include <array>
#include <cmath>

#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/screen.h"

namespace {

constexpr int skyWidth = 640;
constexpr int skyHeight = 350;

struct StarPass {
  int count;
  int colour;
};

// Later passes may land on the dots of earlier ones.
constexpr std::array<StarPass, 4> starPasses{{{40, 9}, {15, 11}, {40, 15}, {15, 5}}};

int nearestInteger(double value) { return int(std::floor(value + 0.5)); }

// The globe. Its outline is drawn with the screen's own aspect, so it looks round on the
// monitor; every piece of land lies inside it.
constexpr int globeX = 100, globeY = 60, globeRadius = 22, globeColour = 9;
constexpr int highlightX = 101, highlightY = 46, highlightRadius = 5, highlightColour = 15;
constexpr double highlightAspect = 3.0 / 7.0;
constexpr int landColour = 14;

struct LandPiece {
  bool filled;  // a filled box, else a line
  int x1, y1, x2, y2;
};

// Two continents in bands two pixels high, a coast of single lines and a few islands.
constexpr std::array<LandPiece, 50> land{{
    {true, 92, 47, 97, 48},    {true, 89, 49, 99, 50},    {true, 87, 51, 100, 52},
    {true, 86, 53, 98, 54},    {true, 85, 55, 96, 56},    {true, 86, 57, 95, 58},
    {true, 88, 59, 97, 60},    {true, 90, 61, 99, 62},    {true, 91, 63, 100, 64},
    {true, 92, 65, 99, 66},    {true, 93, 67, 98, 68},    {true, 94, 69, 97, 70},
    {true, 95, 71, 96, 72},    {true, 106, 50, 112, 51},  {true, 105, 52, 115, 53},
    {true, 104, 54, 117, 55},  {true, 105, 56, 118, 57},  {true, 107, 58, 117, 59},
    {true, 109, 60, 115, 61},  {true, 110, 62, 113, 63},  {false, 98, 49, 100, 48},
    {false, 84, 56, 84, 58},   {false, 83, 57, 83, 58},   {false, 97, 55, 98, 56},
    {false, 96, 57, 97, 58},   {false, 98, 59, 98, 61},   {false, 100, 62, 101, 63},
    {false, 101, 64, 101, 65}, {false, 100, 66, 100, 67}, {false, 99, 68, 99, 69},
    {false, 98, 70, 98, 71},   {false, 97, 72, 97, 73},   {false, 96, 73, 96, 74},
    {false, 103, 53, 103, 55}, {false, 113, 50, 114, 51}, {false, 116, 52, 116, 53},
    {false, 118, 54, 119, 55}, {false, 119, 56, 119, 58}, {false, 118, 58, 118, 59},
    {false, 116, 60, 117, 60}, {false, 114, 62, 115, 62}, {false, 111, 64, 112, 64},
    {false, 113, 64, 117, 64}, {false, 108, 66, 111, 66}, {false, 112, 68, 116, 68},
    {false, 103, 71, 106, 71}, {false, 107, 72, 108, 72}, {false, 89, 66, 90, 66},
    {false, 86, 62, 87, 62},   {false, 104, 47, 105, 47},
}};

// Orbit arcs around the globe: each is wider and taller than the globe, so it passes round
// it and never through the painted disc.
struct OrbitArc {
  int radius;
  int colour;
  double start, end;  // radians, counter-clockwise from the right
  double aspect;
};

constexpr std::array<OrbitArc, 4> orbits{{
    {30, 2, 0.3, 2.8, 0.6},
    {36, 6, 3.5, 6.0, 0.5},
    {42, 9, 2.0, 5.0, 0.45},
    {48, 14, 5.2, 1.2, 0.4285714},
}};

// The ringed planet: the ring passes in front of the disc below its centre and is hidden
// behind it above, where only its ends show.
constexpr int planetX = 500, planetY = 300, planetRadius = 6, planetOutline = 8, planetFill = 2;
constexpr int ringRadius = 12;
constexpr double ringAspect = 0.25;
constexpr double pi = 3.14159265358979;

void drawGlobe() {
  pc::circle(globeX, globeY, globeRadius, globeColour);
  pc::paint(globeX, globeY, globeColour, globeColour);
  for (const LandPiece& p : land) {
    if (p.filled)
      pc::filledBox(p.x1, p.y1, p.x2, p.y2, landColour);
    else
      pc::line(p.x1, p.y1, p.x2, p.y2, landColour);
  }
  pc::circle(highlightX, highlightY, highlightRadius, highlightColour, pc::fullCircleStart,
             pc::fullCircleEnd, highlightAspect);
  pc::paint(highlightX, highlightY, highlightColour, highlightColour);
  for (const OrbitArc& o : orbits) pc::circle(globeX, globeY, o.radius, o.colour, o.start, o.end, o.aspect);
}

void drawRingedPlanet() {
  pc::circle(planetX, planetY, planetRadius, planetOutline);
  pc::paint(planetX, planetY, planetFill, planetOutline);
  pc::circle(planetX, planetY, ringRadius, planetOutline, pi, 2 * pi, ringAspect);
  pc::circle(planetX, planetY, ringRadius, planetOutline, 0.0, 1.1, ringAspect);
  pc::circle(planetX, planetY, ringRadius, planetOutline, 2.04, pi, ringAspect);
}

}  // namespace

void drawStarrySky() {
  pc::screenMode(pc::ScreenMode::ega640x350);
  pc::randomizeFromClock();
  for (const StarPass& pass : starPasses) {
    for (int i = 0; i < pass.count; ++i) {
      const int x = nearestInteger(pc::rnd() * skyWidth);
      const int y = nearestInteger(pc::rnd() * skyHeight);
      pc::pset(x, y, pass.colour);
    }
  }
}

void drawEmblem() {
  drawGlobe();
  drawRingedPlanet();
}
