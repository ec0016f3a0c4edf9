// The welcome picture of the "VGA" display: the starry sky, the emblem and the meteors that
// fly out from a radiant while the menu waits for its first key.
#include "frame/welcome_picture.h"

#include <cmath>
#include <string>

#include "frame/artwork.h"
#include "frame/globals.h"
#include "frame/text_case.h"
#include "platform/delay.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"

namespace {

// A calibration of 0 (a setup.par without a measured one) paces the waits as 13.
constexpr float unsetCalibrationPace = 13;
// After F: a handful of polls between meteors at most.
constexpr float quickPace = 1;
constexpr int pollsPerPaceUnit = 20;

// The old program's polls took the time of a PC of its day: with the reference calibration
// of 10.5 the average wait of 10.5 * 20 / 2 polls lasted about a second. Here each poll
// sleeps its share of that second, so the wait is as long on any machine and idles.
constexpr double referenceCalibration = 10.5;
constexpr double pollSeconds = 1.0 / (referenceCalibration * pollsPerPaceUnit / 2);

// The meteor is drawn and wiped a millisecond a step, shown every frame of 16 steps; each
// pass ends with a frame, so even a meteor of one step is seen.
constexpr int stepsPerFrame = 16;
constexpr double frameSeconds = 0.016;

// The dot that creeps around the emblem while the animation waits: one pixel on an
// ellipse round the globe, in the viewport of the emblem.
constexpr int emblemViewX1 = 1, emblemViewY1 = 1, emblemViewX2 = 200, emblemViewY2 = 200;
constexpr double creepCentreX = 100, creepCentreY = 60, creepRadius = 90;
constexpr double creepAspect = 0.4285714;
constexpr double creepStep = 0.00001;
constexpr double creepWrap = 6.27;
constexpr int creepColour = 8;

// The meteors fly in the upper right of the screen, from a radiant at (150,50) of it.
constexpr int meteorViewX1 = 300, meteorViewY1 = 1, meteorViewX2 = 630, meteorViewY2 = 250;
constexpr float radiantX = 150, radiantY = 50;
constexpr float stepDivisor = 100;
constexpr int meteorColours[3] = {8, 11, 7};

const std::string escapeKey = "\x1b";
const std::string quickKey = "F";

int nearestInteger(double value) { return int(std::floor(value + 0.5)); }

struct CreepingDot {
  double angle = 0;
  int x = 0, y = 0;
  bool shown = false;

  // Advances the angle one step; the pixel is redrawn only when the dot has moved onto
  // another one (it takes about a thousand polls to move a pixel).
  void advance() {
    angle += creepStep;
    if (angle > creepWrap) angle = 0;
    const int nx = int(std::llround(creepCentreX + creepRadius * std::cos(angle)));
    const int ny = int(std::llround(creepCentreY - creepRadius * creepAspect * std::sin(angle)));
    if (shown && nx == x && ny == y) return;
    if (shown) pc::pset(x, y, 0);
    x = nx;
    y = ny;
    pc::pset(x, y, creepColour);
    shown = true;
  }
};

// The key that ends the animation, or "" to go on; F changes the pace.
std::string keyForTheMenu(const std::string& key, float& pace) {
  if (key.empty()) return "";
  if (key == escapeKey) return "Q";
  if (key == quickKey) {
    pace = quickPace;
    return "";
  }
  return key;
}

// The wait before the next meteor; the key that ends the animation, or "".
std::string waitBetweenMeteors(float& pace, CreepingDot& dot) {
  pc::view(emblemViewX1, emblemViewY1, emblemViewX2, emblemViewY2);
  const double polls = pc::rnd() * pace * pollsPerPaceUnit;
  // At least one poll, so that no calibration, however small, leaves the keys unread.
  for (long long poll = 1; poll == 1 || poll <= polls; ++poll) {
    std::string key = keyForTheMenu(upperCasedKey(pc::inkey()), pace);
    if (!key.empty()) return key;
    dot.advance();
    pc::idleSeconds(pollSeconds);
  }
  return "";
}

MeteorFlight randomFlight() {
  MeteorFlight f;
  f.startX = float(pc::rnd() * 200);
  f.startY = float(pc::rnd() * 100);
  f.left = nearestInteger(pc::rnd() * 200);
  f.right = nearestInteger(pc::rnd() * 150 + 200);
  f.top = nearestInteger(pc::rnd() * 100);
  f.bottom = nearestInteger(pc::rnd() * 120 + 100);
  return f;
}

// Draws the trail (or wipes it, in colour 0) step by step at the pace of the flight.
void runTrail(const std::vector<MeteorPoint>& path, int colour) {
  int unshown = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    pc::line(nearestInteger(path[i - 1].x), nearestInteger(path[i - 1].y), nearestInteger(path[i].x),
             nearestInteger(path[i].y), colour);
    if (++unshown == stepsPerFrame) {
      pc::idleSeconds(frameSeconds);
      unshown = 0;
    }
  }
  if (unshown > 0) pc::idleSeconds(frameSeconds);
}

void flyMeteor() {
  pc::view(meteorViewX1, meteorViewY1, meteorViewX2, meteorViewY2);
  const int colour = meteorColours[nearestInteger(pc::rnd() * 2)];
  const std::vector<MeteorPoint> path = meteorPath(randomFlight());
  runTrail(path, colour);
  runTrail(path, 0);
}

bool inside(const MeteorFlight& f, const MeteorPoint& p) {
  return p.x > float(f.left) && p.x < float(f.right) && p.y > float(f.top) && p.y < float(f.bottom);
}

// One step away from the radiant; a point never leaves its quadrant, so one rule applies.
MeteorPoint stepAway(MeteorPoint p) {
  const float dx = std::fabs(p.x - radiantX) / stepDivisor;
  const float dy = std::fabs(p.y - radiantY) / stepDivisor;
  p.x += p.x >= radiantX ? dx : -dx;
  p.y += p.y >= radiantY ? dy : -dy;
  return p;
}

}  // namespace

std::vector<MeteorPoint> meteorPath(const MeteorFlight& flight) {
  std::vector<MeteorPoint> path{{flight.startX, flight.startY}};
  do path.push_back(stepAway(path.back()));
  while (inside(flight, path.back()) && int(path.size()) <= meteorStepLimit);
  return path;
}

void drawWelcomePicture() {
  drawStarrySky();
  drawEmblem();
}

void meteorAnimation() {
  // The calibration of 0 becomes 13 for good, as the old program left it; F only quickens
  // the meteors and leaves the calibration, which times the Morse of a later contact, alone.
  if (g.loopCalibration == 0) g.loopCalibration = unsetCalibrationPace;
  float pace = g.loopCalibration;
  CreepingDot dot;
  for (;;) {
    std::string key = waitBetweenMeteors(pace, dot);
    if (!key.empty()) {
      g.lastKey = key;
      pc::viewReset();
      return;
    }
    flyMeteor();
  }
}
