// How exactly the keying lands on real time. Keys "PARIS " again and again through the real
// delay chain (platform/delay) and the real poll points, with a back end whose present()
// costs what the terminal's does: it renders a whole screen of changed cells through
// ncursesw into /dev/null, as the terminal back end renders into the terminal (or, with
// --present busy:US, burns a fixed time). The screen changes at every letter and every
// letter gap reads a key, as the Morse sender serves the operator's input.
//
// Per speed it prints the median over the runs of: the edge error against the deadline
// of the delay before it (p50, p99, max), the edges more than 100 us late, the shortest
// mark and space and the longest element as a fraction of their nominal length, the drift
// of the whole run (from where its first element was due), and the processor share of the
// keying thread; with and without real-time scheduling (realtime.h), optionally with the
// other cores kept busy.
//
// usage: keying_timing_bench [--seconds S] [--runs N] [--speeds 1000,3000,6000,9999]
//          [--realtime off|on|both] [--load THREADS] [--present curses|busy:US|none]
//          [--serial DEVICE] [--no-serve]
#include <curses.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "platform/terminal/terminal_clock.h"

namespace {

struct Options {
  double seconds = 5;
  int runs = 3;
  std::vector<int> speeds{1000, 3000, 6000, 9999};
  std::vector<bool> realtime{false, true};
  int loadThreads = 0;
  std::string present = "curses";
  std::string serial;
  bool serve = true;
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

class BenchBackend : public pc::Backend {
 public:
  explicit BenchBackend(const std::string& present) {
    if (present == "curses") sink_ = std::make_unique<CursesSink>();
    if (present.rfind("busy:", 0) == 0) busyMicros_ = std::atoll(present.c_str() + 5);
  }
  const char* name() const override { return "bench"; }
  void present(const pc::ScreenModel& model) override {
    int64_t start = pc::steadyMicros();
    if (sink_) sink_->render(model);
    while (busyMicros_ > 0 && pc::steadyMicros() - start < busyMicros_) {
    }
    presentMicros += pc::steadyMicros() - start;
    ++presents;
  }
  bool pollKey(pc::KeyEvent&) override { return false; }
  bool closed() override { return false; }
  int64_t nowMicros() override { return pc::realtimeMicros(); }
  int64_t monotonicMicros() override { return pc::steadyMicros(); }
  void pass(int64_t micros) override { pc::passMicros(micros, nullptr); }
  void idle(int64_t micros) override { pc::sleepMicros(micros); }
  void tone(double) override {}
  void bell() override {}
  int runProgram(const std::vector<std::string>&) override { return 127; }

  int64_t presentMicros = 0;
  int presents = 0;

 private:
  std::unique_ptr<CursesSink> sink_;
  int64_t busyMicros_ = 0;
};

struct Figures {
  double edges = 0, p50 = 0, p99 = 0, max = 0, late = 0, shortestMark = 0, shortestSpace = 0,
         longest = 0, driftMs = 0, cpuPercent = 0, presentMicros = 0;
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

Figures keyOneRun(BenchBackend& b, int lpm, const Options& o) {
  const double unit = int(97500 / lpm);  // counts at the reference calibration
  struct Element {
    int64_t startedAt;  // the edge that started it
    long double due;    // the deadline of its delay: when the edge after it is due
    double nominal;
    bool mark;
  };
  std::vector<Element> elements;
  elements.reserve(size_t(o.seconds * 1e6 / pc::countsToMicros(unit)) + 64);
  auto element = [&](int lines, double counts) {
    pc::portOut(pc::com1ModemControl, uint8_t(lines));
    elements.push_back({pc::steadyMicros(), 0, pc::countsToMicros(counts), lines != 0});
    pc::delayCounts(counts);
    elements.back().due = pc::lastDelayDeadline();
  };
  const char* const letters[] = {".--.", ".-", ".-.", "..", "..."};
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
  while (pc::steadyMicros() - start < o.seconds * 1e6) {
    for (const char* l : letters) {
      changeTheScreen(letter++);
      for (const char* e = l; *e; ++e) {
        element(3, *e == '.' ? unit : 3 * unit);
        element(0, unit);
      }
      element(0, unit * 1.7);
      if (o.serve) pc::inkey();
    }
    element(0, 3 * unit);
  }
  pc::portOut(pc::com1ModemControl, 0);
  int64_t end = pc::steadyMicros();
  double cpu = threadCpuSeconds() - cpuStart;

  Figures f;
  std::vector<double> error;
  double shortestMark = 1e9, shortestSpace = 1e9, longest = 0, nominalSum = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    int64_t endedAt = i + 1 < elements.size() ? elements[i + 1].startedAt : end;
    error.push_back(double((long double)endedAt - elements[i].due));
    double share = double(endedAt - elements[i].startedAt) / elements[i].nominal;
    double& shortest = elements[i].mark ? shortestMark : shortestSpace;
    shortest = std::min(shortest, share);
    longest = std::max(longest, share);
    nominalSum += elements[i].nominal;
  }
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
  f.driftMs = double((long double)end - origin - nominalSum) / 1000;
  f.cpuPercent = 100 * cpu / ((end - start) / 1e6);
  f.presentMicros = b.presents ? double(b.presentMicros) / b.presents : 0;
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
                           "[--serial DEVICE] [--no-serve]\n");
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
  std::printf("%-8s %5s %7s %6s %7s %7s %8s %5s %6s %6s %6s %8s %5s %7s\n", "realtime", "lpm", "unit_us",
              "edges", "p50_us", "p99_us", "max_us", ">100", "mark", "space", "longest", "drift_ms",
              "cpu%", "pres_us");
  for (bool rt : o.realtime) {
    std::string refused = pc::enterRealtimeScheduling(rt);
    if (!refused.empty()) std::printf("  (%s)\n", refused.c_str());
    const char* mode = !rt ? "off" : pc::realtimeSchedulingActive() ? "on" : "refused";
    for (int lpm : o.speeds) {
      std::vector<Figures> runs;
      for (int r = 0; r < o.runs; ++r) runs.push_back(keyOneRun(b, lpm, o));
      auto med = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        return median(v);
      };
      std::printf("%-8s %5d %7.1f %6.0f %7.1f %7.1f %8.1f %5.0f %6.2f %6.2f %6.2f %8.2f %5.1f %7.0f\n", mode,
                  lpm, pc::countsToMicros(int(97500 / lpm)), med(&Figures::edges), med(&Figures::p50),
                  med(&Figures::p99), med(&Figures::max), med(&Figures::late), med(&Figures::shortestMark),
                  med(&Figures::shortestSpace), med(&Figures::longest), med(&Figures::driftMs),
                  med(&Figures::cpuPercent), med(&Figures::presentMicros));
      std::fflush(stdout);
    }
    pc::leaveRealtimeScheduling();
  }
  stop = true;
  for (std::thread& t : load) t.join();
  pc::closeKeyingPorts();
  pc::useBackend(nullptr);
  return 0;
}
