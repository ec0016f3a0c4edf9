// The machine the benchmarks key on: the real clocks and nothing else (no screen, no keys,
// no sound, no programs). The waits are the program's own precise ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/precise_clock.h"

class RealClockBackend : public pc::Backend {
 public:
  const char* name() const override { return "bench"; }
  void present(const pc::ScreenModel&) override {}
  bool pollKey(pc::KeyEvent&) override { return false; }
  bool closed() override { return false; }
  int64_t nowMicros() override { return pc::realtimeMicros(); }
  int64_t monotonicMicros() override { return pc::steadyMicros(); }
  void pass(int64_t micros) override { pc::passMicros(micros, nullptr); }
  void idle(int64_t micros) override { pc::sleepMicros(micros); }
  void tone(double) override {}
  void bell() override {}
  int runProgram(const std::vector<std::string>&) override { return 127; }
};
