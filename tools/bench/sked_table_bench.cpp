// How long the sked editor takes with a full table: 400 skeds loaded from MS_SKED, sorted
// by each field, the list screen drawn again, and the whole file written (after every add,
// change and delete). Runs the program's own procedures on the headless back end in a
// temporary station folder, so the screen is the in-memory model (rendering it to a
// terminal is the back end's cost on top, see keying_timing_bench's present figure).
//
// Prints the median and the slowest of each over the runs, in microseconds.
//
// usage: sked_table_bench [--runs N]
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"
#include "sked/sked_editor.h"
#include "sked/sked_file.h"
#include "sked/sked_sort.h"

namespace {

constexpr int skeds = skedCapacity;

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 400 skeds in no order, with calls, speeds and remarks of the lengths operators use.
std::string fullSkedFile() {
  std::mt19937 random(1996);
  std::string text;
  for (int i = 0; i < skeds; ++i) {
    const std::string dateTime = twoDigits(1 + int(random() % 28)) + "-" + twoDigits(1 + int(random() % 12)) +
                                 "." + twoDigits(int(random() % 24)) + twoDigits(int(random() % 60));
    const std::string call = "XX" + std::to_string(random() % 10) + char('A' + random() % 26) +
                             char('A' + random() % 26) + char('A' + random() % 26);
    text += "\"" + dateTime + "\",\"" + call + "\",\"" + std::to_string(100 + random() % 900) + "\"," +
            std::to_string(500 + random() % 5000) + "," + std::to_string(500 + random() % 5000) +
            ",\"PER\",\"KP20LE sked number " + std::to_string(i) + " on the 2 m band\"\r\n";
  }
  return text;
}

double microsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
  double median, slowest;
};

Figures measure(int runs, const std::function<void()>& before, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    before();
    times.push_back(microsOf(work));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

void report(const char* what, Figures f) { std::printf("%-34s %10.1f %10.1f\n", what, f.median, f.slowest); }

}  // namespace

int main(int argc, char** argv) {
  int runs = 101;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: sked_table_bench [--runs N]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("sked-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  std::ofstream("setup.par", std::ios::binary)
      << "0\r\nJO22AB\r\n4.5\r\n52.0\r\nPA0XYZ\r\nPA0XYZ\r\n2.5\r\n1000\r\n10.5\r\n1\r\nTEXT\r\n60\r\nON\r\n";
  std::ofstream("MS_SKED", std::ios::binary) << fullSkedFile();

  pc::HeadlessBackend machine;
  pc::useBackend(&machine);
  pc::screenMode(pc::ScreenMode::text80);

  loadSkedTable();
  const std::array<SkedRecord, skedCapacity + 2> unsorted = g.skedTable;
  const auto restore = [&] {
    g.skedTable = unsorted;
    g.skedCount = skeds;
  };
  const auto nothing = [] {};

  std::printf("%d skeds, %d runs; microseconds       median    slowest\n", skeds, runs);
  report("load MS_SKED (loadSkedTable)", measure(runs, nothing, [] { loadSkedTable(); }));
  const char* names[] = {"", "date&ti", "call", "freq", "speed", "rxsp", "str", "info"};
  for (int field = fieldDateTime; field <= fieldInfo; ++field) {
    const std::string what = std::string("sort by ") + names[field] + " (unsorted)";
    report(what.c_str(), measure(runs, restore, [field] { sortSkedTable(field); }));
  }
  const auto reversed = [&] {
    restore();
    sortSkedTable(fieldDateTime);
    std::reverse(g.skedTable.begin() + 1, g.skedTable.begin() + 1 + skeds);
  };
  report("sort by date&ti (reversed)", measure(runs, reversed, [] { sortSkedTable(fieldDateTime); }));
  report("sort by date&ti (already sorted)",
         measure(runs, nothing, [] { sortSkedTable(fieldDateTime); }));
  report("full screen (drawFullScreen)", measure(runs, nothing, [] { drawFullScreen(); }));
  report("list rows (drawListRows)", measure(runs, nothing, [] { drawListRows(); }));
  report("write MS_SKED (writeSkedTable)", measure(runs, nothing, [] { writeSkedTable(); }));

  pc::useBackend(nullptr);
  fs::current_path(folder.parent_path());
  fs::remove_all(folder);
  return 0;
}
