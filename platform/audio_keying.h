// The audio keying: a keying port set to "audio" (velkora.conf: com1 = audio) keys a tone in
// a sound stream instead of the lines of a serial port, for the microphone input of an SSB
// transmitter. Key down and key up (portOut, keying.h) become the edges of a tone of
// audio_pitch Hz at audio_level of full scale, each ramped over audio_rise ms with a raised
// cosine centred on the edge (keyed_tone.h).
//
// Time of an edge: the delay chain keeps an ideal schedule (delay.h). An edge written within
// a quarter of a second after a delay ended lies at that delay's end on the schedule
// (lastDelayScheduledEnd()); any other edge (the first of a stretch) lies at the time it is
// written. The stream sounds every edge at its time plus one fixed output latency
// (audio_latency ms), so a late wake-up of the program never moves the tone. An edge written
// so late that the stream has passed its place (a stall longer than the latency) lies at the
// earliest place still free and is counted (audioKeyingStatistics()).
//
// The stream is anchored at the start of each outermost keyed stretch (audioStretchBegins,
// called by KeyedStretch): sample 0 of the stretch is its start, so the sound card's clock
// cannot drift against the system's for longer than one transmit period.
//
// The record: with audio_record = FOLDER every outermost stretch that keyed the tone is
// written after its end as FOLDER/YYYYMMDD_HHMMSS.wav (the program's clock at the stretch's
// start), 48 kHz 16-bit mono, every edge at (its time - the stretch's start) * 48000. Its
// edges are kept in memory allocated when the port opens (none per edge) and rendered after
// the stretch, between periods. It needs no sound device and works with any display.
//
// The output: a device opened through the opener main() registers (the SDL one); without one,
// or when it cannot be opened, the port keys nothing on the air (audioKeyingProblem() says
// why, the transmit screen shows it) and the program goes on; the record is still written.
//
// Threads: the program's one thread writes edges; the device's thread pulls samples. Edges go
// from one to the other through a lock-free single-producer single-consumer queue; the
// signal handlers and the keying watchdog silence the stream through an atomic the pull
// reads. Nothing here takes a lock or allocates while a stretch is keyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

// --- The output device, as a sound library realises it ---

// Called on the device's thread for the next `count` samples of the stream (mono, -1..1).
// soundsAtMicros is the monotonic time (the back end's clock) at which the first of them will
// sound at the output.
using AudioPull = void (*)(float* out, size_t count, int64_t soundsAtMicros);

// An open output: pulls through the callback given at opening until destroyed; the
// destructor returns only once no pull runs any more.
class AudioOutputDevice {
 public:
  virtual ~AudioOutputDevice() = default;
};

// Opens the output a setting names ("default", or "device:NAME" with the sound library's own
// name of a device) pulling at the rate asked (converting to the device's own where it
// differs); throws std::runtime_error with the reason.
using AudioOutputOpener = std::unique_ptr<AudioOutputDevice> (*)(const std::string& setting,
                                                                 int preferredRate, AudioPull pull);
// main() registers the sound library's opener; tests register a scripted one, or none.
void useAudioOutputOpener(AudioOutputOpener opener);

// --- The keyer (keying.cpp calls these for a port of the kind "audio") ---

// Opens the audio keying with the settings of platformSettings() (settings.h): the tone, the
// output, the record. Never throws for a missing device: that is audioKeyingProblem().
void openAudioKeying();
// Key up, the output closed, the record's memory freed.
void closeAudioKeying();
// A key-down (true) or key-up (false) written to the port now; a repeated state is nothing.
void audioKeyingWrite(bool down);
// The tone stops at once and stays silent to the end of the stretch (a stop's SIGCONT, or a
// watchdog's failed port, keys again no earlier than the next stretch; after an end signal,
// for good): async-signal-safe (an atomic store), for the signal handlers and the watchdog.
void silenceAudioKeyingFromSignal() noexcept;
// True while the stream is held silent by silenceAudioKeyingFromSignal().
bool audioKeyingSilenced();

// Why the audio keying sends nothing on the air ("no sound device (...)"), "" when it does or
// when no port is set to audio.
std::string audioKeyingProblem();
// What went wrong writing the last record, "" when it was written.
std::string audioRecordProblem();

// --- Stretches (KeyedStretch, keying.h) ---

// The outermost keyed stretch begins and ends: the stream is anchored at the start, and the
// record of the stretch is written at its end (by its end or by an exception alike).
void audioStretchBegins();
void audioStretchEnds();

// The monotonic time (back end clock, microseconds) by which everything keyed so far has
// sounded at the output, ramps and the output latency included; 0 when no audio keys.
// Push-to-talk waits for it before it goes off at the end of a stretch.
int64_t audioPlayedOutAtMicros();

// --- Figures (the benchmark, the tests) ---

struct AudioKeyingStatistics {
  int64_t edges = 0;              // edges placed since the keying opened
  int64_t lateEdges = 0;          // placed later than their time: the stream had passed it
  int64_t lateAtOutput = 0;       // moved again by the output, which had rendered further
  double latestLateMicros = 0;    // how far the latest late edge was moved
  int64_t droppedAtQueue = 0;     // not handed to the output: its queue was full
};
AudioKeyingStatistics audioKeyingStatistics();

// One edge of the stretch now keyed, or of the last one: microseconds after the stretch's
// start, where it was meant to lie and where it lies, and written when.
struct AudioEdge {
  double idealMicros;   // its time: the delay's end on the schedule, or when it was written
  double placedMicros;  // where it lies in the stream (later than ideal when it came late)
  double writtenMicros; // when the program wrote it
  bool down;
};
// The edges of the current (or last) stretch, in order.
std::vector<AudioEdge> audioStretchEdges();
// The path of the last record written, "" when none.
std::string lastAudioRecordPath();

// The record's sample rate.
inline constexpr int audioRecordRate = 48000;

}  // namespace pc
