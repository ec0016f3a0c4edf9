#include "platform/audio_keying.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/delay.h"
#include "platform/escaped_text.h"
#include "platform/keyed_tone.h"
#include "platform/settings.h"
#include "platform/signals.h"
#include "platform/wav_file.h"

namespace pc {

namespace {

// An edge written this long after a delay's end on the schedule still belongs to that delay;
// later, the keying had stopped (the delay chain starts again from now after as long).
constexpr long double afterDelayWindowMicros = 250'000;
// The silence a record keeps after its last ramp.
constexpr double recordTailMicros = 10'000;
// Edges a stretch keeps: five minutes of the densest keying there is (an edge every unit at
// 9999 letters per minute) with room to spare.
constexpr size_t stretchEdgeCapacity = size_t(1) << 19;

// --- The queue from the program's thread to the output's thread ---

struct StreamEvent {
  enum Kind : uint8_t { edge, anchor, lift } kind = edge;
  bool down = false;
  double atMicros = 0;        // edge: after the stretch's start
  int64_t anchorMicros = 0;   // anchor: the stretch's start, monotonic; lift: the silences
};

// Single producer (the program's thread), single consumer (the output's pull).
class EdgeQueue {
 public:
  bool push(const StreamEvent& e) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= capacity) return false;
    slots_[head % capacity] = e;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  bool pop(StreamEvent& e) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    e = slots_[tail % capacity];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Only while no pull runs (the device closed).
  void clear() {
    head_.store(0);
    tail_.store(0);
  }

 private:
  // A second of edges at the fastest speed; the latency keeps at most a tenth of that in it.
  static constexpr size_t capacity = 4096;
  StreamEvent slots_[capacity];
  std::atomic<size_t> head_{0};
  std::atomic<size_t> tail_{0};
};

// --- What the output's thread owns (touched by the pull only, once the device is open) ---

struct LiveStream {
  std::unique_ptr<KeyedTone> tone;
  int rate = 48000;
  int64_t latencyMicros = 50'000;
  bool anchored = false;
  double anchorSample = 0;  // the stream sample of the stretch's start
  int64_t rendered = 0;     // samples pulled so far
  double lastEdgeSample = 0;  // where the tone placed the last edge
  bool liftPending = false;   // the silences up to liftTo end at liftAtSample
  uint32_t liftTo = 0;
  double liftAtSample = 0;
};

// --- The keyer's state (the program's thread) ---

struct Keyer {
  bool open = false;
  ToneShape shape;
  int64_t latencyMicros = 50'000;
  std::string recordFolder;   // "" when no record is made
  std::string problem;        // why nothing goes on the air
  std::string recordProblem;
  std::string lastRecordPath;
  std::unique_ptr<AudioOutputDevice> device;

  bool down = false;
  uint64_t delaysAtLastEdge = 0;
  bool inStretch = false;
  bool anchored = false;       // a stretch or a stray edge set the stream's start
  int64_t stretchStartMicros = 0;
  int64_t stretchStartClock = 0;  // the program's clock, for the record's name
  double lastPlacedMicros = 0;
  std::unique_ptr<AudioEdge[]> edges;
  size_t edgeCount = 0;
  bool edgesCut = false;      // the stretch outran the memory: its record ends early

  AudioKeyingStatistics stats;
};

Keyer keyer;
EdgeQueue queue;
LiveStream live;
// Silenced while a handler or the watchdog asked more silences than the stream has lifted.
// A count, not a flag: a silence that comes while an earlier one is being lifted stays.
std::atomic<uint32_t> silencesAsked{0};
std::atomic<uint32_t> silencesLifted{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "a signal handler counts it");
bool silentNow() { return silencesAsked.load() != silencesLifted.load(); }
std::atomic<int64_t> lateAtOutput{0};
// A sound server behind SDL (PulseAudio, PipeWire) holds a block or two of its own that SDL
// cannot tell of: push-to-talk stays on that much longer, so the last element is never
// clipped; 20 ms more of a silent carrier costs nothing on the air.
constexpr int64_t soundServerHoldMicros = 20'000;
std::atomic<int64_t> playedOutAt{0};  // set by the program's thread at every edge
AudioOutputOpener outputOpener = nullptr;

double halfRampMicros(const ToneShape& s) { return std::max(0.0, s.riseMicros) / 2; }

// The output's pull: events first, then the samples. Runs on the device's thread.
void pullSamples(float* out, size_t count, int64_t soundsAtMicros) {
  StreamEvent e;
  while (queue.pop(e)) {
    if (e.kind == StreamEvent::anchor) {
      // The stretch's start sounds a latency after it: the sample of this pull that sounds
      // then is sample 0 of the stretch. A pull that came too late for it starts here.
      const double ahead = double(e.anchorMicros + live.latencyMicros - soundsAtMicros) *
                           live.rate / 1e6;
      live.anchorSample = double(live.rendered) + std::max(0.0, ahead);
      live.anchored = true;
      continue;
    }
    if (e.kind == StreamEvent::lift) {
      // The stretch that was silenced ended with its key-up, which may still lie ahead in
      // the stream: the silence ends once that ramp is over.
      live.liftPending = true;
      live.liftTo = uint32_t(e.anchorMicros);
      live.liftAtSample = live.lastEdgeSample + live.tone->halfRampSamples() + 1;
      continue;
    }
    if (!live.anchored) continue;
    const double asked = live.anchorSample + e.atMicros * live.rate / 1e6;
    const double later = live.tone->addEdge(asked, e.down);
    if (later > 0) lateAtOutput.fetch_add(1, std::memory_order_relaxed);
    live.lastEdgeSample = asked + later;
  }
  if (live.liftPending && double(live.rendered) >= live.liftAtSample) {
    silencesLifted.store(live.liftTo);
    live.liftPending = false;
  }
  live.tone->render(out, count);
  live.rendered += int64_t(count);
  if (silentNow()) std::fill(out, out + count, 0.0f);
}

// The time of an edge written now: the schedule's end of the delay just ended, or now.
long double idealTimeOfEdge(long double now) {
  long double ideal = now;
  if (delaysEnded() != keyer.delaysAtLastEdge) {
    const long double end = lastDelayScheduledEnd();
    if (now - end >= 0 && now - end <= afterDelayWindowMicros) ideal = end;
  }
  keyer.delaysAtLastEdge = delaysEnded();
  return ideal;
}

void anchorAt(int64_t monotonicMicros) {
  keyer.stretchStartMicros = monotonicMicros;
  keyer.stretchStartClock = clockMicros();
  keyer.lastPlacedMicros = 0;
  keyer.edgeCount = 0;
  keyer.edgesCut = false;
  keyer.anchored = true;
  if (keyer.device) queue.push({StreamEvent::anchor, false, 0, monotonicMicros});
}

void keepEdge(const AudioEdge& e) {
  if (!keyer.edges) return;
  // The last slot is kept for a key-up, so that a record cut short still ends silent.
  if (keyer.edgeCount + (e.down ? 1 : 0) >= stretchEdgeCapacity) {
    keyer.edgesCut = true;
    return;
  }
  if (keyer.edgesCut && e.down) return;
  keyer.edges[keyer.edgeCount++] = e;
}

// Named by the stretch's UTC start, as the receive recordings are, whatever the clock shows.
std::string recordName(int64_t clockMicrosAtStart) { return utcFileStamp(utcMicrosOfClock(clockMicrosAtStart)); }

// A free name in the folder: a second stretch in the same second gets "_2", and so on.
std::string recordPath() {
  namespace fs = std::filesystem;
  const std::string base = keyer.recordFolder + "/" + recordName(keyer.stretchStartClock);
  std::string path = base + ".wav";
  for (int n = 2; fs::exists(path); ++n) path = base + "_" + std::to_string(n) + ".wav";
  return path;
}

// Renders the stretch's edges at the record's rate, sample 0 at the stretch's start. The
// tone is rendered from a lead of half a ramp before it, which is then dropped: the first
// edge of a stretch lies at its very start, and its ramp begins before sample 0.
Sound renderRecord() {
  ToneShape shape = keyer.shape;
  shape.sampleRate = audioRecordRate;
  KeyedTone tone(shape);
  const size_t lead = size_t(std::ceil(tone.halfRampSamples()));
  const double last = keyer.edges[keyer.edgeCount - 1].placedMicros;
  const size_t length =
      size_t(std::ceil((last + halfRampMicros(shape) + recordTailMicros) * audioRecordRate / 1e6));
  Sound sound;
  sound.sampleRate = audioRecordRate;
  sound.samples.resize(lead + length);
  for (size_t i = 0; i < keyer.edgeCount; ++i)
    tone.addEdge(double(lead) + keyer.edges[i].placedMicros * audioRecordRate / 1e6,
                 keyer.edges[i].down);
  tone.render(sound.samples.data(), lead + length);
  sound.samples.erase(sound.samples.begin(), sound.samples.begin() + long(lead));
  return sound;
}

void writeRecord() {
  if (keyer.recordFolder.empty() || keyer.edgeCount == 0) return;
  try {
    std::filesystem::create_directories(keyer.recordFolder);
    const std::string path = recordPath();
    std::string failed = writeWavFile(path, renderRecord());
    keyer.recordProblem = escapedForTerminal(failed);  // the folder is velkora.conf's
    keyer.lastRecordPath = failed.empty() ? path : "";
  } catch (const std::filesystem::filesystem_error& e) {
    // The folder cannot be made or looked into: named with the system's reason.
    keyer.recordProblem = escapedForTerminal(keyer.recordFolder + ": " + e.code().message());
    keyer.lastRecordPath.clear();
  } catch (const std::exception& e) {
    keyer.recordProblem = escapedForTerminal(e.what());
    keyer.lastRecordPath.clear();
  }
}

// A program that ends by exit() with the output open: the device stops pulling before the
// stream it pulls from is destroyed with the other statics of this file.
void closeOutputAtExit() {
  silencesAsked.fetch_add(1);
  keyer.device.reset();
}

std::string outputProblem(const std::string& setting) {
  if (setting == "none") return "no sound device (audio_output = none)";
  if (!outputOpener) return "no sound device (no sound output built in)";
  return "";
}

}  // namespace

void useAudioOutputOpener(AudioOutputOpener opener) { outputOpener = opener; }

void openAudioKeying() {
  closeAudioKeying();
  const PlatformSettings& s = platformSettings();
  keyer = Keyer{};
  keyer.open = true;
  keyer.shape.pitchHz = s.audioPitchHz;
  keyer.shape.riseMicros = s.audioRiseMs * 1000;
  keyer.shape.amplitude = s.audioLevel;
  keyer.latencyMicros = int64_t(std::llround(s.audioLatencyMs * 1000));
  keyer.recordFolder = s.audioRecord == "none" ? "" : s.audioRecord;
  keyer.edges.reset(new AudioEdge[stretchEdgeCapacity]);
  keyer.delaysAtLastEdge = delaysEnded();
  silencesAsked.store(0);
  silencesLifted.store(0);
  lateAtOutput.store(0);
  playedOutAt.store(0);
  queue.clear();
  keyer.problem = outputProblem(s.audioOutput);
  if (!keyer.problem.empty()) return;
  // Registered after this file's statics exist, so it runs before they are destroyed.
  static bool exitHookSet = false;
  if (!exitHookSet) exitHookSet = std::atexit(closeOutputAtExit) == 0;
  live = LiveStream{};
  live.latencyMicros = keyer.latencyMicros;
  // The stream runs at the record's rate: the opener converts to the device's own (SDL
  // does), and the tone exists before the first pull.
  ToneShape shape = keyer.shape;
  shape.sampleRate = audioRecordRate;
  live.rate = audioRecordRate;
  live.tone = std::make_unique<KeyedTone>(shape);
  try {
    keyer.device = outputOpener(s.audioOutput, audioRecordRate, pullSamples);
    if (!keyer.device) keyer.problem = "no sound device (" + s.audioOutput + ")";
  } catch (const std::exception& e) {
    keyer.device.reset();
    keyer.problem = std::string("no sound device (") + e.what() + ")";
  }
}

void closeAudioKeying() {
  if (!keyer.open) return;
  audioKeyingWrite(false);
  keyer.device.reset();  // no pull runs after this
  queue.clear();
  live = LiveStream{};
  keyer.edges.reset();
  keyer.open = false;
  keyer.inStretch = false;
  playedOutAt.store(0);
}

void audioKeyingWrite(bool down) {
  if (!keyer.open || down == keyer.down) return;
  keyer.down = down;
  const long double now = (long double)backend().monotonicMicros();
  const long double ideal = idealTimeOfEdge(now);
  // An edge outside any stretch (a test's bare port write) starts the stream where it is.
  if (!keyer.anchored) anchorAt(int64_t(now));
  const double start = double(keyer.stretchStartMicros);
  const double halfRamp = halfRampMicros(keyer.shape);
  // The stream has passed every place before now less the latency: an edge's ramp must
  // begin after that, and after the ramp of the edge before.
  const double earliest = double(now - start) - double(keyer.latencyMicros) + halfRamp;
  const double asked = double(ideal - start);
  double placed = std::max({asked, earliest, keyer.lastPlacedMicros});
  if (placed > asked && asked < earliest) {
    ++keyer.stats.lateEdges;
    keyer.stats.latestLateMicros = placed - asked;
  }
  keyer.lastPlacedMicros = placed;
  ++keyer.stats.edges;
  keepEdge({asked, placed, double(now - start), down});
  if (keyer.device) {
    if (!queue.push({StreamEvent::edge, down, placed, 0})) ++keyer.stats.droppedAtQueue;
    playedOutAt.store(keyer.stretchStartMicros + int64_t(std::ceil(placed + halfRamp)) +
                      keyer.latencyMicros + soundServerHoldMicros);
  }
}

void silenceAudioKeyingFromSignal() noexcept { silencesAsked.fetch_add(1); }

bool audioKeyingSilenced() { return silentNow(); }

std::string audioKeyingProblem() { return keyer.open ? keyer.problem : ""; }

std::string audioRecordProblem() { return keyer.recordProblem; }

void audioStretchBegins() {
  if (!keyer.open) return;
  // A stop (Ctrl+Z) silenced the stream from its handler; the stretch it came in ended with
  // the key up, so the tone sounds again from this stretch on, as its push-to-talk does.
  // After an end signal the program is leaving: it stays silent.
  if (endSignal() == 0 && silentNow()) {
    const uint32_t asked = silencesAsked.load();
    if (!keyer.device) silencesLifted.store(asked);
    else queue.push({StreamEvent::lift, false, 0, int64_t(asked)});
  }
  keyer.inStretch = true;
  anchorAt(backend().monotonicMicros());
}

void audioStretchEnds() {
  if (!keyer.open || !keyer.inStretch) return;
  audioKeyingWrite(false);  // the key is up at the end of every stretch, however it ended
  keyer.inStretch = false;
  keyer.anchored = false;
  writeRecord();
}

int64_t audioPlayedOutAtMicros() { return keyer.open && keyer.device ? playedOutAt.load() : 0; }

AudioKeyingStatistics audioKeyingStatistics() {
  AudioKeyingStatistics s = keyer.stats;
  s.lateAtOutput = lateAtOutput.load();
  return s;
}

std::vector<AudioEdge> audioStretchEdges() {
  if (!keyer.edges) return {};
  return std::vector<AudioEdge>(keyer.edges.get(), keyer.edges.get() + keyer.edgeCount);
}

std::string lastAudioRecordPath() { return keyer.lastRecordPath; }

}  // namespace pc
