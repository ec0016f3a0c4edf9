// The idle wait: it sleeps in the back end's idle slices and never asks for a precise pass,
// which a real back end ends with a spin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/keytraps.h"

namespace {

// Runs pc::idleSeconds on a headless back end that logs each idle slice and counts precise passes,
// handing both on to the base class. One test compares the logged slices with a table of lengths;
// the other lets a key trap break off an infinite wait. Each test installs its machine with
// useBackend before waiting and takes it out again before the machine goes out of scope.
class MachineThatRecordsItsSleeps : public pc::HeadlessBackend {
 public:
  std::vector<int64_t> idles;
  int passes = 0;
  void pass(int64_t micros) override {
    ++passes;
    HeadlessBackend::pass(micros);
  }
  void idle(int64_t micros) override {
    // Lengths of 0, -1 and NaN must therefore make no idle call at all, not one of zero length.
    if (micros <= 0) throw std::logic_error("an idle sleep of no time");
    idles.push_back(micros);
    HeadlessBackend::idle(micros);
  }
};

struct IdleCase {
  const char* what;
  double seconds;
  std::vector<int64_t> slices;
};

TEST(IdleWait, SleepsItsLengthInSlicesOfTenMillisecondsAtMostAndNeverSpins) {
  // 0.016 s is 16,000 µs: one full slice of 10,000, then the 6,000 left. 1.5 µs must come out as
  // 2, not cut to 1.
  const IdleCase cases[] = {
      {"a frame of 16 ms", 0.016, {10'000, 6'000}},
      {"a poll of 9.5 ms", 0.0095, {9'500}},
      {"30 ms", 0.03, {10'000, 10'000, 10'000}},
      {"a microsecond and a half", 1.5e-6, {2}},
      {"none", 0, {}},
      {"less than none", -1, {}},
      {"no number", std::nan(""), {}},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.what);
    MachineThatRecordsItsSleeps machine;
    pc::useBackend(&machine);
    pc::idleSeconds(c.seconds);
    EXPECT_EQ(machine.idles, c.slices);
    EXPECT_EQ(machine.passes, 0);
    pc::useBackend(nullptr);
  }
}

TEST(IdleWait, PollsBetweenItsSlicesSoATrapEndsEvenAnEndlessOne) {
  MachineThatRecordsItsSleeps machine;
  pc::useBackend(&machine);
  pc::resetKeyTraps();
  pc::onKeyTrap(1, [] { throw pc::EndProgram{0}; });
  pc::setKeyTrap(1, pc::TrapState::on);
  machine.keyAt(0.25, pc::keyFunction(1));
  EXPECT_THROW(pc::idleSeconds(std::numeric_limits<double>::infinity()), pc::EndProgram);
  // The key may arrive just after a poll, so the end can come a whole 10 ms slice late; 0.011
  // allows that and 1 ms more.
  EXPECT_NEAR(machine.secondsSinceStart(), 0.25, 0.011);
  EXPECT_EQ(machine.passes, 0);
  pc::resetKeyTraps();
  pc::useBackend(nullptr);
}

}  // namespace
