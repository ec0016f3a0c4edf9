// The transmitter keying line: the modem-control register of COM1 (0x3FC) or COM2 (0x2FC).
// Bit 0 is DTR, bit 1 is RTS; 3 keys down, 0 keys up. Nothing else of the port is touched.
// What stands behind each port is a setting (settings.h): a serial device, whose DTR and
// RTS lines are set with the modem-control ioctls, a trace file, or nothing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pc {

inline constexpr int com1ModemControl = 0x3FC;
inline constexpr int com2ModemControl = 0x2FC;

// Writes the register; a write to any other address, or to a port with nothing behind it,
// has no effect, as on the old PC.
void portOut(int address, uint8_t value);

// A keying port that cannot be used; the text names the port, the device and the reason.
struct KeyingPortError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens what the settings put behind COM1 and COM2. Throws KeyingPortError on a device that
// cannot be opened, and on a serial device that has no modem-control lines (not a serial
// port), which would otherwise leave the transmitter unkeyed without a word.
void openKeyingPorts(const std::string& com1, const std::string& com2);
// Drops DTR and RTS on both ports and closes them; every end of the program runs it.
void closeKeyingPorts();

// Drops DTR and RTS on every open port with async-signal-safe calls only (the fatal-signal
// and crash handlers call it); the ports stay open.
void dropKeyingLinesFromSignal();

}  // namespace pc
