// The capture of the receiver's audio: a capture device delivers blocks of 16-bit samples,
// each with the monotonic time (the back end's clock, microseconds) of its first sample,
// into a lock-free ring that one other thread reads (the receive recording). The core
// knows only this interface; the SDL capture implements it (platform/sdl_audio) and main()
// registers it, the tests use the scripted capture below.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pc {

// The rate of every capture and of the recordings: mono, 12000 samples a second.
inline constexpr int captureSampleRate = 12000;

// One block as it went into the ring.
struct CaptureBlock {
  static constexpr int maxSamples = 480;  // 40 ms; a device splits larger buffers
  int64_t firstSampleMicros = 0;          // monotonic time of samples[0]
  int count = 0;
  int16_t samples[maxSamples];
};

// A single-producer single-consumer ring of blocks. The producer (a device's callback
// thread, or the program's thread for the scripted capture) never waits: a full ring drops
// the block (the recording reads the lost time as silence, by the blocks' own times). The
// consumer takes blocks in order.
class CaptureRing {
 public:
  explicit CaptureRing(size_t blocks);
  // Producer: false when the ring is full.
  bool push(int64_t firstSampleMicros, const int16_t* samples, int count);
  // Consumer: false when empty.
  bool pop(CaptureBlock& block);

 private:
  std::vector<CaptureBlock> slots_;
  std::atomic<uint64_t> head_{0};  // next to write (producer)
  std::atomic<uint64_t> tail_{0};  // next to read (consumer)
};

// Pushes `count` samples (any number) as blocks of at most CaptureBlock::maxSamples, the
// later blocks timed from the first at the capture rate.
void pushSamples(CaptureRing& ring, int64_t firstSampleMicros, const int16_t* samples,
                 size_t count);

class CaptureDevice {
 public:
  virtual ~CaptureDevice() = default;
  // Starts delivering into the ring at captureSampleRate; "" or one line of what failed.
  virtual std::string start(CaptureRing& ring) = 0;
  // Called on the program's thread at its service points with the monotonic time: a
  // device that is driven by the clock delivers what is due.
  virtual void serve(int64_t /*nowMonotonicMicros*/) {}
  // "" while the device works; once it has failed, one line of what happened.
  virtual std::string failure() = 0;
  // Stops delivering; no callback runs after it returns.
  virtual void stop() = 0;
};

// Opens the device a `capture` setting names ("default", "device:NAME"); nullptr with a
// problem line when it cannot be opened.
using CaptureOpener =
    std::function<std::unique_ptr<CaptureDevice>(const std::string& setting, std::string& problem)>;
void registerCaptureOpener(CaptureOpener opener);
// "none" gives nullptr and no problem; without an opener registered, nullptr and the line
// that no capture device is built in.
std::unique_ptr<CaptureDevice> openCaptureDevice(const std::string& setting, std::string& problem);

// The test machine's capture: sample number k (counted from the monotonic clock's zero)
// sounds at k * 1e6 / captureSampleRate microseconds and has the value signal(k). serve()
// delivers every whole block that has sounded `latencyMicros` before now, in blocks of
// CaptureBlock::maxSamples that start on multiples of it (whole microseconds). A device set to
// fail at a time stops delivering what sounds after it and reports the failure from then on;
// one set to fail at start refuses to start.
class ScriptedCapture : public CaptureDevice {
 public:
  using Signal = std::function<int16_t(int64_t sampleNumber)>;
  explicit ScriptedCapture(Signal signal) : signal_(std::move(signal)) {}

  int64_t latencyMicros = 0;
  bool failAtStart = false;
  int64_t failAtMonotonicMicros = INT64_MAX;

  static int64_t sampleTimeMicros(int64_t sampleNumber);

  std::string start(CaptureRing& ring) override;
  void serve(int64_t nowMonotonicMicros) override;
  std::string failure() override { return failed_ ? "the scripted capture failed" : ""; }
  void stop() override { ring_ = nullptr; }

 private:
  Signal signal_;
  CaptureRing* ring_ = nullptr;
  int64_t nextSample_ = -1;  // the first sample not yet delivered
  bool failed_ = false;
};

}  // namespace pc
