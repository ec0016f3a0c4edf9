#include "platform/keying.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/escaped_text.h"
#include "platform/audio_keying.h"
#include "platform/keying_trace.h"
#include "platform/push_to_talk.h"
#include "platform/realtime.h"
#include "platform/signal_safe.h"
#include "platform/signals.h"
#include "platform/watchdog_thread.h"

namespace pc {

namespace {

// What stands behind one serial port's modem-control register. The signal handler reads
// kind, fd, failed and lines; the texts are for messages only.
struct KeyingPort {
  enum Kind { none, serial, trace, memory, audio } kind = none;
  int fd = -1;           // serial device or trace file
  uint8_t lines = 0;     // DTR (bit 0) and RTS (bit 1) as last written
  int comNumber = 0;
  bool failed = false;   // the device failed: it keys no more
  bool setsBothAtOnce = false;  // serial: the driver takes TIOCMSET, one call per edge
  int otherModemBits = 0;       // serial: the modem bits but DTR and RTS, read at opening
  std::string device;    // the setting, e.g. "serial:/dev/ttyUSB0"
  std::string failure;   // what failed, once it has
};

std::array<KeyingPort, 2> ports;
// The slot of COM1 (comNumber 1) or COM2 (any other number) in the per-port tables.
size_t slotOf(int comNumber) { return comNumber == 1 ? 0 : 1; }

// A trace port's changes of the lines, kept in memory while the program keys and written
// out between periods (flushKeyingTrace), so that no file write ever holds up an edge.
// The buffer is allocated when the port opens and never grows: the signal handlers and the
// watchdog read it without allocating or locking. It holds five minutes of the densest
// keying there is (an edge every unit at 9999 letters per minute, a unit of 0.6 ms: 500000
// edges), more than the longest transmit period; should it fill all the same, it is written
// out at the next key-up, between two elements, and only a key-down that finds it full to
// the last slot writes it out at once.
struct TraceEvent {
  int64_t atMicros;  // the program's clock
  uint8_t lines;
};
constexpr size_t traceCapacity = size_t(1) << 19;
constexpr size_t traceWriteOutAtKeyUp = traceCapacity - traceCapacity / 8;

struct TraceBuffer {
  std::unique_ptr<TraceEvent[]> events;
  std::atomic<size_t> recorded{0};  // events[0, recorded) are complete
  std::atomic<size_t> written{0};   // events[0, written) are in the file
  // Whoever writes the file holds this: the program's flush, a signal handler, the
  // watchdog. It is only ever tried, never waited for, by the handler and the watchdog.
  std::atomic<bool> writerBusy{false};
};
std::array<TraceBuffer, 2> traceBuffers;

// What the watchdog thread shares with the keying, per port: atomics only.
struct KeyDownWatch {
  std::atomic<int64_t> downSinceMicros{0};  // CLOCK_MONOTONIC of the key going down; 0 up
  std::atomic<bool> tripped{false};         // the watchdog put the key up
  std::atomic<bool> reportTaken{false};     // the keying has turned the trip into a fault
  char report[256] = {};                    // written by the watchdog before tripped is set
};
std::array<KeyDownWatch, 2> watches;
int64_t defaultLongestKeyDownMicros = 30'000'000;  // before the timing is known
std::atomic<int64_t> longestKeyDownMicros{defaultLongestKeyDownMicros};
// A key-down is ended when it lasts this much longer than the longest the program keys: a
// stalled thread is caught, while a late wake-up of the keying itself never is.
constexpr int64_t watchdogMarginMicros = 500'000;
// How often the watchdog looks: a key-down too long is ended at most this much past its
// limit and margin, and the thread wakes up seldom enough to cost nothing while the program
// waits (five wake-ups a second).
constexpr auto watchdogTick = std::chrono::milliseconds(200);

std::vector<KeyingEvent> memoryTrace;
std::string pendingFault;
int memoryWritesBeforeFault = -1;  // failMemoryKeying(): < 0 when the memory device is sound

int realModemLineCall(int fd, unsigned long request, int* lines) { return ioctl(fd, request, lines); }
ModemLineCall modemLineCall = realModemLineCall;

TraceWriteCall traceWrite = signal_safe::plainWrite;

constexpr int bothLines = TIOCM_DTR | TIOCM_RTS;

int modemBitsOf(uint8_t value) { return (value & 1 ? TIOCM_DTR : 0) | (value & 2 ? TIOCM_RTS : 0); }

// errno of the first call that failed, 0 when the lines are as asked. Where the driver
// takes TIOCMSET both lines change in one call, so DTR and RTS never stand apart; the
// other bits go back as they were read at opening.
int setSerialLines(const KeyingPort& p, uint8_t value) {
  if (p.setsBothAtOnce) {
    int bits = p.otherModemBits | modemBitsOf(value);
    return modemLineCall(p.fd, TIOCMSET, &bits) != 0 ? errno : 0;
  }
  int raise = 0, drop = 0;
  (value & 1 ? raise : drop) |= TIOCM_DTR;
  (value & 2 ? raise : drop) |= TIOCM_RTS;
  if (raise && modemLineCall(p.fd, TIOCMBIS, &raise) != 0) return errno;
  if (drop && modemLineCall(p.fd, TIOCMBIC, &drop) != 0) return errno;
  return 0;
}

// "<microseconds on the program's clock> COM<n> DTR=<0|1> RTS=<0|1>\n"; its length.
size_t traceLine(char (&line)[64], int64_t micros, int comNumber, uint8_t lines) {
  char* at = signal_safe::putNumber(line, micros);
  at = signal_safe::putText(at, " COM");
  at = signal_safe::putNumber(at, comNumber);
  at = signal_safe::putText(at, lines & 1 ? " DTR=1" : " DTR=0");
  at = signal_safe::putText(at, lines & 2 ? " RTS=1\n" : " RTS=0\n");
  return size_t(at - line);
}

bool tryToBecomeWriter(TraceBuffer& b) {
  bool expected = false;
  return b.writerBusy.compare_exchange_strong(expected, true, std::memory_order_acquire);
}

// Writes the recorded events not yet in the file, as trace lines, in chunks from a buffer
// on the stack; async-signal-safe. The caller is the writer. errno of a failed write, or 0.
int writeRecordedEvents(int fd, TraceBuffer& b, int comNumber, TraceWriteCall write) {
  if (!b.events) return 0;
  char chunk[4096];
  size_t used = 0;
  const size_t end = b.recorded.load(std::memory_order_acquire);
  for (size_t i = b.written.load(std::memory_order_relaxed); i < end; ++i) {
    char line[64];
    size_t n = traceLine(line, b.events[i].atMicros, comNumber, b.events[i].lines);
    if (used + n > sizeof chunk) {
      if (int err = signal_safe::writeAll(fd, chunk, used, write)) return err;
      b.written.store(i, std::memory_order_relaxed);
      used = 0;
    }
    std::memcpy(chunk + used, line, n);
    used += n;
  }
  if (int err = signal_safe::writeAll(fd, chunk, used, write)) return err;
  b.written.store(end, std::memory_order_relaxed);
  return 0;
}

// The device failed: it keys no more, and the frame can tell the operator what failed.
[[noreturn]] void deviceFailed(KeyingPort& p, int err) {
  p.failure = "the keying port COM" + std::to_string(p.comNumber) + " (" +
              escapedForTerminal(p.device) + ") failed: " + std::strerror(err) + "; keying stopped";
  if (p.kind == KeyingPort::serial) {
    int both = bothLines;
    modemLineCall(p.fd, TIOCMBIC, &both);  // as far as the device still listens
  }
  p.failed = true;
  p.lines = 0;
  pendingFault = p.failure;
  throw DeviceError{deviceFault};
}

KeyingPort& portOf(int comNumber) { return ports[slotOf(comNumber)]; }

// The watchdog put this port's key up: from now on it counts as a failed device, with the
// watchdog's report as what failed. Keying does not go on: a thread that stalled with the
// key down for that long cannot be trusted to key the rest of the period.
void takeWatchdogTrip(KeyingPort& p) {
  KeyDownWatch& w = watches[slotOf(p.comNumber)];
  if (p.failed || !w.tripped.load() || w.reportTaken.exchange(true)) return;
  if (p.kind == KeyingPort::serial) {
    // This thread may have put the lines down again just after the watchdog put them up.
    int both = bothLines;
    modemLineCall(p.fd, TIOCMBIC, &both);
  }
  // The stream is silent since the trip; the stretch's edges end with the key going up.
  if (p.kind == KeyingPort::audio) audioKeyingWrite(false);
  p.failure = w.report;
  p.failed = true;
  p.lines = 0;
  pendingFault = p.failure;
}

// Writes out a trace port's recorded events (the program's thread). A signal handler or the
// watchdog may hold the file a moment: this waits for them, they never wait for it.
int writeOutTrace(KeyingPort& p) {
  TraceBuffer& b = traceBuffers[slotOf(p.comNumber)];
  while (!tryToBecomeWriter(b)) sched_yield();
  int err = writeRecordedEvents(p.fd, b, p.comNumber, traceWrite);
  if (err == 0 && b.written.load() == b.recorded.load()) {
    b.written.store(0);
    b.recorded.store(0, std::memory_order_release);
  }
  b.writerBusy.store(false, std::memory_order_release);
  return err;
}

// A change of a trace port's lines goes into its buffer; the file is written only when the
// buffer is near full and the key has just gone up (or, full to the last slot, at once).
int recordTraceEvent(KeyingPort& p, uint8_t value) {
  TraceBuffer& b = traceBuffers[slotOf(p.comNumber)];
  if (b.recorded.load(std::memory_order_relaxed) >= traceCapacity)
    if (int err = writeOutTrace(p)) return err;
  size_t at = b.recorded.load(std::memory_order_relaxed);
  b.events[at] = {clockMicros(), value};
  b.recorded.store(at + 1, std::memory_order_release);
  if (value == 0 && at + 1 >= traceWriteOutAtKeyUp) return writeOutTrace(p);
  return 0;
}

// Set for the opening key-up, which a trace records whatever the lines were.
bool forceTraceEvent = false;

void writeLines(KeyingPort& p, uint8_t value) {
  value &= 3;
  // Once an end signal has come the program is leaving: its handler has dropped the lines,
  // and nothing keys them again on the way to the abort routine.
  if (endSignal() != 0) value = 0;
  takeWatchdogTrip(p);
  if (p.failed) {
    if (value == 0) return;
    pendingFault = p.failure;
    throw DeviceError{deviceFault};
  }
  KeyDownWatch& watch = watches[slotOf(p.comNumber)];
  if (value != 0 && p.lines == 0) watch.downSinceMicros.store(signal_safe::monotonicNowMicros());
  int err = 0;
  switch (p.kind) {
    case KeyingPort::none:
      break;
    case KeyingPort::serial:
      // The lines of a sound serial port are as last written: a write that changes nothing
      // (the key-up after every gap) costs no call.
      if (value != p.lines) err = setSerialLines(p, value);
      break;
    case KeyingPort::trace: {
      // One line per change. The lines count as written before the event is recorded: a
      // fatal signal that comes in between finds the key down and writes it going up.
      if (value == p.lines && !forceTraceEvent) break;
      p.lines = value;
      err = recordTraceEvent(p, value);
      break;
    }
    case KeyingPort::audio:
      audioKeyingWrite(value != 0);  // an edge of the tone; never fails
      break;
    case KeyingPort::memory:
      if (memoryWritesBeforeFault == 0) {
        memoryWritesBeforeFault = -1;
        err = EIO;  // what a USB serial adapter's ioctl gives once it is pulled out
        break;
      }
      if (memoryWritesBeforeFault > 0) --memoryWritesBeforeFault;
      memoryTrace.push_back({clockMicros(), p.comNumber, value, backend().monotonicMicros()});
      break;
  }
  if (value == 0) watch.downSinceMicros.store(0);
  if (err != 0) {
    watch.downSinceMicros.store(0);
    deviceFailed(p, err);
  }
  p.lines = value;
  // A signal that came between the check above and the write found the key still up; the
  // watchdog may have put the key up just before this write put it down again.
  if (value != 0 && (endSignal() != 0 || watch.tripped.load())) writeLines(p, 0);
}

[[noreturn]] void refusePort(int comNumber, const std::string& what, const std::string& reason) {
  // The device name comes from velkora.conf: shown escaped, never sent to the terminal raw.
  throw KeyingPortError("cannot use the keying port COM" + std::to_string(comNumber) + " (" +
                        escapedForTerminal(what) + "): " + reason);
}

// Linux raises DTR and RTS when a serial port is opened: they are dropped at once, before
// anything else, and that call is the check that the device has modem-control lines at all.
// HUPCL makes the kernel drop them when the last holder closes the port, also when the
// program is killed.
int openSerial(int comNumber, const std::string& what) {
  // O_NOCTTY: the keying port must never become the program's controlling terminal.
  int fd = ::open(what.c_str() + 7, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) refusePort(comNumber, what, std::strerror(errno));
  int both = bothLines;
  if (modemLineCall(fd, TIOCMBIC, &both) != 0) {
    int err = errno;
    ::close(fd);
    refusePort(comNumber, what,
               std::string("not a serial port with DTR and RTS lines (") + std::strerror(err) + ")");
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0 || (t.c_cflag |= HUPCL, tcsetattr(fd, TCSANOW, &t)) != 0) {
    int err = errno;
    ::close(fd);
    refusePort(comNumber, what, std::string("cannot set HUPCL (") + std::strerror(err) + ")");
  }
  return fd;
}

// Reads the other modem bits once and tries TIOCMSET with the lines down, as they are: a
// driver that takes it is keyed with one call per edge, one that refuses it (or cannot
// tell its bits) with TIOCMBIS and TIOCMBIC. A device that fails here is refused.
void chooseSerialCalls(KeyingPort& p) {
  int bits = 0;
  if (modemLineCall(p.fd, TIOCMGET, &bits) == 0) {
    p.otherModemBits = bits & ~bothLines;
    int down = p.otherModemBits;
    if (modemLineCall(p.fd, TIOCMSET, &down) == 0) {
      p.setsBothAtOnce = true;
      return;
    }
  }
  if (errno == EIO || errno == ENODEV || errno == ENXIO) {
    int err = errno;
    ::close(p.fd);
    refusePort(p.comNumber, p.device, std::strerror(err));
  }
  p.otherModemBits = 0;
}

void openPort(KeyingPort& p, int comNumber, const std::string& what) {
  p = {};
  p.comNumber = comNumber;
  p.device = what;
  if (what == "none" || what.empty()) return;
  if (what == "memory") {
    p.kind = KeyingPort::memory;
  } else if (what == "audio") {
    // One tone for one port: the other port keying it too would key the same stream.
    if (comNumber != 1 && ports[0].kind == KeyingPort::audio)
      refusePort(comNumber, what, "COM1 keys the audio already");
    p.kind = KeyingPort::audio;
    openAudioKeying();  // a missing sound device is no refusal: the screen says so
    return;
  } else if (what.rfind("serial:", 0) == 0) {
    p.fd = openSerial(comNumber, what);
    p.kind = KeyingPort::serial;
    chooseSerialCalls(p);
    return;  // its lines are down already
  } else if (what.rfind("trace:", 0) == 0) {
    p.fd = ::open(what.c_str() + 6, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
    if (p.fd < 0) refusePort(comNumber, what, std::strerror(errno));
    p.kind = KeyingPort::trace;
    TraceBuffer& b = traceBuffers[slotOf(comNumber)];
    if (!b.events) b.events.reset(new TraceEvent[traceCapacity]);
    b.recorded.store(0);
    b.written.store(0);
  } else {
    return;
  }
  // Start with the key up whatever the device's lines were; the trace records it at once,
  // which is also the check that the file can be written.
  try {
    forceTraceEvent = true;
    writeLines(p, 0);
    forceTraceEvent = false;
    if (p.kind == KeyingPort::trace)
      if (int err = writeOutTrace(p)) deviceFailed(p, err);
  } catch (const DeviceError&) {
    forceTraceEvent = false;
    std::string reason = p.failure;
    ::close(p.fd);
    p = {};
    refusePort(comNumber, what, reason.substr(reason.find("failed: ") + 8));
  }
}

void closePort(KeyingPort& p) {
  if (p.kind == KeyingPort::serial && !p.failed) {
    setSerialLines(p, 0);  // HUPCL drops them too as the port closes
  } else if (p.lines != 0) {
    try {
      writeLines(p, 0);
    } catch (const DeviceError&) {
    }
  }
  if (p.kind == KeyingPort::trace && !p.failed) writeOutTrace(p);
  if (p.kind == KeyingPort::audio) closeAudioKeying();
  if (p.fd >= 0) ::close(p.fd);
  if (p.comNumber != 0) watches[slotOf(p.comNumber)].downSinceMicros.store(0);
  p = {};
}

// The watchdog: a thread beside the program's one thread of control, running while a port
// that keys something (a serial device, a trace) is open. It reads only the atomics of
// the watches; when a key-down has lasted longer than the longest the program keys plus a
// margin, it puts the key up itself with the calls a signal handler would make, on the
// port's descriptor, and leaves its report. It takes no lock the keying could hold.
WatchdogThread keyDownWatchdog;

void putKeyUpFromWatchdog(KeyingPort& p, KeyDownWatch& w, int64_t downMicros, int64_t limitMicros) {
  std::snprintf(w.report, sizeof w.report,
                "the keying port COM%d (%s) stayed keyed down for %.1f s, longer than the "
                "longest element (%.1f s): the watchdog put the key up; keying stopped",
                p.comNumber, p.device.c_str(), double(downMicros) / 1e6, double(limitMicros) / 1e6);
  w.tripped.store(true);
  if (p.kind == KeyingPort::serial) {
    int both = bothLines;
    modemLineCall(p.fd, TIOCMBIC, &both);
  }
  if (p.kind == KeyingPort::audio) silenceAudioKeyingFromSignal();
  w.downSinceMicros.store(0);
}

// A trace's key-up from the watchdog: the events recorded so far and the line of the key
// going up, once the file is free (the program's own flush may hold it a moment).
bool traceKeyUpFromWatchdog(KeyingPort& p) {
  TraceBuffer& b = traceBuffers[slotOf(p.comNumber)];
  if (!tryToBecomeWriter(b)) return false;
  writeRecordedEvents(p.fd, b, p.comNumber, signal_safe::plainWrite);
  char line[64];
  const int64_t now = signal_safe::programClockMicros();
  signal_safe::writeAll(p.fd, line, traceLine(line, now, p.comNumber, 0));
  b.writerBusy.store(false, std::memory_order_release);
  return true;
}

// One look of the watchdog at both ports. A trace whose file was busy when the key went
// up owes its key-up line; it is written at a later look.
void watchKeyDowns(std::array<bool, 2>& traceKeyUpOwed) {
    for (int i = 0; i < 2; ++i) {
      KeyingPort& p = ports[i];
      KeyDownWatch& w = watches[i];
      if (traceKeyUpOwed[i]) traceKeyUpOwed[i] = !traceKeyUpFromWatchdog(p);
      int64_t since = w.downSinceMicros.load();
      int64_t limit = longestKeyDownMicros.load();
      if (since == 0 || limit <= 0 || w.tripped.load()) continue;
      int64_t down = signal_safe::monotonicNowMicros() - since;
      if (down <= limit + watchdogMarginMicros) continue;
      putKeyUpFromWatchdog(p, w, down, limit);
      if (p.kind == KeyingPort::trace) traceKeyUpOwed[i] = !traceKeyUpFromWatchdog(p);
    }
}

void startWatchdog() {
  keyDownWatchdog.start(watchdogTick, [owed = std::array<bool, 2>{false, false}]() mutable {
    watchKeyDowns(owed);
  });
}

void stopWatchdog() { keyDownWatchdog.stop(); }

bool keysSomething(const KeyingPort& p) {
  return p.kind == KeyingPort::serial || p.kind == KeyingPort::trace || p.kind == KeyingPort::audio;
}

// The trace of a program that ends by exit() without closing the ports is written out too.
void writeOutTracesAtExit() {
  stopWatchdog();
  for (KeyingPort& p : ports)
    if (p.kind == KeyingPort::trace && !p.failed) {
      if (p.lines != 0) {
        try {
          writeLines(p, 0);
        } catch (const DeviceError&) {
        }
      }
      writeOutTrace(p);
    }
}

}  // namespace

void portOut(int address, uint8_t value) {
  if (address == com1ModemControl) writeLines(ports[0], value);
  if (address == com2ModemControl) writeLines(ports[1], value);
  notePushToTalkKeyingActivity();  // after the edge, which it must not hold up
}

void openKeyingPorts(const std::string& com1, const std::string& com2) {
  closeKeyingPorts();
  pendingFault.clear();
  memoryWritesBeforeFault = -1;
  clockMicros();  // the signal handlers time the trace by the shift this leaves
  for (KeyDownWatch& w : watches) {
    w.downSinceMicros.store(0);
    w.tripped.store(false);
    w.reportTaken.store(false);
  }
  static bool exitHookSet = false;
  if (!exitHookSet) exitHookSet = std::atexit(writeOutTracesAtExit) == 0;
  openPort(ports[0], 1, com1);
  openPort(ports[1], 2, com2);
  if (keysSomething(ports[0]) || keysSomething(ports[1])) startWatchdog();
}

void closeKeyingPorts() {
  stopWatchdog();
  for (KeyingPort& p : ports) closePort(p);
  closePushToTalk();
}

namespace {
void dropLinesOfPorts() noexcept {
  for (KeyingPort& p : ports) {
    if (p.kind == KeyingPort::none || p.failed || p.lines == 0) continue;
    try {
      writeLines(p, 0);
    } catch (const DeviceError&) {
    }
  }
}
}  // namespace

// Push-to-talk goes off too: every catch of the outer loop, and the error handler, which
// waits for the operator with the transmitter off.
void dropKeyingLines() noexcept {
  dropLinesOfPorts();
  dropPushToTalk();
}

namespace {
int keyedStretchDepth = 0;
}  // namespace

KeyedStretch::KeyedStretch() {
  keepRealtimeScheduling();
  if (keyedStretchDepth++ == 0) {
    audioStretchBegins();
    pushToTalkStretchBegins();
  }
}

KeyedStretch::~KeyedStretch() {
  dropLinesOfPorts();  // push-to-talk stays on to the end of the outermost stretch
  if (--keyedStretchDepth != 0) return;
  const bool unwinding = std::uncaught_exceptions() > 0;
  pushToTalkStretchEnds(unwinding);
  audioStretchEnds();
}

std::string takeKeyingFaultText() {
  for (KeyingPort& p : ports) takeWatchdogTrip(p);
  std::string text;
  text.swap(pendingFault);
  if (text.empty()) text = takePushToTalkFaultText();
  return text;
}

void dropKeyingLinesFromSignal() {
  int savedErrno = errno;
  for (KeyingPort& p : ports) {
    if (p.kind == KeyingPort::audio) silenceAudioKeyingFromSignal();
    if (p.fd < 0 || p.failed) continue;
    if (p.kind == KeyingPort::serial) {
      int both = bothLines;
      ioctl(p.fd, TIOCMBIC, &both);
      p.lines = 0;
    } else if (p.kind == KeyingPort::trace) {
      // The lines recorded so far go out first, then the key going up. When the program's
      // own flush holds the file (the handler came in the middle of it) the key is up
      // already, as a flush runs between periods, and the flush writes the rest.
      TraceBuffer& b = traceBuffers[slotOf(p.comNumber)];
      bool writer = tryToBecomeWriter(b);
      if (writer) writeRecordedEvents(p.fd, b, p.comNumber, signal_safe::plainWrite);
      if (p.lines != 0) {
        char line[64];
        const int64_t now = signal_safe::programClockMicros();
        signal_safe::writeAll(p.fd, line, traceLine(line, now, p.comNumber, 0));
        p.lines = 0;
      }
      if (writer) b.writerBusy.store(false, std::memory_order_release);
    }
    watches[slotOf(p.comNumber)].downSinceMicros.store(0);
  }
  dropPushToTalkFromSignal();
  errno = savedErrno;
}

bool keyingPortKeysNothing(int comNumber) { return portOf(comNumber).kind == KeyingPort::none; }

std::string keyingPortSetting(int comNumber) {
  const KeyingPort& p = portOf(comNumber);
  return p.device.empty() ? std::string("none") : escapedForTerminal(p.device);
}

void flushKeyingTrace() {
  for (KeyingPort& p : ports) {
    if (p.kind != KeyingPort::trace || p.failed) continue;
    // A trace that can no longer be written is a failed device: the next key-down says so.
    if (int err = writeOutTrace(p)) {
      try {
        deviceFailed(p, err);
      } catch (const DeviceError&) {
      }
    }
  }
}

void flushKeyingTraceWhenFilling() {
  for (size_t i = 0; i < ports.size(); ++i) {
    const TraceBuffer& b = traceBuffers[i];
    if (ports[i].kind != KeyingPort::trace || !b.events) continue;
    if (b.recorded.load() - b.written.load() >= traceCapacity / 2) {
      flushKeyingTrace();
      return;
    }
  }
}

void setLongestKeyDownMicros(int64_t micros) {
  longestKeyDownMicros.store(std::max<int64_t>(micros, 0));
  setPushToTalkLongestKeyDownMicros(micros);
}

std::vector<KeyingEvent>& keyingTrace() { return memoryTrace; }

void failMemoryKeying(int afterWrites) { memoryWritesBeforeFault = afterWrites < 0 ? -1 : afterWrites; }

void useModemLineCall(ModemLineCall call) { modemLineCall = call ? call : realModemLineCall; }

void useTraceWriteCall(TraceWriteCall call) { traceWrite = call ? call : signal_safe::plainWrite; }

}  // namespace pc
