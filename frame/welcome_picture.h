// The graphic welcome picture of the "VGA" display and its meteor animation.
#pragma once

#include <vector>

// Selects the 640 x 350 screen and draws the welcome picture: the starry sky and the emblem.
void drawWelcomePicture();

// Runs until a key is pressed and leaves the key for the menu in g.lastKey: Esc gives "Q";
// F makes the meteors follow each other quickly and is not passed on; any other key ends
// it. Between two meteors the keyboard is polled about a hundred times a second, a number
// of polls drawn at random and scaled by the timing calibration (13 when it is 0): at the
// reference calibration a meteor follows another about every second. The meteors' flight
// is paced too, so a terminal shows each trail being drawn and wiped.
void meteorAnimation();

// One meteor: where it starts and the box it flies in, in the meteor viewport's pixels.
struct MeteorFlight {
  float startX = 0, startY = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};
struct MeteorPoint {
  float x, y;
};
// The points a meteor passes, the start first. Each step moves it away from the radiant
// at (150,50) by a hundredth of its distance in x and in y, so it speeds up as it goes;
// the steps go on while it is inside the box, and at least one is taken. A meteor that
// starts on the radiant itself would never move: its path is cut at meteorStepLimit.
inline constexpr int meteorStepLimit = 4000;
std::vector<MeteorPoint> meteorPath(const MeteorFlight& flight);
