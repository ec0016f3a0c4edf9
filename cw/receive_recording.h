// The recording of every receive period: while a capture device is set, each receive period
// is recorded whole, from its start to its end on the period clock, into
// <rx folder>/YYYYMMDD_HHMMSS.wav (the UTC start of the period), mono 16-bit at
// pc::captureSampleRate. The boundaries are taken from the period rules and the clock, not
// from the moment the program's loop noticed them; the capture runs all the time, so a
// period that began at a boundary a few seconds before the transmit period's last letter
// ended is still recorded from that boundary.
//
// The program's thread only notes the moments (a few microseconds, never a wait); a thread
// of the recording's own takes the samples from the capture ring, cuts each period and
// writes it whole through the whole-file writer, so the transmit period that starts at the
// boundary keys its first edge at once. Nothing is shown on the screens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_capture.h"
#include "platform/settings.h"
#include "platform/whole_file.h"

struct RecordingSettings {
  std::string folder = "rx";  // made when missing, in the station folder
  uint64_t fileLimitBytes = 64ull << 20;  // a period's file is cut at this size
  uint64_t totalBytes = 2000ull << 20;    // the oldest recordings go past this total
};
RecordingSettings recordingSettingsFrom(const pc::PlatformSettings& settings);

// Opens the device the capture setting names and starts recording: "" or the one line to
// show at start (the program goes on without recordings). "none" opens nothing.
std::string openReceiveRecording(const pc::PlatformSettings& settings);
// The same with a device already made (the tests' scripted capture).
std::string openReceiveRecording(std::unique_ptr<pc::CaptureDevice> device,
                                 const RecordingSettings& settings);
// Ends an open period where the data ends, writes what is still due, stops the device and
// the thread. Returns the lines worth telling the operator after the run (a device that
// failed during it, recordings that could not be written); empty when all went well.
std::vector<std::string> closeReceiveRecording();
bool receiveRecordingOpen();
// Blocks until the recording's thread has taken every sample delivered so far, handled every
// moment noted and let go of the history it no longer keeps (tests that drive a device
// block by block, as a real one delivers).
void waitForReceiveRecording();

// Where a receive period starts on the period clock.
enum class RecordFrom {
  lastBoundary,  // the boundary at or just before now (a transmit period ended by the clock)
  thisSecond,    // the start of the clock's current second (the sked time, noticed in it)
  now,           // the moment itself (F8, manual periods)
};
// Where it ends.
enum class RecordTo {
  lastBoundary,  // the boundary the loop saw (a transmit period starts by the clock)
  now,           // F8, Esc, Ctrl+R, the stop time
};
void receivePeriodStarts(RecordFrom from);
void receivePeriodEnds(RecordTo to);
// At every pass of the contact mode's loops: the scripted device delivers what is due, a
// device that has failed stops the recording.
void serveReceiveRecording();

// Held by the transmit mode: a period still open when the mode is left (Esc, Ctrl+R, the
// stop time) is recorded to that moment.
struct ReceiveRecordingScope {
  ReceiveRecordingScope() = default;
  ReceiveRecordingScope(const ReceiveRecordingScope&) = delete;
  ReceiveRecordingScope& operator=(const ReceiveRecordingScope&) = delete;
  ~ReceiveRecordingScope();
};

// The file name of a period that starts at `utcMicros`: "YYYYMMDD_HHMMSS.wav".
std::string recordingFileName(int64_t utcMicros);
// Whether a name is one of the recordings' own (only those are ever removed).
bool isRecordingFileName(std::string_view name);
// Removes the oldest recordings of the folder while they hold more than `totalBytes`; the
// newest always stays. Returns the names removed.
std::vector<std::string> removeOldestRecordings(const std::string& folder, uint64_t totalBytes);

// The write of a finished recording, replaceable by the tests (a full disk).
using RecordingWriter =
    std::function<pc::WholeFileResult(const std::string& path, std::string_view bytes)>;
void setRecordingWriter(RecordingWriter writer);  // an empty one restores the default
