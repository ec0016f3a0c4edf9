// Keyed Morse on a machine whose clock is late: slow presents and trap handlers, late
// wake-ups, a wall clock that is stepped. The edges are read from the memory keying device
// on the monotonic clock the delays run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/keytraps.h"
#include "platform/screen.h"

namespace {

// Counts of one Morse unit at 1000, 6000 and 9999 letters per minute (calibration 10.5).
constexpr double unit1000 = 97, unit6000 = 16, unit9999 = 9;

struct Element {
  uint8_t lines;
  double counts;
};

// "PARIS" at a unit: marks and spaces as the Morse sender keys them.
std::vector<Element> paris(double unit) {
  std::vector<Element> out;
  for (const char* letter : {".--.", ".-", ".-.", "..", "..."}) {
    for (const char* e = letter; *e; ++e) {
      out.push_back({3, *e == '.' ? unit : 3 * unit});
      out.push_back({0, unit});
    }
    out.push_back({0, unit * 1.7});
  }
  out.push_back({0, 3 * unit});
  return out;
}

pc::HeadlessBackend* machineInUse = nullptr;
int64_t handlerCostMicros = 0;
std::vector<std::pair<int64_t, int64_t>> handlerRuns;  // start and end, monotonic
void slowHandler() {
  int64_t start = machineInUse->monotonicMicros();
  machineInUse->spend(handlerCostMicros);
  pc::locate(1, 1);
  pc::print(std::to_string(handlerRuns.size()));  // the screen changes: the next poll presents
  handlerRuns.push_back({start, machineInUse->monotonicMicros()});
}

class LateClock : public ::testing::Test {
 protected:
  void SetUp() override {
    machineInUse = &machine;
    handlerRuns.clear();
    handlerCostMicros = 0;
    pc::useBackend(&machine);
    pc::resetClockOffset();
    pc::setCountRate(pc::defaultCountRate);
    pc::resetKeyTraps();
    pc::clearKeyQueue();
    pc::screenMode(pc::ScreenMode::text80);
    pc::openKeyingPorts("memory", "none");
    pc::keyingTrace().clear();
  }
  void TearDown() override {
    pc::closeKeyingPorts();
    pc::resetKeyTraps();
    pc::resetClockOffset();
    pc::useBackend(nullptr);
  }

  // Keys the elements; returns the monotonic deadline each edge after the first was due at.
  static std::vector<long double> key(const std::vector<Element>& elements, int repeats = 1) {
    std::vector<long double> deadlines;
    for (int r = 0; r < repeats; ++r) {
      for (const Element& e : elements) {
        pc::portOut(pc::com1ModemControl, e.lines);
        pc::delayCounts(e.counts);
        deadlines.push_back(pc::lastDelayDeadline());
      }
    }
    pc::portOut(pc::com1ModemControl, 0);
    return deadlines;
  }
  // The monotonic time of each edge written.
  static std::vector<int64_t> edgeTimes() {
    std::vector<int64_t> t;
    for (const pc::KeyingEvent& e : pc::keyingTrace()) t.push_back(e.monotonicMicros);
    return t;
  }
  pc::HeadlessBackend machine;
};

struct SlowWork {
  const char* what;
  int64_t presentMicros;
  int64_t handlerMicros;
  double unit;
};

class SlowWorkBeforeAnEdge : public LateClock, public ::testing::WithParamInterface<SlowWork> {};

// Drawing and trap handlers run early in a wait, never between a deadline and its edge:
// every edge lands on its deadline, while the screen is drawn and the handlers run.
TEST_P(SlowWorkBeforeAnEdge, EveryEdgeLandsOnItsDeadline) {
  const SlowWork& c = GetParam();
  machine.presentCostMicros = c.presentMicros;
  handlerCostMicros = c.handlerMicros;
  std::vector<std::pair<int64_t, int64_t>> presents;
  machine.onPresent = [&](const pc::ScreenModel&) {
    int64_t start = machine.monotonicMicros();
    presents.push_back({start, start + c.presentMicros});
  };
  // The screen is shown before the keying starts, as the transmit screen is.
  pc::print("ready");
  pc::pollPoint();
  presents.clear();
  pc::onKeyTrap(1, slowHandler);
  pc::setKeyTrap(1, pc::TrapState::on);
  for (int i = 1; i <= 200; ++i) machine.keyAt(i * 0.0025, pc::keyFunction(1));

  pc::keyingTrace().clear();
  std::vector<long double> due = key(paris(c.unit), 8);
  std::vector<int64_t> edges = edgeTimes();
  ASSERT_EQ(edges.size(), due.size() + 1);
  for (size_t i = 0; i < due.size(); ++i) {
    long double late = edges[i + 1] - due[i];
    ASSERT_TRUE(late >= 0 && late < 1) << c.what << ": edge " << i + 1 << " is " << (double)late
                                       << " us late";
  }
  // The work was there and ended before the edge it preceded.
  EXPECT_GT(presents.size(), 3u) << c.what;
  EXPECT_GT(handlerRuns.size(), 3u) << c.what;
  std::vector<std::pair<int64_t, int64_t>> work = presents;
  work.insert(work.end(), handlerRuns.begin(), handlerRuns.end());
  for (auto [start, end] : work) {
    auto next = std::upper_bound(edges.begin(), edges.end(), start);
    if (next != edges.end()) {
      EXPECT_LE(end, *next) << c.what << ": work ran into the edge at " << *next;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlowWorkBeforeAnEdge,
    ::testing::Values(SlowWork{"local terminal at 1000 lpm", 300, 50, unit1000},
                      SlowWork{"local terminal at 6000 lpm", 300, 50, unit6000},
                      SlowWork{"local terminal at 9999 lpm", 300, 0, unit9999},
                      SlowWork{"slow link at 1000 lpm", 1500, 200, unit1000},
                      SlowWork{"slow link at 3000 lpm", 1500, 0, 32}),
    [](const auto& info) { return std::to_string(info.index); });

// A stall of the keying and how the chain takes it: the edges after a stall catch up on
// the ideal schedule, each element giving up at most a quarter of its length; keying that
// had stopped (a long gap, a pause on purpose, a trap handler that ran for long) starts
// again from the late edge and keeps the delay.
enum class StallKind {
  lateWakeUp,    // the wait of the first mark wakes up late
  workBetween,   // slow work between the first mark's delay and the next edge
  slowHandler,   // a trap handler inside the first mark's wait
  pauseBetween,  // a pause on purpose (sleepSeconds) before the next edge
};

struct Stall {
  const char* what;
  StallKind kind;
  int64_t micros;
  bool caughtUp;  // false: the chain starts again from the late edge
};

int64_t stallHandlerMicros = 0;
void stallingHandler() { machineInUse->spend(stallHandlerMicros); }

class AStalledChain : public LateClock, public ::testing::WithParamInterface<Stall> {};

TEST_P(AStalledChain, CatchesUpByAQuarterOfEachElementUnlessTheKeyingHadStopped) {
  const Stall& c = GetParam();
  const double unit = pc::countsToMicros(unit9999);
  // Enough dots to catch up a fifth of a second at a quarter of a unit each.
  const int elements = 1'600;
  pc::portOut(pc::com1ModemControl, 3);
  pc::delayCounts(unit9999);
  pc::keyingTrace().clear();
  if (c.kind == StallKind::lateWakeUp) machine.overrunNextWaits(c.micros);
  if (c.kind == StallKind::slowHandler) {
    stallHandlerMicros = c.micros;
    pc::onKeyTrap(1, stallingHandler);
    pc::setKeyTrap(1, pc::TrapState::on);
    machine.keyAt(machine.secondsSinceStart() + 0.0001, pc::keyFunction(1));
  }
  for (int i = 0; i < elements; ++i) {
    if (i == 1 && c.kind == StallKind::workBetween) machine.spend(c.micros);
    if (i == 1 && c.kind == StallKind::pauseBetween) pc::sleepSeconds(c.micros / 1e6);
    pc::portOut(pc::com1ModemControl, uint8_t(i % 2 ? 0 : 3));
    pc::delayCounts(unit9999);
  }
  pc::portOut(pc::com1ModemControl, 0);
  std::vector<int64_t> edges = edgeTimes();
  ASSERT_EQ(edges.size(), size_t(elements) + 1);

  // How late each edge is against the schedule that starts at the first one.
  auto lateness = [&](size_t i) { return double(edges[i] - edges[0]) - double(i) * unit; };
  const double stalled = lateness(1);
  // A handler runs inside the element, so its stall starts before the edge was due.
  ASSERT_GE(stalled, double(c.micros) - unit) << c.what << ": the stall did not happen";
  for (size_t i = 2; i < edges.size(); ++i) {
    const double length = double(edges[i] - edges[i - 1]);
    ASSERT_GE(length, 0.75 * unit - 1) << c.what << ": element " << i << " cut below three quarters";
    const double expected = c.caughtUp ? std::max(0.0, lateness(i - 1) - unit / 4) : stalled;
    ASSERT_NEAR(lateness(i), expected, 2) << c.what << ": edge " << i;
  }
  EXPECT_NEAR(lateness(edges.size() - 1), c.caughtUp ? 0 : stalled, 2) << c.what << ": drift of the whole run";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AStalledChain,
    ::testing::Values(Stall{"100 us late: caught up at once", StallKind::lateWakeUp, 100, true},
                      Stall{"1.3 ms late: caught up over several elements", StallKind::lateWakeUp, 1'300, true},
                      Stall{"a fifth of a second late: still caught up", StallKind::lateWakeUp, 200'000, true},
                      Stall{"0.4 s late: the keying had stopped", StallKind::lateWakeUp, 400'000, false},
                      Stall{"8 ms of slow work between two delays", StallKind::workBetween, 8'000, true},
                      Stall{"0.3 s of work between two delays", StallKind::workBetween, 300'000, false},
                      Stall{"a handler of 5 ms", StallKind::slowHandler, 5'000, true},
                      Stall{"a handler of 0.1 s", StallKind::slowHandler, 100'000, false},
                      Stall{"a pause of 20 ms on purpose", StallKind::pauseBetween, 20'000, false}),
    [](const auto& info) { return std::to_string(info.index); });

// A trap handler that keys inside a wait (the tuning carrier) replaces the chain: the keying
// after it starts again from now and is not hurried through the carrier's time.
void keyACarrier() {
  pc::portOut(pc::com1ModemControl, 3);
  pc::delayCounts(10 * unit9999);
  pc::portOut(pc::com1ModemControl, 0);
}

TEST_F(LateClock, KeyingInsideAWaitStartsTheChainAgain) {
  const double unit = pc::countsToMicros(unit9999);
  pc::onKeyTrap(1, keyACarrier);
  pc::setKeyTrap(1, pc::TrapState::on);
  pc::portOut(pc::com1ModemControl, 3);
  pc::delayCounts(unit9999);
  machine.keyAt(machine.secondsSinceStart() + 0.0001, pc::keyFunction(1));
  pc::keyingTrace().clear();
  pc::portOut(pc::com1ModemControl, 0);
  pc::delayCounts(unit9999);  // the carrier is keyed inside this wait
  const size_t afterCarrier = pc::keyingTrace().size();
  ASSERT_EQ(afterCarrier, 3u) << "the handler did not key";
  for (int i = 0; i < 4; ++i) {
    pc::portOut(pc::com1ModemControl, uint8_t(i % 2 ? 0 : 3));
    pc::delayCounts(unit9999);
  }
  pc::portOut(pc::com1ModemControl, 0);
  std::vector<int64_t> edges = edgeTimes();
  for (size_t i = afterCarrier + 1; i < edges.size(); ++i)
    EXPECT_NEAR(double(edges[i] - edges[i - 1]), unit, 1) << "element " << i << " after the carrier";
}

// Work done inside a letter gap (the operator's input served there) is part of the gap: the
// next edge lands on the gap's deadline, where the same work done after the gap makes that
// edge late by all it cost.
TEST_F(LateClock, WorkServedInsideADelayLeavesTheNextEdgeOnItsDeadline) {
  const int64_t workMicros = 40;
  pc::portOut(pc::com1ModemControl, 3);
  pc::delayCounts(unit6000);
  pc::portOut(pc::com1ModemControl, 0);
  pc::delayCountsServing(unit6000 * 1.7, [&] { machine.spend(workMicros); });
  const long double servedDeadline = pc::lastDelayDeadline();
  pc::portOut(pc::com1ModemControl, 3);
  const int64_t servedEdge = edgeTimes().back();
  pc::delayCounts(unit6000);
  pc::portOut(pc::com1ModemControl, 0);
  pc::delayCounts(unit6000 * 1.7);
  const long double plainDeadline = pc::lastDelayDeadline();
  machine.spend(workMicros);  // the same work after the gap
  pc::portOut(pc::com1ModemControl, 3);
  const int64_t lateEdge = edgeTimes().back();
  pc::portOut(pc::com1ModemControl, 0);
  EXPECT_NEAR(double(servedEdge), double(servedDeadline), 1);
  EXPECT_NEAR(double(lateEdge), double(plainDeadline + workMicros), 1);
}

// A stepped wall clock (NTP, an operator) neither stretches nor cuts a delay or a wait for
// the program's clock: both run on the monotonic clock.
int64_t stepMicros = 0;
void stepTheWallClock() { machineInUse->stepWallClock(stepMicros); }

TEST_F(LateClock, AWallClockStepDoesNotChangeAWait) {
  for (int64_t step : {-2'000'000, 2'000'000}) {
    for (bool untilTime : {false, true}) {
      stepMicros = step;
      pc::onKeyTrap(1, stepTheWallClock);
      pc::setKeyTrap(1, pc::TrapState::on);
      machine.keyAt(machine.secondsSinceStart() + 0.005, pc::keyFunction(1));
      int64_t start = machine.monotonicMicros();
      if (untilTime)
        pc::waitUntilMicros(pc::clockMicros() + 60'000);
      else
        pc::delayCounts(979);  // 60 ms
      EXPECT_NEAR(double(machine.monotonicMicros() - start), 60'000, 1)
          << "step " << step << (untilTime ? ", wait for a time" : ", delay");
    }
  }
}

// Reading the time of day never sleeps: nine reads between two edges leave the element as it is.
TEST_F(LateClock, ClockReadsDoNotAdvanceTheVirtualClock) {
  int64_t before = machine.monotonicMicros();
  for (int i = 0; i < 1000; ++i) {
    pc::timer();
    pc::timeText();
    pc::dateText();
  }
  EXPECT_EQ(machine.monotonicMicros(), before);

  pc::keyingTrace().clear();
  pc::portOut(pc::com1ModemControl, 3);
  pc::delayCounts(unit6000);
  for (int i = 0; i < 9; ++i) pc::timeText();
  pc::portOut(pc::com1ModemControl, 0);
  pc::delayCounts(unit6000);
  pc::portOut(pc::com1ModemControl, 3);
  std::vector<int64_t> edges = edgeTimes();
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_NEAR(double(edges[2] - edges[1]), pc::countsToMicros(unit6000), 1);
}

// However a keyed stretch is left in the middle of an element, the lines are down after it.
enum class Leave { restart, end, deviceError, otherError };
Leave leaving;
void leaveTheStretch() {
  switch (leaving) {
    case Leave::restart: throw pc::RestartFromStep{5};
    case Leave::end: throw pc::EndProgram{0};
    case Leave::deviceError: throw pc::DeviceError{pc::deviceFault};
    case Leave::otherError: throw std::runtime_error("a fault");
  }
}

TEST_F(LateClock, EveryWayOutOfAKeyedStretchLeavesTheLinesDown) {
  pc::onKeyTrap(1, leaveTheStretch);
  pc::setKeyTrap(1, pc::TrapState::on);
  for (Leave way : {Leave::restart, Leave::end, Leave::deviceError, Leave::otherError}) {
    leaving = way;
    pc::keyingTrace().clear();
    machine.keyAt(machine.secondsSinceStart() + 0.002, pc::keyFunction(1));
    int64_t trapAt = machine.monotonicMicros() + 2'000;
    bool left = false;
    try {
      pc::KeyedStretch keyed;
      pc::portOut(pc::com1ModemControl, 3);
      pc::delayCounts(3 * unit1000);  // an 18 ms dash
      pc::portOut(pc::com1ModemControl, 0);
    } catch (...) {
      left = true;
    }
    ASSERT_TRUE(left) << int(way);
    const auto& trace = pc::keyingTrace();
    ASSERT_EQ(trace.size(), 2u) << int(way);
    EXPECT_EQ(trace[0].lines, 3);
    EXPECT_EQ(trace[1].lines, 0) << int(way);
    EXPECT_LT(trace[1].monotonicMicros - trapAt, 1'000) << "the key went up as the trap fired";
  }
}

}  // namespace

namespace {

// A machine that records the idle sleeps and the precise passes of the polling loops.
class PacedMachine : public pc::HeadlessBackend {
 public:
  std::vector<int64_t> idles;
  int precisePasses = 0;
  void pass(int64_t micros) override {
    ++precisePasses;
    HeadlessBackend::pass(micros);
  }
  void idle(int64_t micros) override {
    idles.push_back(micros);
    HeadlessBackend::idle(micros);
  }
};

// The polling loops' wake-ups: each stands for the passes it returns, a millisecond each,
// on the clock; it sleeps without a spin; slow work of up to a pass is made up, slower
// work starts the pace again; the passes counted keep the clock's pace over a long wait.
struct PaceCase {
  const char* what;
  int64_t workMicros;         // the loop's own work in each pass
  std::vector<int64_t> idle;  // the sleeps of the passes after the first
};

TEST(PollingPace, EveryWakeUpStandsForItsPassesOnTheClock) {
  const int64_t wakeUp = pc::passesPerWakeUp * pc::pollingPassMicros;  // one call's length
  const PaceCase cases[] = {
      {"a loop that does nothing", 0, {wakeUp, wakeUp, wakeUp}},
      {"work of half a pass", 500, {wakeUp - 500, wakeUp - 500, wakeUp - 500}},
      {"work of exactly a pass", 1'000, {wakeUp - 1'000, wakeUp - 1'000, wakeUp - 1'000}},
      {"work longer than a pass", 1'500, {wakeUp, wakeUp, wakeUp}},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    PacedMachine machine;
    pc::useBackend(&machine);
    pc::pacedPass();
    machine.idles.clear();
    int64_t start = machine.monotonicMicros();
    int passes = 0;
    for (size_t i = 0; i < c.idle.size(); ++i) {
      machine.spend(c.workMicros);
      passes += pc::pacedPass();
    }
    EXPECT_EQ(machine.idles, c.idle);
    EXPECT_EQ(machine.precisePasses, 0) << "a polling loop spun";
    if (c.workMicros <= pc::pollingPassMicros) {
      EXPECT_EQ(machine.monotonicMicros() - start, passes * pc::pollingPassMicros)
          << "the passes counted run apart from the clock";
    }
    pc::useBackend(nullptr);
  }
}

// A counter fed on every pass, as the sked reminder is, reaches half a minute of passes in
// half a minute of the clock however many passes one wake-up stands for.
TEST(PollingPace, ACounterOfPassesKeepsTheClocksPace) {
  PacedMachine machine;
  pc::useBackend(&machine);
  const int64_t start = machine.monotonicMicros();
  long passes = 0;
  while (passes < 30'000) passes += pc::pacedPass();
  EXPECT_NEAR(double(machine.monotonicMicros() - start), 30e6, double(pc::passesPerWakeUp * pc::pollingPassMicros));
  EXPECT_LT(machine.idles.size(), 30'000u / 5) << "a wake-up for every pass";
  pc::useBackend(nullptr);
}

// A key typed while a loop waits is seen at its next wake-up.
TEST(PollingPace, AKeyIsSeenWithinOneWakeUp) {
  PacedMachine machine;
  pc::useBackend(&machine);
  machine.keyAt(0.0123, pc::KeyEvent{"x"});
  int64_t start = machine.monotonicMicros();
  std::string key;
  while ((key = pc::inkey()).empty()) pc::pacedPass();
  EXPECT_EQ(key, "x");
  EXPECT_LE(machine.monotonicMicros() - start, 12'300 + pc::passesPerWakeUp * pc::pollingPassMicros);
  pc::useBackend(nullptr);
}

}  // namespace
