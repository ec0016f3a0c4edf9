// The starry sky and the emblem of the "VGA" screens, read back from the frame buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "frame/artwork.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "scenario.h"

namespace {

using Pixel = std::pair<int, int>;

// The pixels lie row by row, 640 to a row, so (100, 60) is at 60 * 640 + 100 = 38500. Nothing
// checks the range: callers keep x below 640 and y below 350, with the 640x350 mode selected.
int pixelAt(int x, int y) { return pc::screenModel().pixels[size_t(y) * 640 + size_t(x)]; }

// The lit pixels of the whole screen.
std::map<Pixel, int> litPixels() {
  // Pixels of colour 0 are left out, so comparing two of these maps also compares which places
  // stayed dark.
  std::map<Pixel, int> lit;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (int a = pixelAt(x, y); a != 0) lit[{x, y}] = a;
  return lit;
}

// The sky the random numbers of `seed` give: four passes, a later dot over an earlier one.
std::map<Pixel, int> expectedSky(double seed) {
  // This reseeds the shared generator. The numbers must then be taken in the order the drawing
  // takes them: pass by pass, and x before y for each dot.
  pc::randomize(seed);
  std::map<Pixel, int> sky;
  for (auto [count, colour] : {std::pair{40, 9}, {15, 11}, {40, 15}, {15, 5}}) {
    for (int i = 0; i < count; ++i) {
      // Adding 0.5 before the floor rounds to the nearest pixel, so 0.9995 * 640 = 639.68 becomes
      // 640, one past the last column. Both numbers are drawn before the range check, so a dropped
      // dot does not shift the ones after it.
      int x = int(std::floor(pc::rnd() * 640 + 0.5));
      int y = int(std::floor(pc::rnd() * 350 + 0.5));
      if (x < 640 && y < 350) sky[{x, y}] = colour;  // 640 or 350 falls off the screen
    }
  }
  return sky;
}

TEST(StarrySky, SelectsTheGraphicsScreenAndScattersTheFourPassesSeededByTheClock) {
  Scenario s;
  for (const char* time : {"21:00:00", "03:17:42"}) {
    SCOPED_TRACE(time);
    s.machine.setClock("08-12-1993", time);
    // Text on a coloured background is put up first, so that a sky drawn without clearing the
    // screen would fail the checks below.
    pc::screenMode(pc::ScreenMode::text80);
    pc::color(7, 1);
    pc::print("left over");
    // Taken before the drawing, because the expected sky has to start from the same clock reading.
    const double seed = pc::timer();
    drawStarrySky();

    EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::ega640x350);
    EXPECT_EQ(Scenario::text(1, 1, 9), "         ") << "the screen is cleared";
    const std::map<Pixel, int> lit = litPixels();
    EXPECT_EQ(lit, expectedSky(seed));
    std::map<int, int> perColour;
    for (const auto& [pixel, colour] : lit) ++perColour[colour];
    // The counts are upper limits, since a dot can be covered by a later one or fall off the
    // screen. The passes place 40 + 15 + 40 + 15 = 110 dots, and at least 100 must remain visible.
    EXPECT_LE(perColour[9], 40);
    EXPECT_LE(perColour[11], 15);
    EXPECT_LE(perColour[15], 40);
    EXPECT_LE(perColour[5], 15);
    EXPECT_GE(lit.size(), 100u) << "a few dots may meet, not many";
  }
}

TEST(StarrySky, AnotherTimeOfDayGivesAnotherSky) {
  Scenario s;
  s.machine.setClock("08-12-1993", "21:00:00");
  drawStarrySky();
  const std::map<Pixel, int> first = litPixels();
  // One second is the smallest step of this clock text, and it must already change the seed.
  s.machine.setClock("08-12-1993", "21:00:01");
  drawStarrySky();
  EXPECT_NE(litPixels(), first);
}

// Each check names what the pixel belongs to.
struct EmblemPixel {
  int x, y;
  int colour;
  const char* what;
};

TEST(Emblem, GlobeLandHighlightOrbitsAndRingedPlanet) {
  Scenario s;
  pc::screenMode(pc::ScreenMode::ega640x350);
  drawEmblem();
  const EmblemPixel checks[] = {
      {100, 60, 9, "the globe's centre, painted"},
      {100, 70, 9, "the sea south of the land"},
      {78, 60, 9, "the globe's outline on the left"},
      {122, 60, 9, "the globe's outline on the right"},
      {76, 60, 0, "just outside the globe: the paint stayed inside"},
      {90, 55, 14, "the western land"},
      {110, 55, 14, "the eastern land"},
      {101, 46, 15, "the highlight"},
      // Radius 5 and aspect 3/7: five pixels to each side, two up and down.
      {96, 46, 15, "the highlight's left end"},
      {106, 46, 15, "the highlight's right end"},
      {95, 46, 9, "the globe left of the highlight"},
      {107, 46, 9, "the globe right of the highlight"},
      {101, 44, 15, "the highlight's top"},
      {101, 48, 15, "the highlight's bottom"},
      {101, 49, 9, "the globe under the highlight"},
      {58, 60, 9, "the blue orbit on the left"},
      {148, 60, 14, "the yellow orbit on the right"},
      {100, 42, 2, "the green orbit above the globe"},
      {60, 60, 0, "between the orbits"},
      {500, 300, 2, "the planet's disc"},
      {506, 300, 8, "the planet's outline"},
      {512, 300, 8, "the ring's right end"},
      {488, 300, 8, "the ring's left end"},
      {500, 303, 8, "the ring in front of the disc"},
      {500, 297, 2, "the disc over the ring behind it"},
      {530, 300, 0, "beyond the ring"},
  };
  for (const EmblemPixel& c : checks) EXPECT_EQ(pixelAt(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
}

TEST(Emblem, TheLandLiesOnTheGlobeAndEveryOrbitColourIsThere) {
  Scenario s;
  pc::screenMode(pc::ScreenMode::ega640x350);
  drawEmblem();
  int landPixels = 0;
  std::map<int, int> outsideTheGlobe;
  for (int y = 0; y < 120; ++y) {
    for (int x = 40; x < 160; ++x) {
      // The globe is taken as an ellipse around (100, 60), 22 pixels to each side and 16 up and
      // down. At (122, 60) the sum is exactly 1 and counts as on the globe; at (76, 60) it is
      // about 1.19 and does not.
      const double dx = (x - 100) / 22.0, dy = (y - 60) / 16.0;
      const bool onGlobe = dx * dx + dy * dy <= 1.0;
      const int a = pixelAt(x, y);
      if (onGlobe && a == 14) ++landPixels;
      if (!onGlobe && a != 0) ++outsideTheGlobe[a];
      // Colour 14 is also the yellow orbit's, so the land is checked only inside this box. The
      // box's corners lie off the globe: (80, 46) gives about 1.59, so land spilling over there is
      // caught.
      if (x >= 80 && x <= 120 && y >= 46 && y <= 75 && a == 14) {
        EXPECT_TRUE(onGlobe) << "land off the globe at " << x << "," << y;
      }
    }
  }
  EXPECT_GE(landPixels, 200);
  for (int colour : {2, 6, 9, 14}) EXPECT_GE(outsideTheGlobe[colour], 20) << "orbit colour " << colour;
}

}  // namespace
