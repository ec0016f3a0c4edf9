// What recording the receive periods costs: the share of a core the capture and the
// recording's thread take while a device delivers in real time (40-ms blocks, as the SDL
// callback does), and how long the program's thread spends in the hook at the end of a
// receive period, right before the transmit period keys its first edge. For comparison,
// what writing a whole 2.5-minute period would cost if it were done there instead.
// Prints medians of several runs.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cw/receive_recording.h"
#include "platform/backend.h"
#include "platform/precise_clock.h"
#include "platform/wav_file.h"
#include "platform/whole_file.h"
#include "tools/bench/real_clock_backend.h"

namespace {

// A machine with real clocks and nothing else; its waits sleep, so the core's share
// measured is the recording's alone.
class ClockOnly : public RealClockBackend {
 public:
  void pass(int64_t micros) override { pc::sleepMicros(micros); }
};

// Noise in 40-ms blocks at the capture rate, on a thread of its own, paced by the clock.
class RealTimeNoise : public pc::CaptureDevice {
 public:
  std::string start(pc::CaptureRing& ring) override {
    thread_ = std::thread([this, &ring] {
      std::mt19937 random(1);
      std::normal_distribution<float> noise(0, 3000);
      int16_t block[pc::CaptureBlock::maxSamples];
      int64_t next = pc::steadyMicros() + 40'000;
      while (!stop_.load()) {
        std::this_thread::sleep_for(std::chrono::microseconds(next - pc::steadyMicros()));
        for (int16_t& s : block) s = int16_t(std::clamp(noise(random), -32000.0f, 32000.0f));
        pc::pushSamples(ring, next - 40'000, block, pc::CaptureBlock::maxSamples);
        next += 40'000;
      }
    });
    return "";
  }
  std::string failure() override { return ""; }
  void stop() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ~RealTimeNoise() override { stop(); }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  double runSeconds = argc > 2 ? std::atof(argv[2]) : 12;
  ClockOnly machine;
  pc::useBackend(&machine);
  std::string folder = std::filesystem::temp_directory_path() / ("recording-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);

  std::vector<double> shares, hookMedians, hookMaxima;
  for (int run = 0; run < runs; ++run) {
    RecordingSettings settings;
    settings.folder = folder;
    settings.totalBytes = 50'000'000;
    openReceiveRecording(std::make_unique<RealTimeNoise>(), settings);
    std::vector<double> hooks;
    double cpu0 = processCpuSeconds();
    int64_t wall0 = pc::steadyMicros();
    // Receive 3 s, "transmit" 1 s, again and again; the loop's pass every 20 ms.
    bool receiving = false;
    int64_t nextSwitch = wall0;
    while (pc::steadyMicros() - wall0 < int64_t(runSeconds * 1e6)) {
      if (pc::steadyMicros() >= nextSwitch) {
        if (!receiving) {
          receivePeriodStarts(RecordFrom::now);
          nextSwitch += 3'000'000;
        } else {
          int64_t t0 = pc::steadyMicros();
          receivePeriodEnds(RecordTo::now);
          hooks.push_back(double(pc::steadyMicros() - t0));
          nextSwitch += 1'000'000;
        }
        receiving = !receiving;
      }
      serveReceiveRecording();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double cpu = processCpuSeconds() - cpu0;
    double wall = double(pc::steadyMicros() - wall0) / 1e6;
    closeReceiveRecording();
    shares.push_back(100.0 * cpu / wall);
    hookMedians.push_back(median(hooks));
    hookMaxima.push_back(*std::max_element(hooks.begin(), hooks.end()));
  }

  // A 2.5-minute period written on the spot, as it would be without the thread.
  std::vector<double> writes;
  std::vector<int16_t> period(size_t(150 * pc::captureSampleRate), 1000);
  for (int i = 0; i < runs; ++i) {
    int64_t t0 = pc::steadyMicros();
    pc::writeWholeFile(folder + "/whole.wav",
                       pc::wavBytes(pc::captureSampleRate, period.data(), period.size()),
                       pc::IfExists::replace);
    writes.push_back(double(pc::steadyMicros() - t0) / 1000.0);
  }
  std::filesystem::remove_all(folder);
  pc::useBackend(nullptr);

  std::printf("recording at %d Hz, %d runs of %.0f s (3-s periods, a file every 4 s)\n",
              pc::captureSampleRate, runs, runSeconds);
  std::printf("  process CPU while recording (device thread, recording thread, loop):"
              " median %.2f %% of a core\n", median(shares));
  std::printf("  end-of-period hook on the program's thread: median %.1f us, worst of the"
              " runs' maxima %.1f us\n", median(hookMedians),
              *std::max_element(hookMaxima.begin(), hookMaxima.end()));
  std::printf("  a 150-s period written on the spot instead: median %.1f ms\n", median(writes));
  return 0;
}
