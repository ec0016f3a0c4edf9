// The terminal's precise wait learns how long to spin from how late its sleeps wake up.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/precise_clock.h"

namespace {

using Rule = pc::SpinLength::Rule;

struct SpinCase {
  const char* what;
  std::vector<std::pair<int, int64_t>> wakeUps;  // (how many sleeps, how late each), in turn
  int64_t ordinarySpin;
  int64_t realtimeSpin;
};

// The figure is worked out again every few sleeps, so each case ends some sleeps after the
// last change. Feeds the same wake-ups to a learner under each rule, so the rule in force is never
// switched in the middle (the learner works its figure out again on a switch).
int64_t spinAfter(const SpinCase& c, const Rule& rule) {
  pc::SpinLength spin;
  for (auto [count, late] : c.wakeUps)
    for (int i = 0; i < count; ++i) spin.learn(late, rule);
  return spin.micros(rule);
}

TEST(SpinLength, IsAHighQuantileOfTheLateWakeUpsWithinItsBounds) {
  const int64_t margin = pc::SpinLength::marginMicros;
  const int64_t rt = Rule(pc::SpinLength::realtime).mostMicros;
  const SpinCase cases[] = {
      {"nothing learnt yet: the longest spin", {}, Rule(pc::SpinLength::ordinary).mostMicros, rt},
      {"wake-ups 40 us late", {{600, 40}}, 40 + margin, rt},
      {"wake-ups on time: the shortest spin", {{600, 2}}, 20, rt},
      {"four in 512 a millisecond late", {{128, 30}, {1, 1'000}, {127, 30}, {1, 1'000}, {127, 30}, {1, 1'000},
                                          {127, 30}, {1, 1'000}},
       30 + margin, rt},
      {"one in ten 200 us late", {{460, 30}, {52, 200}}, 200 + margin, rt},
      {"every wake-up very late: bounded", {{600, 5'000}}, 300, rt},
      {"a machine that gets quieter", {{512, 250}, {600, 35}}, 35 + margin, rt},
      {"a machine that gets busier", {{512, 35}, {600, 120}}, 120 + margin, rt},
      {"the first late wake-ups count at once", {{5, 90}}, 90 + margin, rt},
  };
  for (const SpinCase& c : cases) {
    EXPECT_EQ(spinAfter(c, pc::SpinLength::ordinary), c.ordinarySpin) << c.what << ", ordinary scheduling";
    EXPECT_EQ(spinAfter(c, pc::SpinLength::realtime), c.realtimeSpin) << c.what << ", real-time scheduling";
  }
}

}  // namespace
