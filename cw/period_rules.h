// The clock rules of the period sequencer, as pure functions of the clock's readings, so
// that both sides of every threshold can be tested.
#pragma once

#include <string>

// The sked date on entry to the transmit mode at `nowHhmmss` on `todayMmddyyyy`: today while
// the sked start is still ahead, tomorrow once it has passed (month and year ends corrected,
// 29 February in a leap year), `previousSkedDate` when the two times are equal or no sked
// start is set.
std::string skedDateOnEntry(const std::string& todayMmddyyyy, const std::string& nowHhmmss,
                            const std::string& skedStartTime, const std::string& previousSkedDate);

// A transmit period starts at this reading of minuteDigitSeconds (exact equality).
bool isPeriodBoundary(int periodCode, int minuteDigitSeconds);
// The end window of a transmit period: true 1 to 4 seconds after a boundary.
bool inPeriodEndWindow(int periodCode, int minuteDigitSeconds);
// The stop time has come at the start of a receive period: qrt < now < qrt + 1100, both
// as HHMMSS numbers. False when qrtTime is empty.
bool stopTimeReached(const std::string& qrtTime, const std::string& nowHhmmss);
