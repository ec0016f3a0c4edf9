/*
 * Passes blocks of samples from a producer to a consumer without locks, and keeps the function
 * that opens the real device. head_ and tail_ only count up: their difference is the number of
 * blocks waiting, their remainder by the ring's size the slot. ScriptedCapture fills the same kind
 * of ring from serve(), which does nothing until start() has set the ring.
 */
#include "platform/audio_capture.h"

#include <algorithm>

namespace pc {

CaptureRing::CaptureRing(size_t blocks) : slots_(std::max<size_t>(blocks, 2)) {}

bool CaptureRing::push(int64_t firstSampleMicros, const int16_t* samples, int count) {
  uint64_t head = head_.load(std::memory_order_relaxed);
  // The acquire pairs with the release in pop(), so a slot is overwritten only after the consumer
  // has copied it out.
  if (head - tail_.load(std::memory_order_acquire) >= slots_.size()) return false;
  CaptureBlock& slot = slots_[head % slots_.size()];
  slot.firstSampleMicros = firstSampleMicros;
  slot.count = std::clamp(count, 0, CaptureBlock::maxSamples);
  std::copy(samples, samples + slot.count, slot.samples);
  // Moved last and with release: an earlier store would let pop() read a half-written block.
  head_.store(head + 1, std::memory_order_release);
  return true;
}

bool CaptureRing::pop(CaptureBlock& block) {
  uint64_t tail = tail_.load(std::memory_order_relaxed);
  if (tail == head_.load(std::memory_order_acquire)) return false;
  const CaptureBlock& slot = slots_[tail % slots_.size()];
  block.firstSampleMicros = slot.firstSampleMicros;
  block.count = slot.count;
  std::copy(slot.samples, slot.samples + slot.count, block.samples);
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

void pushSamples(CaptureRing& ring, int64_t firstSampleMicros, const int16_t* samples,
                 size_t count) {
  for (size_t done = 0; done < count;) {
    int n = int(std::min<size_t>(count - done, CaptureBlock::maxSamples));
    // Timed from the total so far, so rounding does not add up over the blocks: 1000 samples go
    // out as 480, 480 and 40, at 0, 40000 and 80000 microseconds after the first.
    int64_t at = firstSampleMicros + int64_t(done) * 1'000'000 / captureSampleRate;
    ring.push(at, samples + done, n);
    done += size_t(n);
  }
}

namespace {

// A static inside the function is built at first use, so registering works even during static
// initialisation.
CaptureOpener& registeredOpener() {
  static CaptureOpener opener;
  return opener;
}

}  // namespace

void registerCaptureOpener(CaptureOpener opener) { registeredOpener() = std::move(opener); }

std::unique_ptr<CaptureDevice> openCaptureDevice(const std::string& setting, std::string& problem) {
  problem.clear();
  if (setting == "none") return nullptr;
  if (!registeredOpener()) {
    problem = "no capture device is built in (it needs SDL2), so the receive periods are not "
              "recorded";
    return nullptr;
  }
  return registeredOpener()(setting, problem);
}

// --- The scripted capture ---

int64_t ScriptedCapture::sampleTimeMicros(int64_t sampleNumber) {
  // Exact for the block starts, which are multiples of 480 samples (40 ms).
  return sampleNumber * 1'000'000 / captureSampleRate;
}

std::string ScriptedCapture::start(CaptureRing& ring) {
  if (failAtStart) {
    failed_ = true;
    return "the scripted capture cannot start";
  }
  ring_ = &ring;
  return "";
}

void ScriptedCapture::serve(int64_t nowMonotonicMicros) {
  if (ring_ == nullptr || failed_) return;
  constexpr int64_t block = CaptureBlock::maxSamples;
  int64_t heardBy = std::min(nowMonotonicMicros - latencyMicros, failAtMonotonicMicros);
  // The first call begins at the block that heardBy falls in and skips all earlier sound: 100000
  // microseconds is sample 1200, which rounds down to 960. That block goes out once heardBy
  // reaches 120000.
  if (nextSample_ < 0)
    nextSample_ = heardBy * captureSampleRate / 1'000'000 / block * block;
  int16_t samples[block];
  while (sampleTimeMicros(nextSample_ + block) <= heardBy) {
    for (int64_t i = 0; i < block; ++i) samples[i] = signal_(nextSample_ + i);
    ring_->push(sampleTimeMicros(nextSample_), samples, int(block));
    nextSample_ += block;
  }
  // Set after the loop, so the call that reaches the failure time still delivers the blocks due by
  // then.
  if (nowMonotonicMicros >= failAtMonotonicMicros) failed_ = true;
}

}  // namespace pc
