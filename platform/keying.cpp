#include "platform/keying.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/keying_trace.h"

namespace pc {

namespace {

// What stands behind one serial port's modem-control register.
struct KeyingPort {
  enum Kind { none, serial, trace, memory } kind = none;
  int fd = -1;           // serial device
  std::FILE* file = nullptr;  // trace file
  uint8_t lines = 0;     // DTR (bit 0) and RTS (bit 1) as last written
  int comNumber = 0;
};

std::array<KeyingPort, 2> ports;
std::vector<KeyingEvent> memoryTrace;

void setSerialLines(const KeyingPort& p, uint8_t value) {
  int raise = 0, drop = 0;
  (value & 1 ? raise : drop) |= TIOCM_DTR;
  (value & 2 ? raise : drop) |= TIOCM_RTS;
  if (raise) ioctl(p.fd, TIOCMBIS, &raise);
  if (drop) ioctl(p.fd, TIOCMBIC, &drop);
}

void writeLines(KeyingPort& p, uint8_t value) {
  value &= 3;
  switch (p.kind) {
    case KeyingPort::none:
      break;
    case KeyingPort::serial:
      setSerialLines(p, value);
      break;
    case KeyingPort::trace:
      std::fprintf(p.file, "%lld COM%d DTR=%d RTS=%d\n", (long long)backend().nowMicros(),
                   p.comNumber, value & 1, (value >> 1) & 1);
      break;
    case KeyingPort::memory:
      memoryTrace.push_back({backend().nowMicros(), p.comNumber, value});
      break;
  }
  p.lines = value;
}

[[noreturn]] void refusePort(int comNumber, const std::string& what, const char* reason) {
  throw KeyingPortError("cannot use the keying port COM" + std::to_string(comNumber) + " (" +
                        what + "): " + reason);
}

// A device without modem-control lines (a file, a pipe, a terminal that is not a serial
// line) refuses the query the keying relies on.
bool hasModemLines(int fd) {
  int lines = 0;
  return ioctl(fd, TIOCMGET, &lines) == 0;
}

void openPort(KeyingPort& p, int comNumber, const std::string& what) {
  p = {};
  p.comNumber = comNumber;
  if (what == "none" || what.empty()) return;
  if (what == "memory") {
    p.kind = KeyingPort::memory;
    return;
  }
  if (what.rfind("serial:", 0) == 0) {
    // O_NOCTTY: the keying port must never become the program's controlling terminal.
    p.fd = ::open(what.c_str() + 7, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (p.fd < 0) refusePort(comNumber, what, std::strerror(errno));
    if (!hasModemLines(p.fd)) {
      ::close(p.fd);
      p.fd = -1;
      refusePort(comNumber, what, "not a serial port with DTR and RTS lines");
    }
    p.kind = KeyingPort::serial;
  } else if (what.rfind("trace:", 0) == 0) {
    p.file = std::fopen(what.c_str() + 6, "a");
    if (p.file == nullptr) refusePort(comNumber, what, std::strerror(errno));
    std::setvbuf(p.file, nullptr, _IOLBF, 0);
    p.kind = KeyingPort::trace;
  }
  // Start with the key up whatever the device's lines were.
  writeLines(p, 0);
}

}  // namespace

void portOut(int address, uint8_t value) {
  if (address == com1ModemControl) writeLines(ports[0], value);
  if (address == com2ModemControl) writeLines(ports[1], value);
}

void openKeyingPorts(const std::string& com1, const std::string& com2) {
  closeKeyingPorts();
  openPort(ports[0], 1, com1);
  openPort(ports[1], 2, com2);
}

void closeKeyingPorts() {
  for (KeyingPort& p : ports) {
    if (p.kind != KeyingPort::none && p.lines != 0) writeLines(p, 0);
    if (p.fd >= 0) ::close(p.fd);
    if (p.file != nullptr) std::fclose(p.file);
    p = {};
  }
}

void dropKeyingLinesFromSignal() {
  for (const KeyingPort& p : ports) {
    if (p.kind != KeyingPort::serial || p.fd < 0) continue;
    int both = TIOCM_DTR | TIOCM_RTS;
    ioctl(p.fd, TIOCMBIC, &both);
  }
}

std::vector<KeyingEvent>& keyingTrace() { return memoryTrace; }

}  // namespace pc
