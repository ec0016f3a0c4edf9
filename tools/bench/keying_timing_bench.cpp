// How exactly the delays land on real time: keys the pattern of "PARIS " at a given speed
// for a few seconds into the memory keying device, on the real-time clock of the back ends,
// and compares every edge with its ideal time (the start plus the sum of the delay lengths
// before it). Prints the median, 99th percentile and largest lateness of the edges, and the
// processor time used. Usage: keying_timing_bench [letters-per-minute] [seconds]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/terminal/terminal_clock.h"

namespace {

// Real time and nothing else: no screen, no keys.
class RealTimeOnly : public pc::Backend {
 public:
  const char* name() const override { return "real time"; }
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

const char* const paris[] = {".--.", ".-", ".-.", "..", "..."};

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int lpm = argc > 1 ? std::atoi(argv[1]) : 1000;
  double seconds = argc > 2 ? std::atof(argv[2]) : 5;
  RealTimeOnly clock;
  pc::useBackend(&clock);
  pc::openKeyingPorts("memory", "none");
  pc::keyingTrace().clear();

  double unit = int(97500 / lpm);  // counts, at the reference calibration
  std::vector<long double> ideal;  // ideal time of each edge after the first
  long double t = 0;
  auto keyed = [&](int value, double counts) {
    pc::portOut(pc::com1ModemControl, uint8_t(value));
    pc::delayCounts(counts);
    t += pc::countsToMicros(counts);
    ideal.push_back(t);
  };
  double cpuStart = cpuSeconds();
  int64_t start = pc::realtimeMicros();
  while (t < seconds * 1e6) {
    for (const char* letter : paris) {
      for (const char* e = letter; *e; ++e) {
        keyed(3, *e == '.' ? unit : 3 * unit);
        keyed(0, unit);
      }
      keyed(0, unit * 1.7);
    }
    keyed(0, 3 * unit);
  }
  pc::portOut(pc::com1ModemControl, 0);
  double cpu = cpuSeconds() - cpuStart;

  // Edge i + 1 is the write after delay i; its lateness against the ideal chain.
  const auto& trace = pc::keyingTrace();
  int64_t first = trace.front().atMicros;
  std::vector<double> late;
  for (size_t i = 0; i + 1 < trace.size() && i < ideal.size(); ++i)
    late.push_back(double(trace[i + 1].atMicros - first) - double(ideal[i]));
  std::vector<double> sorted = late;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[size_t(q * (sorted.size() - 1))]; };
  std::printf("speed %d letters/min, unit %.0f counts = %.1f us, %zu edges in %.1f s\n", lpm, unit,
              pc::countsToMicros(unit), late.size(), (pc::realtimeMicros() - start) / 1e6);
  std::printf("edge lateness: median %.1f us, 99%% %.1f us, max %.1f us, min %.1f us\n", at(0.5),
              at(0.99), sorted.back(), sorted.front());
  std::printf("processor time: %.2f s of %.2f s\n", cpu, seconds);
  pc::closeKeyingPorts();
  return 0;
}
