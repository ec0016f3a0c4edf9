// The transmitter keying line: the modem-control register of COM1 (0x3FC) or COM2 (0x2FC).
// Bit 0 is DTR, bit 1 is RTS; 3 keys down, 0 keys up. Nothing else of the port is touched.
// What stands behind each port is a setting (settings.h): a serial device, whose DTR and
// RTS lines are set with the modem-control ioctls, a trace file, or nothing.
//
// The transmitter is never left keyed: a keyed stretch of the program stands inside a
// KeyedStretch, every catch of the program's outer loop drops the lines, the fatal-signal
// handlers call dropKeyingLinesFromSignal(), and a serial port is opened with HUPCL, so the
// kernel drops the lines when the program is gone however it ended (kill -9 too).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pc {

inline constexpr int com1ModemControl = 0x3FC;
inline constexpr int com2ModemControl = 0x2FC;

// Writes the register; a write to any other address, or to a port with nothing behind it,
// has no effect, as on the old PC. A device that fails (a USB adapter pulled out, a full
// disk under the trace file) throws DeviceError{deviceFault} (control.h) and keys no more:
// its lines are dropped as far as it can, and every later key-down write to it throws
// again, while key-up writes pass quietly. takeKeyingFaultText() says what failed.
void portOut(int address, uint8_t value);

// A keying port that cannot be used; the text names the port, the device and the reason.
struct KeyingPortError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens what the settings put behind COM1 and COM2. A serial device gets its lines dropped
// first of all (the call doubles as the check that it has modem-control lines: a file, a
// pipe or a pseudo-terminal refuses it) and HUPCL set. Throws KeyingPortError on a device
// that cannot be opened or that has no modem-control lines, which would otherwise leave the
// transmitter unkeyed without a word.
void openKeyingPorts(const std::string& com1, const std::string& com2);
// Drops DTR and RTS on both ports and closes them; every end of the program runs it.
void closeKeyingPorts();

// Drops DTR and RTS on every port that is keyed; never throws (a failure is remembered for
// takeKeyingFaultText()). Every way out of a keyed stretch runs it.
void dropKeyingLines() noexcept;

// A keyed stretch: the lines drop whenever it is left, by its end or by an exception (a key
// trap that leaves the mode, a device error, the end of the program). Starting one also
// regains real-time scheduling should the system have taken it back (realtime.h).
//
// Stretches nest (a transmit period holds the opening pulse, the identification and the
// message, each a stretch of its own). The outermost one is the span the transmitter is
// on the air: push-to-talk goes on at its start and off at its end (push_to_talk.h), and
// the audio keying starts its stream and its record there (audio_keying.h). Left by its
// end, push-to-talk waits for the audio keyed so far to have sounded; left by an
// exception, it goes off at once.
class KeyedStretch {
 public:
  KeyedStretch();
  ~KeyedStretch();
  KeyedStretch(const KeyedStretch&) = delete;
  KeyedStretch& operator=(const KeyedStretch&) = delete;
};

// True when nothing stands behind the keying port of COM1 (comNumber 1) or COM2 (any other
// number): keying it sends nothing on the air. keyingPortSetting() is what velkora.conf
// put behind it ("none", "serial:/dev/ttyUSB0", ...), for the operator's eyes.
bool keyingPortKeysNothing(int comNumber);
std::string keyingPortSetting(int comNumber);

// A trace file keeps the changes of the lines in memory while the program keys, so that
// writing it never holds up an edge; this writes them out. Called between transmit
// periods (never inside a letter) and when the ports close; the end of the program by
// exit() and the signal handlers write out what is left too. The memory holds five minutes
// of keying at the fastest speed; should it fill, it is written out at a key-up. A trace
// that cannot be written counts as a failed device: this does not throw, the next
// key-down does (portOut), with takeKeyingFaultText() saying what failed.
void flushKeyingTrace();
// Writes the kept lines out only when they fill half the buffer: called by the Morse sender
// between two repetitions of the message (between letters), so that a transmit period longer
// than the buffer holds (a manual-mode period keyed for many minutes) never has to be written
// out at a key-up inside a letter.
void flushKeyingTraceWhenFilling();

// The longest key-down the program can make (in microseconds); a key-down that lasts
// longer than that plus half a second is ended by the keying watchdog, and reported through
// takeKeyingFaultText(). 0 turns the watchdog off; until the timing sets it, it is 30 s.
// The watchdog is a thread beside the program's one thread of control, running while a
// serial or trace port is open (memory and none key nothing). It reads the time each
// key-down began (an atomic the keying writes at every edge), puts the key up itself with
// the calls a signal handler would make, and takes no lock the keying could hold. Keying
// does not go on afterwards: the port counts as failed, like a pulled-out adapter, and
// every later key-down throws DeviceError{deviceFault} until the ports are opened again;
// a thread that stalled that long with the key down cannot be trusted with the period.
void setLongestKeyDownMicros(int64_t micros);

// One line naming the port, the device and what failed, for the error handler to show
// below its text; "" when no keying device has failed. Taking it clears it.
std::string takeKeyingFaultText();

// Drops DTR and RTS on every open port with async-signal-safe calls only (the fatal-signal
// and crash handlers call it) and writes the key going up to a trace file, timed on the
// program's clock; the ports stay open.
void dropKeyingLinesFromSignal();

}  // namespace pc
