// The meteors of the "VGA" welcome picture: their paths, the keys that end the animation,
// and its pace on the test machine's virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "frame/welcome_picture.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

// ---- paths ----

struct PathCase {
  const char* what;
  MeteorFlight flight;
  int xSign, ySign;  // the direction every step takes (0: stays)
};

double distanceToRadiant(const MeteorPoint& p) { return std::hypot(p.x - 150.0, p.y - 50.0); }

bool inside(const MeteorFlight& f, const MeteorPoint& p) {
  return p.x > f.left && p.x < f.right && p.y > f.top && p.y < f.bottom;
}

TEST(MeteorPath, FliesAwayFromTheRadiantFasterAndFasterUntilItLeavesItsBox) {
  const PathCase cases[] = {
      {"lower right", {200, 100, 0, 350, 0, 220}, +1, +1},
      {"upper right", {180, 20, 0, 350, 0, 220}, +1, -1},
      {"lower left", {120, 80, 0, 350, 0, 220}, -1, +1},
      {"upper left", {100, 20, 10, 250, 5, 150}, -1, -1},
      {"below the radiant", {150, 80, 100, 200, 0, 120}, 0, +1},
      {"close to the radiant", {150.5f, 50.25f, 0, 350, 0, 220}, +1, +1},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<MeteorPoint> path = meteorPath(c.flight);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front().x, c.flight.startX);
    EXPECT_EQ(path.front().y, c.flight.startY);
    for (size_t i = 1; i < path.size(); ++i) {
      const MeteorPoint& a = path[i - 1];
      const MeteorPoint& b = path[i];
      EXPECT_EQ(b.x > a.x ? 1 : b.x < a.x ? -1 : 0, c.xSign) << "step " << i;
      EXPECT_EQ(b.y > a.y ? 1 : b.y < a.y ? -1 : 0, c.ySign) << "step " << i;
      // A hundredth of the distance each step: the distance grows by 1 %.
      EXPECT_NEAR(distanceToRadiant(b), distanceToRadiant(a) * 1.01, 1e-3 * distanceToRadiant(a)) << "step " << i;
      if (i + 1 < path.size()) {
        EXPECT_TRUE(inside(c.flight, b)) << "left the box before the end, step " << i;
      }
    }
    EXPECT_FALSE(inside(c.flight, path.back())) << "the last point is the first outside the box";
  }
}

TEST(MeteorPath, TheFirstStepOfTheLowerRightQuadrant) {
  const std::vector<MeteorPoint> path = meteorPath({200, 100, 0, 350, 0, 220});
  EXPECT_FLOAT_EQ(path[1].x, 200.5f);
  EXPECT_FLOAT_EQ(path[1].y, 100.5f);
  EXPECT_FLOAT_EQ(path[2].x, 200.5f + 50.5f / 100);
}

TEST(MeteorPath, AMeteorThatStartsOutsideItsBoxTakesOneStep) {
  // Left of its left bound, above its top bound, on the bound itself.
  for (const MeteorFlight& f : {MeteorFlight{40, 60, 50, 300, 0, 200}, MeteorFlight{180, 10, 0, 300, 20, 200},
                                MeteorFlight{50, 60, 50, 300, 0, 200}}) {
    EXPECT_EQ(meteorPath(f).size(), 2u) << f.startX << "," << f.startY;
  }
}

TEST(MeteorPath, OneOnTheRadiantItselfIsCutInsteadOfHangingThere) {
  const std::vector<MeteorPoint> path = meteorPath({150, 50, 0, 350, 0, 220});
  EXPECT_EQ(int(path.size()), meteorStepLimit + 1);
  EXPECT_EQ(path.back().x, 150);
  EXPECT_EQ(path.back().y, 50);
}

// ---- the animation ----

// Watches the presented frames for meteors: pixels of the meteors' part of the screen
// (x 300..630, y 1..250) that are lit and differ from the picture before the animation.
// A trail being wiped leaves black where it crossed a star, which is not a meteor.
class MeteorWatch {
 public:
  explicit MeteorWatch(Scenario& s) : s_(s), picture_(pc::screenModel().pixels) {
    s.machine.onPresent = [this](const pc::ScreenModel& m) { look(m); };
  }
  struct Sighting {
    double start, end;  // virtual seconds of the first frame with it and the first without
  };
  std::vector<Sighting> meteors;
  // The waits between one meteor gone and the next seen, of the meteors seen in [from, to).
  std::vector<double> gaps(double from, double to) const {
    std::vector<double> out;
    for (size_t i = 1; i < meteors.size(); ++i)
      if (meteors[i - 1].end >= from && meteors[i].start < to) out.push_back(meteors[i].start - meteors[i - 1].end);
    return out;
  }

 private:
  void look(const pc::ScreenModel& m) {
    bool seen = false;
    for (int y = 1; y <= 250 && !seen; ++y)
      for (int x = 300; x <= 630 && !seen; ++x) {
        const size_t i = size_t(y) * 640 + size_t(x);
        seen = m.pixels[i] != 0 && m.pixels[i] != picture_[i];
      }
    const double now = s_.machine.secondsSinceStart();
    if (seen && !inFlight_) meteors.push_back({now, -1});
    if (!seen && inFlight_) meteors.back().end = now;
    inFlight_ = seen;
  }
  Scenario& s_;
  std::vector<uint8_t> picture_;
  bool inFlight_ = false;
};

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

struct KeyCase {
  const char* what;
  pc::KeyEvent key;
  std::string lastKey;
};

TEST(MeteorAnimation, EndsOnAKeyAndLeavesItForTheMenu) {
  const KeyCase cases[] = {
      {"Esc", pc::keyEsc(), "Q"},
      {"Esc with Caps Lock", pc::keyEsc(pc::shiftState::capsLock), "Q"},
      {"a letter, upper-cased", pc::keyChar('g'), "G"},
      {"q", pc::keyChar('q'), "Q"},
      {"a digit", pc::keyChar('7'), "7"},
      {"Insert", pc::keyExtended(pc::scan::insert), std::string("\0R", 2)},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    g.loopCalibration = 10.5f;
    drawWelcomePicture();
    s.machine.keyAt(2.5, c.key);
    ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(g.lastKey, c.lastKey);
    // The waits and the flights pass on the virtual clock; a key is read once the meteor in
    // flight is gone, which takes a few seconds at most.
    EXPECT_GE(s.machine.secondsSinceStart(), 2.5);
    EXPECT_LT(s.machine.secondsSinceStart(), 7.0);
    EXPECT_FALSE(pc::screenModel().view.set) << "the viewport is given back";
  }
}

TEST(MeteorAnimation, EachMeteorIsSeenBeingDrawnAndWiped) {
  Scenario s;
  g.loopCalibration = 10.5f;
  drawWelcomePicture();
  MeteorWatch watch(s);
  s.machine.keyAt(40, pc::keyChar('x'));
  ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
  const std::vector<double> gaps = watch.gaps(0, 40);
  ASSERT_GE(gaps.size(), 15u) << "meteors seen: " << watch.meteors.size();
  // Most meteors leave their box at the first step and show for one frame; a long one is
  // drawn over many frames and wiped as slowly.
  double longest = 0;
  for (const MeteorWatch::Sighting& m : watch.meteors) {
    if (m.end < 0) continue;
    EXPECT_GT(m.end - m.start, 0.01) << "a meteor is shown for a frame at least, at " << m.start;
    EXPECT_LT(m.end - m.start, 9.0);
    longest = std::max(longest, m.end - m.start);
  }
  EXPECT_GT(longest, 0.1);
}

TEST(MeteorAnimation, FMakesTheNextMeteorsComeAlmostAtOnceAndIsNotPassedOn) {
  Scenario s;
  g.loopCalibration = 10.5f;
  drawWelcomePicture();
  MeteorWatch watch(s);
  s.machine.keyAt(20, pc::keyChar('f'));
  s.machine.keyAt(40, pc::keyChar('x'));
  ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.lastKey, "X");

  const std::vector<double> before = watch.gaps(0, 20);
  ASSERT_GE(before.size(), 8u);
  EXPECT_GT(mean(before), 0.6);
  // The wait under way when F comes runs out (two seconds at most), then at most 19 polls
  // come between two meteors.
  const std::vector<double> after = watch.gaps(25, 40);
  ASSERT_GE(after.size(), 20u);
  for (double gap : after) EXPECT_LT(gap, 0.25);
  // F paces the meteors only: the calibration times the Morse of a later contact.
  EXPECT_FLOAT_EQ(g.loopCalibration, 10.5f);
}

struct PaceCase {
  float calibration;
  float calibrationAfter;  // 0 becomes 13 for good
  double shortestMean, longestMean;  // seconds between meteors
};

TEST(MeteorAnimation, TheWaitBetweenMeteorsScalesWithTheCalibration) {
  // Ten polls of about 9.5 ms per unit of calibration on average.
  const PaceCase cases[] = {
      {2.1f, 2.1f, 0.08, 0.35},
      {10.5f, 10.5f, 0.6, 1.6},
      {0, 13, 0.85, 1.9},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.calibration);
    Scenario s;
    g.loopCalibration = c.calibration;
    drawWelcomePicture();
    MeteorWatch watch(s);
    s.machine.keyAt(40, pc::keyChar('x'));
    ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
    EXPECT_FLOAT_EQ(g.loopCalibration, c.calibrationAfter);
    const std::vector<double> gaps = watch.gaps(0, 40);
    ASSERT_GE(gaps.size(), 15u);
    EXPECT_GT(mean(gaps), c.shortestMean);
    EXPECT_LT(mean(gaps), c.longestMean);
  }
}

// Every frame of a run, sorted by where it differs from the picture before the animation:
// the meteors' part of the screen (x 300..630, y 1..250) and the rest, where only the dot
// that creeps around the emblem may show (colour 8, which the picture does not use).
class ChangeWatch {
 public:
  explicit ChangeWatch(Scenario& s) : picture_(pc::screenModel().pixels) {
    s.machine.onPresent = [this](const pc::ScreenModel& m) { look(m); };
  }
  std::set<int> meteorColours;  // lit colours that were not in the picture
  int lowestMeteorY = 0;
  int mostDotsInAFrame = 0;
  std::vector<std::pair<int, int>> dotPositions;  // each new one, in order
  std::set<std::pair<int, int>> otherChanges;     // outside the meteors' part, not the dot

 private:
  void look(const pc::ScreenModel& m) {
    int dots = 0;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) {
        const size_t i = size_t(y) * 640 + size_t(x);
        const int now = m.pixels[i];
        if (now == picture_[i]) continue;
        const bool meteorPart = x >= 300 && x <= 630 && y >= 1 && y <= 250;
        if (meteorPart && now != 0) {
          meteorColours.insert(now);
          lowestMeteorY = std::max(lowestMeteorY, y);
        } else if (!meteorPart && now == 8) {
          ++dots;
          if (dotPositions.empty() || dotPositions.back() != std::pair{x, y}) dotPositions.push_back({x, y});
        } else if (!meteorPart) {
          // A dot wiped where a star was leaves black; anything else is no part of the run.
          if (!(now == 0 && std::count(dotPositions.begin(), dotPositions.end(), std::pair{x, y}) > 0))
            otherChanges.insert({x, y});
        }
      }
    mostDotsInAFrame = std::max(mostDotsInAFrame, dots);
  }
  std::vector<uint8_t> picture_;
};

TEST(MeteorAnimation, TheMeteorsKeepToTheirPartOfTheScreenInTheirThreeColours) {
  // F at once: a meteor every tenth of a second or so, some hundreds in a minute.
  Scenario s;
  g.loopCalibration = 10.5f;
  drawWelcomePicture();
  ChangeWatch watch(s);
  s.machine.keyAt(0, pc::keyChar('f'));
  s.machine.keyAt(60, pc::keyChar('x'));
  ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(watch.meteorColours, (std::set<int>{7, 8, 11}));
  // The lowest bound is 220 below the viewport's top at y 1; the last step may pass it by
  // less than two pixels.
  EXPECT_LE(watch.lowestMeteorY, 223);
  EXPECT_GE(watch.lowestMeteorY, 150) << "some meteor flies down towards its bound";
  EXPECT_TRUE(watch.otherChanges.empty()) << watch.otherChanges.size() << " pixels, the first at "
                                          << watch.otherChanges.begin()->first << ","
                                          << watch.otherChanges.begin()->second;
  EXPECT_FALSE(pc::screenModel().view.set);
}

TEST(MeteorAnimation, ADotCreepsAroundTheEmblemOnePixelAtATime) {
  // Each poll turns it by 0.00001 radian on the ellipse of 90 by 90 * 0.4285714 pixels
  // around (100,60) of the viewport from (1,1): it starts at its right end, (191,61) of the
  // screen, and climbs a pixel every 1300 polls or so, about every 15 seconds with the meteors' flights.
  Scenario s;
  g.loopCalibration = 10.5f;
  drawWelcomePicture();
  ChangeWatch watch(s);
  s.machine.keyAt(60, pc::keyChar('x'));
  ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(watch.mostDotsInAFrame, 1) << "the dot at the previous angle is wiped";
  ASSERT_GE(watch.dotPositions.size(), 3u);
  EXPECT_EQ(watch.dotPositions.front(), (std::pair{191, 61}));
  for (size_t i = 1; i < watch.dotPositions.size(); ++i) {
    EXPECT_EQ(watch.dotPositions[i].first, 191) << "position " << i;
    EXPECT_EQ(watch.dotPositions[i].second, watch.dotPositions[i - 1].second - 1) << "position " << i;
  }
  EXPECT_TRUE(watch.otherChanges.empty());
}

TEST(MeteorAnimation, ATinyCalibrationStillReadsTheKeys) {
  // rnd * 0.01 * 20 polls is below one: the wait still polls once.
  Scenario s;
  g.loopCalibration = 0.01f;
  drawWelcomePicture();
  s.machine.keyAt(3, pc::keyChar('p'));
  ASSERT_EQ(s.run(meteorAnimation), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.lastKey, "P");
}

}  // namespace
