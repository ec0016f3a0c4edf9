// The "memory" keying device: every write to a keying port set to "memory" is recorded
// here (tests on the headless machine read it), and the seam through which tests make a
// serial device's modem-line calls fail.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

struct KeyingEvent {
  int64_t atMicros;         // the program's clock (clock.h), as a trace file has it
  int comNumber;            // 1 or 2
  uint8_t lines;            // bit 0 DTR, bit 1 RTS
  int64_t monotonicMicros;  // the back end's monotonic clock, which the delays run on
};

std::vector<KeyingEvent>& keyingTrace();

// The modem-line ioctl a serial keying device is driven with (TIOCMGET once at opening,
// then TIOCMSET per edge, or TIOCMBIS and TIOCMBIC where the driver refuses TIOCMSET; the
// watchdog's TIOCMBIC too, from its own thread): 0 or -1 with errno, as ioctl(2). Tests put one in its place that fails when they want; nullptr
// puts the real one back.
using ModemLineCall = int (*)(int fd, unsigned long request, int* lines);
void useModemLineCall(ModemLineCall call);

// Makes the "memory" keying device fail as a serial adapter pulled out mid-period does:
// the next afterWrites writes to a memory port (key-down or key-up, on either port) are
// recorded as usual, and the one after them is not recorded and throws
// DeviceError{deviceFault} (control.h) with takeKeyingFaultText() naming the port; that
// port keys no more until the ports are opened again, exactly like a failed serial device.
// It fires once. Opening the ports (openKeyingPorts, which a Scenario does) disarms it, so
// arm it after that; a negative count disarms it too.
void failMemoryKeying(int afterWrites);

// The write(2) a trace file's lines are written with by the program's flush (the signal
// handlers and the watchdog write with write(2) itself): tests put one in its place to see what a signal that comes
// right after a write finds. nullptr puts the real one back.
using TraceWriteCall = long (*)(int fd, const char* bytes, unsigned long length);
void useTraceWriteCall(TraceWriteCall call);

}  // namespace pc
