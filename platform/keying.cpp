#include "platform/keying.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/escaped_text.h"
#include "platform/keying_trace.h"
#include "platform/realtime.h"
#include "platform/signals.h"

namespace pc {

namespace {

// What stands behind one serial port's modem-control register. The signal handler reads
// kind, fd, failed and lines; the texts are for messages only.
struct KeyingPort {
  enum Kind { none, serial, trace, memory } kind = none;
  int fd = -1;           // serial device or trace file
  uint8_t lines = 0;     // DTR (bit 0) and RTS (bit 1) as last written
  int comNumber = 0;
  bool failed = false;   // the device failed: it keys no more
  std::string device;    // the setting, e.g. "serial:/dev/ttyUSB0"
  std::string failure;   // what failed, once it has
};

std::array<KeyingPort, 2> ports;
std::vector<KeyingEvent> memoryTrace;
std::string pendingFault;
int memoryWritesBeforeFault = -1;  // failMemoryKeying(): < 0 when the memory device is sound

int realModemLineCall(int fd, unsigned long request, int* lines) { return ioctl(fd, request, lines); }
ModemLineCall modemLineCall = realModemLineCall;

long realTraceWrite(int fd, const char* bytes, unsigned long length) { return ::write(fd, bytes, length); }
TraceWriteCall traceWrite = realTraceWrite;

constexpr int bothLines = TIOCM_DTR | TIOCM_RTS;

// errno of the first call that failed, 0 when the lines are as asked.
int setSerialLines(const KeyingPort& p, uint8_t value) {
  int raise = 0, drop = 0;
  (value & 1 ? raise : drop) |= TIOCM_DTR;
  (value & 2 ? raise : drop) |= TIOCM_RTS;
  if (raise && modemLineCall(p.fd, TIOCMBIS, &raise) != 0) return errno;
  if (drop && modemLineCall(p.fd, TIOCMBIC, &drop) != 0) return errno;
  return 0;
}

// Writes all bytes with write(2) (also from a signal handler); errno of a failure, or 0.
int writeAll(int fd, const char* bytes, size_t length, TraceWriteCall write = realTraceWrite) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes += n;
    length -= size_t(n);
  }
  return 0;
}

// Appends the decimal digits of v; async-signal-safe, as is the whole line below.
char* putNumber(char* at, int64_t v) {
  if (v < 0) {
    *at++ = '-';
    v = -v;
  }
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

char* putText(char* at, const char* text) {
  while (*text) *at++ = *text++;
  return at;
}

// "<microseconds on the program's clock> COM<n> DTR=<0|1> RTS=<0|1>\n"; its length.
size_t traceLine(char (&line)[64], int64_t micros, int comNumber, uint8_t lines) {
  char* at = putNumber(line, micros);
  at = putText(at, " COM");
  at = putNumber(at, comNumber);
  at = putText(at, lines & 1 ? " DTR=1" : " DTR=0");
  at = putText(at, lines & 2 ? " RTS=1\n" : " RTS=0\n");
  return size_t(at - line);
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

void writeLines(KeyingPort& p, uint8_t value) {
  value &= 3;
  // Once an end signal has come the program is leaving: its handler has dropped the lines,
  // and nothing keys them again on the way to the abort routine.
  if (endSignal() != 0) value = 0;
  if (p.failed) {
    if (value == 0) return;
    pendingFault = p.failure;
    throw DeviceError{deviceFault};
  }
  int err = 0;
  switch (p.kind) {
    case KeyingPort::none:
      break;
    case KeyingPort::serial:
      err = setSerialLines(p, value);
      break;
    case KeyingPort::trace: {
      // The lines count as written before the line is: a fatal signal that comes as the
      // write returns finds the key down and writes it going up.
      p.lines = value;
      char line[64];
      err = writeAll(p.fd, line, traceLine(line, clockMicros(), p.comNumber, value), traceWrite);
      break;
    }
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
  if (err != 0) deviceFailed(p, err);
  p.lines = value;
  // A signal that came between the check above and the write found the key still up.
  if (value != 0 && endSignal() != 0) writeLines(p, 0);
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

void openPort(KeyingPort& p, int comNumber, const std::string& what) {
  p = {};
  p.comNumber = comNumber;
  p.device = what;
  if (what == "none" || what.empty()) return;
  if (what == "memory") {
    p.kind = KeyingPort::memory;
  } else if (what.rfind("serial:", 0) == 0) {
    p.fd = openSerial(comNumber, what);
    p.kind = KeyingPort::serial;
    return;  // its lines are down already
  } else if (what.rfind("trace:", 0) == 0) {
    p.fd = ::open(what.c_str() + 6, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
    if (p.fd < 0) refusePort(comNumber, what, std::strerror(errno));
    p.kind = KeyingPort::trace;
  } else {
    return;
  }
  // Start with the key up whatever the device's lines were; the trace records it.
  try {
    writeLines(p, 0);
  } catch (const DeviceError&) {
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
  if (p.fd >= 0) ::close(p.fd);
  p = {};
}

}  // namespace

void portOut(int address, uint8_t value) {
  if (address == com1ModemControl) writeLines(ports[0], value);
  if (address == com2ModemControl) writeLines(ports[1], value);
}

void openKeyingPorts(const std::string& com1, const std::string& com2) {
  closeKeyingPorts();
  pendingFault.clear();
  memoryWritesBeforeFault = -1;
  clockMicros();  // the signal handlers time the trace by the shift this leaves
  openPort(ports[0], 1, com1);
  openPort(ports[1], 2, com2);
}

void closeKeyingPorts() {
  for (KeyingPort& p : ports) closePort(p);
}

void dropKeyingLines() noexcept {
  for (KeyingPort& p : ports) {
    if (p.kind == KeyingPort::none || p.failed || p.lines == 0) continue;
    try {
      writeLines(p, 0);
    } catch (const DeviceError&) {
    }
  }
}

KeyedStretch::KeyedStretch() { keepRealtimeScheduling(); }

std::string takeKeyingFaultText() {
  std::string text;
  text.swap(pendingFault);
  return text;
}

void dropKeyingLinesFromSignal() {
  int savedErrno = errno;
  for (KeyingPort& p : ports) {
    if (p.fd < 0 || p.failed) continue;
    if (p.kind == KeyingPort::serial) {
      int both = bothLines;
      ioctl(p.fd, TIOCMBIC, &both);
      p.lines = 0;
    } else if (p.kind == KeyingPort::trace && p.lines != 0) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      int64_t micros = int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000 + clockShiftMicros();
      char line[64];
      writeAll(p.fd, line, traceLine(line, micros, p.comNumber, 0));
      p.lines = 0;
    }
  }
  errno = savedErrno;
}

KeyingPort& portOf(int comNumber) { return ports[comNumber == 1 ? 0 : 1]; }

bool keyingPortKeysNothing(int comNumber) { return portOf(comNumber).kind == KeyingPort::none; }

std::string keyingPortSetting(int comNumber) {
  const KeyingPort& p = portOf(comNumber);
  return p.device.empty() ? std::string("none") : escapedForTerminal(p.device);
}

void flushKeyingTrace() {}

void setLongestKeyDownMicros(int64_t) {}

std::vector<KeyingEvent>& keyingTrace() { return memoryTrace; }

void failMemoryKeying(int afterWrites) { memoryWritesBeforeFault = afterWrites < 0 ? -1 : afterWrites; }

void useModemLineCall(ModemLineCall call) { modemLineCall = call ? call : realModemLineCall; }

void useTraceWriteCall(TraceWriteCall call) { traceWrite = call ? call : realTraceWrite; }

}  // namespace pc
