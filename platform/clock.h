// The PC clock and calendar. The program's clock is the system clock plus a program-local
// offset: setting the time of day changes what the program reads, needs no privileges and
// leaves the system clock alone. Reading the clock never sleeps and never polls: a loop that
// waits for a clock value paces itself by its key reads (keyboard.h) or an explicit wait
// (delay.h). The program's clock is for the time of day only; delays run on the back
// end's monotonic clock.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

std::string dateText();  // "mm-dd-yyyy"
std::string timeText();  // "hh:mm:ss"
double timer();          // seconds since midnight, with the fraction

// Sets the time of day from "hh:mm:ss"; the date follows. False for a malformed text.
bool setTimeOfDay(const std::string& hhmmss);

// The program's clock in microseconds since 1970-01-01 00:00 of the clock's zone.
int64_t clockMicros();
// The program's clock less the system clock (zone and offset) as last read: a plain value
// that a signal handler may read to time what it writes.
int64_t clockShiftMicros();
// Drops the program-local offset (start of a program run, tests).
void resetClockOffset();

// The UTC time of a reading of the program's clock: on a "local" clock the zone's distance
// at that moment is taken off. Recordings are named by it, whatever the clock shows.
int64_t utcMicrosOfClock(int64_t programClockMicros);
// "YYYYMMDD_HHMMSS" of a UTC time: the name of a recording of a period that starts then.
std::string utcFileStamp(int64_t utcMicros);

// a / b rounded towards minus infinity (times before 1970 and before a boundary).
int64_t floorDiv(int64_t a, int64_t b);

}  // namespace pc
