// How exactly the keying lands on real time. Keys "PARIS " again and again through the real
// delay chain (platform/delay) and the real poll points, with a back end whose present()
// costs what the terminal's does: it renders a whole screen of changed cells through
// ncursesw into /dev/null, as the terminal back end renders into the terminal (or, with
// --present busy:US, burns a fixed time). The screen changes at every letter and every
// letter gap reads a key, as the Morse sender serves the operator's input.
//
// Per speed it prints the median over the runs of: the error of every edge against its
// ideal time from the counts (where the first element was due plus the nominal lengths of
// the elements before it: p50, p99, max), the edges more than 100 us late, the shortest
// mark and space and the longest element as a fraction of their nominal length, the drift
// of the whole run against its ideal length, the processor share of the keying thread and the
// spin the precise wait had learnt at the end of the run (precise_clock.h), and the median
// time from a letter gap's deadline to the next letter's first edge (the key read and the
// screen change run inside the gap, before its deadline, as the Morse sender serves input,
// so this is only the step from the gap to the edge);
// with and without real-time scheduling (realtime.h), optionally with the other cores kept
// busy. In the same run it keys the same elements the way common Linux keyers do, with a
// relative clock_nanosleep for each element ("plain"), measured the same way, and prints
// the ratios plain / chained of the p99, the max and the drift.
//
// With --idle S it also measures the polling loops' pace (pacedPass(), delay.h) for S
// seconds: its processor share and passes per second.
//
// usage: keying_timing_bench [--seconds S] [--runs N] [--speeds 1000,3000,6000,9999]
//          [--realtime off|on|both] [--load THREADS] [--present curses|busy:US|none]
//          [--serial DEVICE] [--no-serve] [--idle S]
#include <curses.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/delay.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/realtime.h"
#include "platform/screen.h"
#include "platform/precise_clock.h"
#include "tools/bench/real_clock_backend.h"

namespace {

struct Options {
  double seconds = 10;
  int runs = 3;
  std::vector<int> speeds{1000, 3000, 6000, 9999};
  std::vector<bool> realtime{false, true};
  int loadThreads = 0;
  std::string present = "curses";
  std::string serial;
  bool serve = true;
  double idleSeconds = 0;
};

// The terminal back end's rendering, into /dev/null: every changed cell is put with its
// colour pair and the update is written out.
class CursesSink {
 public:
  CursesSink() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    out_ = std::fopen("/dev/null", "w");
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", out_, in_);
    if (screen_ == nullptr) {
      std::fprintf(stderr, "keying_timing_bench: no terminfo entry for xterm-256color\n");
      std::exit(1);
    }
    set_term(screen_);
    start_color();
    for (int pair = 1; pair < 64; ++pair) init_pair(short(pair), short(pair % 8), short(pair / 8));
    shown_.assign(pc::textRows * pc::maxTextCols, pc::Cell{});
  }
  ~CursesSink() {
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  void render(const pc::ScreenModel& m) {
    for (int r = 0; r < pc::textRows; ++r) {
      for (int c = 0; c < m.cols; ++c) {
        const pc::Cell& want = m.cells[r * pc::maxTextCols + c];
        pc::Cell& have = shown_[r * pc::maxTextCols + c];
        if (want.ch == have.ch && want.fg == have.fg && want.bg == have.bg) continue;
        wchar_t text[2] = {wchar_t(pc::cp437ToUnicode(want.ch)), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, want.fg & 8 ? A_BOLD : A_NORMAL, short(1 + (want.fg & 7) + 8 * (want.bg & 7)) % 64,
                 nullptr);
        mvwadd_wch(stdscr, r, c, &cc);
        have = want;
      }
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

 private:
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
  std::vector<pc::Cell> shown_;
};

class BenchBackend : public RealClockBackend {
 public:
  explicit BenchBackend(const std::string& present) {
    if (present == "curses") sink_ = std::make_unique<CursesSink>();
    if (present.rfind("busy:", 0) == 0) busyMicros_ = std::atoll(present.c_str() + 5);
  }
  void present(const pc::ScreenModel& model) override {
    int64_t start = pc::steadyMicros();
    if (sink_) sink_->render(model);
    while (busyMicros_ > 0 && pc::steadyMicros() - start < busyMicros_) {
    }
    presentMicros += pc::steadyMicros() - start;
    ++presents;
  }

  int64_t presentMicros = 0;
  int presents = 0;

 private:
  std::unique_ptr<CursesSink> sink_;
  int64_t busyMicros_ = 0;
};

struct Figures {
  double edges = 0, p50 = 0, p99 = 0, max = 0, late = 0, shortestMark = 0, shortestSpace = 0,
         longest = 0, driftMs = 0, cpuPercent = 0, presentMicros = 0, spinMicros = 0, serveMicros = 0;
};

double threadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Changes every cell of the screen, as a fresh screen would.
void changeTheScreen(int letter) {
  pc::locate(1, 1);
  std::string row(pc::maxTextCols, char('A' + letter % 26));
  for (int r = 1; r <= pc::textRows; ++r) {
    pc::locate(r, 1);
    pc::color(1 + (letter + r) % 15, 0);
    pc::print(r < pc::textRows ? row : row.substr(0, pc::maxTextCols - 1));
  }
}

struct Element {
  int64_t startedAt;  // the edge that started it
  double nominal;     // its length from the counts, microseconds
  bool mark;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The figures of one run from its elements: every edge against its ideal time, from where
// the first element was due (origin) plus the nominal lengths before it.
Figures measure(const std::vector<Element>& elements, long double origin, int64_t end, double cpuSeconds,
                int64_t start) {
  Figures f;
  std::vector<double> error;
  double shortestMark = 1e9, shortestSpace = 1e9, longest = 0;
  long double ideal = origin;
  for (size_t i = 0; i < elements.size(); ++i) {
    int64_t endedAt = i + 1 < elements.size() ? elements[i + 1].startedAt : end;
    ideal += elements[i].nominal;
    error.push_back(double((long double)endedAt - ideal));
    double share = double(endedAt - elements[i].startedAt) / elements[i].nominal;
    double& shortest = elements[i].mark ? shortestMark : shortestSpace;
    shortest = std::min(shortest, share);
    longest = std::max(longest, share);
  }
  f.driftMs = double((long double)end - ideal) / 1000;
  for (double& e : error) e = std::fabs(e);
  std::sort(error.begin(), error.end());
  auto at = [&](double q) { return error[size_t(q * double(error.size() - 1))]; };
  f.edges = double(error.size());
  f.p50 = at(0.5);
  f.p99 = at(0.99);
  f.max = error.back();
  f.late = double(std::count_if(error.begin(), error.end(), [](double e) { return e > 100; }));
  f.shortestMark = shortestMark;
  f.shortestSpace = shortestSpace;
  f.longest = longest;
  f.cpuPercent = 100 * cpuSeconds / ((end - start) / 1e6);
  return f;
}

// The letters keyed again and again, as (lines, counts) elements.
template <class Key, class LetterStart>
void keyPARIS(double unit, Key element, LetterStart letterStart) {
  const char* const letters[] = {".--.", ".-", ".-.", "..", "..."};
  for (const char* l : letters) {
    letterStart();
    for (const char* e = l; *e; ++e) {
      element(3, *e == '.' ? unit : 3 * unit, false);
      element(0, unit, false);
    }
    element(0, unit * 1.7, true);
  }
  element(0, 3 * unit, false);
}

// The plain keyer: writes the lines and sleeps for the element's length, relative to now.
Figures keyPlainRun(int lpm, const Options& o) {
  const double unit = int(97500 / lpm);
  std::vector<Element> elements;
  elements.reserve(size_t(o.seconds * 1e6 / pc::countsToMicros(unit)) + 64);
  auto sleepFor = [](double micros) {
    timespec t{time_t(micros / 1e6), long(std::fmod(micros, 1e6) * 1000)};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
  };
  pc::keyingTrace().clear();
  const long double origin = pc::steadyMicros();
  double cpuStart = threadCpuSeconds();
  int64_t start = pc::steadyMicros();
  while (pc::steadyMicros() - start < o.seconds * 1e6)
    keyPARIS(unit, [&](int lines, double counts, bool) {
      pc::portOut(pc::com1ModemControl, uint8_t(lines));
      double nominal = pc::countsToMicros(counts);
      elements.push_back({pc::steadyMicros(), nominal, lines != 0});
      sleepFor(nominal);
    }, [] {});
  pc::portOut(pc::com1ModemControl, 0);
  int64_t end = pc::steadyMicros();
  return measure(elements, origin, end, threadCpuSeconds() - cpuStart, start);
}

Figures keyOneRun(BenchBackend& b, int lpm, const Options& o) {
  const double unit = int(97500 / lpm);  // counts at the reference calibration
  std::vector<Element> elements;
  elements.reserve(size_t(o.seconds * 1e6 / pc::countsToMicros(unit)) + 64);
  auto element = [&](int lines, double counts) {
    pc::portOut(pc::com1ModemControl, uint8_t(lines));
    elements.push_back({pc::steadyMicros(), pc::countsToMicros(counts), lines != 0});
    pc::delayCounts(counts);
  };
  pc::keyingTrace().clear();
  pc::KeyedStretch stretch;
  b.presentMicros = 0;
  b.presents = 0;
  // A lead-in with the key up, not measured: the first element measured chains onto it,
  // not onto the last deadline of the run before, which it would otherwise catch up on.
  pc::delayCounts(3 * unit);
  const long double origin = pc::lastDelayDeadline();  // where the first element is due to start
  double cpuStart = threadCpuSeconds();
  int64_t start = pc::steadyMicros();
  int letter = 0;
  // The time between a letter gap's deadline and the next letter's first edge.
  std::vector<double> serve;
  serve.reserve(elements.capacity());
  int64_t gapEnded = 0;
  while (pc::steadyMicros() - start < o.seconds * 1e6)
    keyPARIS(
        unit,
        [&](int lines, double counts, bool letterGap) {
          if (gapEnded) serve.push_back(double(pc::steadyMicros() - gapEnded));
          if (letterGap) {
            // As the Morse sender does: the key read and the screen change inside the letter
            // gap, whose deadline is set before them.
            pc::portOut(pc::com1ModemControl, uint8_t(lines));
            elements.push_back({pc::steadyMicros(), pc::countsToMicros(counts), false});
            pc::delayCountsServing(counts, [&] {
              changeTheScreen(letter++);
              if (o.serve) pc::inkey();
            });
          } else {
            element(lines, counts);
          }
          gapEnded = letterGap ? pc::steadyMicros() : 0;
        },
        [] {});
  pc::portOut(pc::com1ModemControl, 0);
  int64_t end = pc::steadyMicros();
  Figures f = measure(elements, origin, end, threadCpuSeconds() - cpuStart, start);
  f.presentMicros = b.presents ? double(b.presentMicros) / b.presents : 0;
  f.spinMicros = double(pc::currentSpinMicros());
  f.serveMicros = serve.empty() ? 0 : median(serve);
  return f;
}

// The polling loops' pace: pacedPass() again and again, as the waiting and receive loops
// run it; the processor share and the passes per second.
void measureIdlePace(double seconds) {
  double cpuStart = threadCpuSeconds();
  int64_t start = pc::steadyMicros();
  long wakeUps = 0, passes = 0;
  while (pc::steadyMicros() - start < seconds * 1e6) {
    passes += pc::pacedPass();
    ++wakeUps;
  }
  double elapsed = (pc::steadyMicros() - start) / 1e6;
  std::printf("polling loops (pacedPass) for %.1f s: %.0f wake-ups/s standing for %.0f passes/s, %.2f %% of one core\n",
              elapsed, wakeUps / elapsed, passes / elapsed, 100 * (threadCpuSeconds() - cpuStart) / elapsed);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "keying_timing_bench: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seconds") o.seconds = std::atof(next().c_str());
    else if (a == "--runs") o.runs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--load") o.loadThreads = std::atoi(next().c_str());
    else if (a == "--present") o.present = next();
    else if (a == "--serial") o.serial = next();
    else if (a == "--no-serve") o.serve = false;
    else if (a == "--idle") o.idleSeconds = std::atof(next().c_str());
    else if (a == "--realtime") {
      std::string v = next();
      o.realtime = v == "on" ? std::vector<bool>{true} : v == "off" ? std::vector<bool>{false}
                                                                     : std::vector<bool>{false, true};
    } else if (a == "--speeds") {
      o.speeds.clear();
      std::string v = next();
      for (char* s = std::strtok(v.data(), ","); s; s = std::strtok(nullptr, ",")) o.speeds.push_back(std::atoi(s));
    } else {
      std::fprintf(stderr, "usage: keying_timing_bench [--seconds S] [--runs N] [--speeds A,B] "
                           "[--realtime off|on|both] [--load THREADS] [--present curses|busy:US|none] "
                           "[--serial DEVICE] [--no-serve] [--idle S]\n");
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  BenchBackend b(o.present);
  pc::useBackend(&b);
  pc::screenMode(pc::ScreenMode::text80);
  try {
    pc::openKeyingPorts(o.serial.empty() ? "memory" : "serial:" + o.serial, "none");
  } catch (const pc::KeyingPortError& e) {
    std::fprintf(stderr, "keying_timing_bench: %s\n", e.what());
    return 1;
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int i = 0; i < o.loadThreads; ++i)
    load.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });

  std::printf("keying into %s, present %s, %s, %d busy threads on %u cores, %d runs of %.0f s (medians)\n",
              o.serial.empty() ? "memory" : o.serial.c_str(), o.present.c_str(),
              o.serve ? "a key read in every letter gap" : "no key reads", o.loadThreads,
              std::thread::hardware_concurrency(), o.runs, o.seconds);
  std::printf("%-8s %-7s %5s %7s %6s %7s %7s %8s %5s %6s %6s %6s %8s %5s %7s %7s %8s\n", "realtime", "keyer", "lpm",
              "unit_us", "edges", "p50_us", "p99_us", "max_us", ">100", "mark", "space", "longest", "drift_ms",
              "cpu%", "pres_us", "spin_us", "serve_us");
  for (bool rt : o.realtime) {
    std::string refused = pc::enterRealtimeScheduling(rt);
    if (!refused.empty()) std::printf("  (%s)\n", refused.c_str());
    const char* mode = !rt ? "off" : pc::realtimeSchedulingActive() ? "on" : "refused";
    for (int lpm : o.speeds) {
      std::vector<Figures> chained, plain;
      for (int r = 0; r < o.runs; ++r) {
        chained.push_back(keyOneRun(b, lpm, o));
        plain.push_back(keyPlainRun(lpm, o));
      }
      auto med = [](const std::vector<Figures>& runs, double Figures::*field) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        return median(v);
      };
      auto row = [&](const char* keyer, const std::vector<Figures>& runs) {
        std::printf("%-8s %-7s %5d %7.1f %6.0f %7.1f %7.1f %8.1f %5.0f %6.2f %6.2f %6.2f %8.2f %5.1f %7.0f %7.0f %8.1f\n", mode,
                    keyer, lpm, pc::countsToMicros(int(97500 / lpm)), med(runs, &Figures::edges),
                    med(runs, &Figures::p50), med(runs, &Figures::p99), med(runs, &Figures::max),
                    med(runs, &Figures::late), med(runs, &Figures::shortestMark), med(runs, &Figures::shortestSpace),
                    med(runs, &Figures::longest), med(runs, &Figures::driftMs), med(runs, &Figures::cpuPercent),
                    med(runs, &Figures::presentMicros), med(runs, &Figures::spinMicros), med(runs, &Figures::serveMicros));
      };
      row("chained", chained);
      row("plain", plain);
      auto ratio = [&](double Figures::*field) {
        double c = std::fabs(med(chained, field)), p = std::fabs(med(plain, field));
        return c > 0 ? p / c : 0;
      };
      std::printf("%-8s %-7s %5d plain/chained: p99 %.1fx, max %.1fx, drift %.0fx\n", mode, "ratio", lpm,
                  ratio(&Figures::p99), ratio(&Figures::max), ratio(&Figures::driftMs));
      std::fflush(stdout);
    }
    if (o.idleSeconds > 0) measureIdlePace(o.idleSeconds);
    pc::leaveRealtimeScheduling();
  }
  stop = true;
  for (std::thread& t : load) t.join();
  pc::closeKeyingPorts();
  pc::useBackend(nullptr);
  return 0;
}
