// The few pieces the keying and push-to-talk write with from a signal handler or a watchdog
// thread, where only async-signal-safe calls may be made: the two clocks read with
// clock_gettime, a whole write with write(2), and decimal digits put without the library.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/clock.h"

namespace pc::signal_safe {

inline int64_t monotonicNowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// The program's clock: the system clock and the shift the program's thread last computed.
inline int64_t programClockMicros() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000 + clockShiftMicros();
}

using WriteCall = long (*)(int fd, const char* bytes, unsigned long length);
inline long plainWrite(int fd, const char* bytes, unsigned long length) {
  return ::write(fd, bytes, length);
}

// Writes all bytes; errno of a failure, or 0.
inline int writeAll(int fd, const char* bytes, size_t length, WriteCall write = plainWrite) {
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

// Appends the decimal digits of v.
inline char* putNumber(char* at, int64_t v) {
  uint64_t magnitude = uint64_t(v);
  if (v < 0) {
    *at++ = '-';
    magnitude = 0 - magnitude;
  }
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

inline char* putText(char* at, const char* text) {
  while (*text) *at++ = *text++;
  return at;
}

}  // namespace pc::signal_safe
