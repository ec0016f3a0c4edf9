// How exactly the audio keying places its edges on real time. Keys "PARIS " again and again
// through the real delay chain (platform/delay) on the real clock into a keying port set to
// audio, the way the Morse sender keys (element, element gap, letter gap of 1.7 units, word
// space of 3 more), and compares every edge with its ideal time from the counts (the first
// edge plus the nominal lengths before it).
//
// Per speed it prints the median over the runs of: the edge error in the stream (where the
// keyer placed each edge against its ideal time, p50, p99, max, in samples at 48 kHz and in
// microseconds), the lateness of the program's own writes (when each edge was written
// against its ideal time: the scheduler's jitter that the fixed output latency absorbs),
// the output latency, and the edges that came later than the latency allows (moved and
// counted), with the output's own late edges when a sound device runs.
//
// usage: audio_keying_bench [--seconds S] [--runs N] [--speeds 1000,6000,9999]
//          [--latency MS] [--output none|default|device:NAME]
// (the SDL output can run on SDL_AUDIODRIVER=dummy or disk without a sound card)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_keying.h"
#include "platform/backend.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/precise_clock.h"
#include "platform/settings.h"
#include "tools/bench/real_clock_backend.h"
#ifdef VELKORA_HAVE_SDL_OUTPUT
#include "platform/sdl_audio/sdl_output.h"
#endif

namespace {

struct Options {
  double seconds = 5;
  int runs = 3;
  std::vector<int> speeds{1000, 6000, 9999};
  double latencyMs = 50;
  std::string output = "none";
};

using BenchBackend = RealClockBackend;

const char* const parisElements[] = {".--.", ".-", ".-.", "..", "..."};

struct RunFigures {
  double errorSamples[3];   // p50, p99, max of |placed - ideal|
  double writeLateMicros[3];  // p50, p99, max of written - ideal
  double lateEdges;
  double lateAtOutput;
  double edges;
};

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[size_t(std::min<double>(double(v.size() - 1), std::floor(q * double(v.size()))))];
}

RunFigures keyOneRun(int lpm, double seconds) {
  const double unit = std::floor(97500.0 / lpm);  // counts, at the reference calibration
  std::vector<long double> ideal;                 // after the first edge
  long double t = 0;
  auto element = [&](double counts) {
    ideal.push_back(t);
    pc::portOut(pc::com1ModemControl, 3);
    pc::delayCounts(counts);
    t += pc::countsToMicros(counts);
    ideal.push_back(t);
    pc::portOut(pc::com1ModemControl, 0);
    pc::delayCounts(unit);
    t += pc::countsToMicros(unit);
  };
  const pc::AudioKeyingStatistics before = pc::audioKeyingStatistics();
  const int64_t end = pc::steadyMicros() + int64_t(seconds * 1e6);
  {
    pc::KeyedStretch stretch;
    while (pc::steadyMicros() < end) {
      for (const char* letter : parisElements) {
        for (const char* e = letter; *e; ++e) element(*e == '.' ? unit : 3 * unit);
        pc::delayCounts(unit * 1.7f);
        t += pc::countsToMicros(unit * 1.7f);
      }
      pc::delayCounts(3 * unit);
      t += pc::countsToMicros(3 * unit);
    }
  }
  const std::vector<pc::AudioEdge> edges = pc::audioStretchEdges();
  const pc::AudioKeyingStatistics after = pc::audioKeyingStatistics();
  std::vector<double> error, writeLate;
  const size_t n = std::min(edges.size(), ideal.size());
  const double first = n > 0 ? edges[0].idealMicros : 0;
  for (size_t i = 0; i < n; ++i) {
    const double idealMicros = first + double(ideal[i]);
    error.push_back(std::abs(edges[i].placedMicros - idealMicros) * pc::audioRecordRate / 1e6);
    writeLate.push_back(edges[i].writtenMicros - idealMicros);
  }
  RunFigures f{};
  for (int k = 0; k < 3; ++k) {
    const double q = k == 0 ? 0.5 : k == 1 ? 0.99 : 1.0;
    f.errorSamples[k] = quantile(error, q);
    f.writeLateMicros[k] = quantile(writeLate, q);
  }
  f.lateEdges = double(after.lateEdges - before.lateEdges);
  f.lateAtOutput = double(after.lateAtOutput - before.lateAtOutput);
  f.edges = double(n);
  return f;
}

double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

std::vector<int> parseSpeeds(const char* text) {
  std::vector<int> speeds;
  for (const char* p = text; *p;) {
    speeds.push_back(std::atoi(p));
    p = std::strchr(p, ',');
    if (!p) break;
    ++p;
  }
  return speeds;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--seconds") o.seconds = std::atof(argv[i + 1]);
    else if (key == "--runs") o.runs = std::max(1, std::atoi(argv[i + 1]));
    else if (key == "--speeds") o.speeds = parseSpeeds(argv[i + 1]);
    else if (key == "--latency") o.latencyMs = std::atof(argv[i + 1]);
    else if (key == "--output") o.output = argv[i + 1];
    else {
      std::fprintf(stderr, "audio_keying_bench: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  BenchBackend backend;
  pc::useBackend(&backend);
  pc::platformSettings().audioOutput = o.output;
  pc::platformSettings().audioRecord = "none";
  pc::platformSettings().audioLatencyMs = o.latencyMs;
#ifdef VELKORA_HAVE_SDL_OUTPUT
  pc::useAudioOutputOpener(pc::sdlAudioOutputOpener);
#endif
  pc::openKeyingPorts("audio", "none");
  const std::string problem = pc::audioKeyingProblem();
  std::printf("audio keying: output %s%s%s, latency %.0f ms, %d runs of %.0f s per speed (medians)\n",
              o.output.c_str(), problem.empty() ? "" : ": ", problem.c_str(), o.latencyMs, o.runs,
              o.seconds);
  std::printf("%6s %7s | %-28s | %-30s | %5s %6s\n", "lpm", "edges", "edge error samples p50/p99/max",
              "write late us p50/p99/max", "late", "output");
  for (int lpm : o.speeds) {
    std::vector<RunFigures> runs;
    for (int r = 0; r < o.runs; ++r) {
      // A pause between runs, long enough for the delay chain to start again from now.
      pc::sleepMicros(400'000);
      runs.push_back(keyOneRun(lpm, o.seconds));
    }
    auto med = [&](auto field) {
      std::vector<double> v;
      for (const RunFigures& f : runs) v.push_back(field(f));
      return median(v);
    };
    std::printf("%6d %7.0f | %8.3f %8.3f %8.3f   | %9.1f %9.1f %9.1f  | %5.0f %6.0f\n", lpm,
                med([](const RunFigures& f) { return f.edges; }),
                med([](const RunFigures& f) { return f.errorSamples[0]; }),
                med([](const RunFigures& f) { return f.errorSamples[1]; }),
                med([](const RunFigures& f) { return f.errorSamples[2]; }),
                med([](const RunFigures& f) { return f.writeLateMicros[0]; }),
                med([](const RunFigures& f) { return f.writeLateMicros[1]; }),
                med([](const RunFigures& f) { return f.writeLateMicros[2]; }),
                med([](const RunFigures& f) { return f.lateEdges; }),
                med([](const RunFigures& f) { return f.lateAtOutput; }));
  }
  pc::closeKeyingPorts();
  pc::useBackend(nullptr);
  return 0;
}
