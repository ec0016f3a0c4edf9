// The clock rules of the period sequencer, as pure functions of the clock's readings, so
// that both sides of every threshold can be tested; and the decisions of the sequencer's
// loops, as pure functions of what a pass sees, so that the whole transition table can be.
#pragma once

#include <string>

// The sked date on entry to the transmit mode at `nowHhmmss` on `todayMmddyyyy`: today while
// the sked start is still ahead, tomorrow once it has passed (month and year ends corrected,
// 29 February in a leap year), `previousSkedDate` when the two times are equal or no sked
// start is set.
std::string skedDateOnEntry(const std::string& todayMmddyyyy, const std::string& nowHhmmss,
                            const std::string& skedStartTime, const std::string& previousSkedDate);
// The day after `mmddyyyy`, in the same form (Gregorian leap years).
std::string nextDate(const std::string& mmddyyyy);

// A transmit period starts at this reading of minuteDigitSeconds (exact equality).
bool isPeriodBoundary(int periodCode, int minuteDigitSeconds);
// The end window of a transmit period: true 1 to 4 seconds after a boundary.
bool inPeriodEndWindow(int periodCode, int minuteDigitSeconds);
// The stop time has come at the start of a receive period: qrt < now < qrt + 1100, both
// as HHMMSS numbers. False when qrtTime is empty.
bool stopTimeReached(const std::string& qrtTime, const std::string& nowHhmmss);
// "hh:mm:ss" as the number hh * 10000 + mm * 100 + ss.
int hhmmssNumber(const std::string& hhmmss);

// Whether a transmit period is over after a whole repetition of the message, `elapsed`
// seconds after its start: never within its first seven seconds (a clock gone back or past
// midnight gives 0 or less and goes straight to the window), never by the clock in manual
// mode, else when the clock stands in an end window.
bool transmitPeriodEnds(double elapsedSeconds, bool manualMode, int periodCode,
                        int minuteDigitSeconds);

// What comes after a pass of one of the sequencer's loops.
enum class PeriodStep {
  stay,                   // next pass of the same loop
  transmitNewTimer,       // a transmit period starts, its start time taken from the clock
  transmitKeepTimer,      // F8 in a receive period: at once, the last start time kept
  receiveLoop,            // into the receive loop: from waiting without the receive period's
                          // start (period 1), or after that start
  receiveAfterSkedPause,  // the sked time with the other station first: a pause, then as above
  endProgram,             // the stop time: the end as by Esc
};

// A pass of the waiting loop: F8 first, then the sked time and date.
PeriodStep waitingPassStep(bool f8Pressed, bool thisStationStarts, bool atSkedTimeAndDate);
// The start of a receive period after a transmit period: a boundary starts the next
// transmit period at once, else the stop time ends the program.
PeriodStep receiveStartStep(bool manualMode, int periodCode, int minuteDigitSeconds,
                            bool stopTimeHasCome);
// A pass of the receive loop: F8 first, then a boundary (not in manual mode).
PeriodStep receivePassStep(bool f8Pressed, bool manualMode, int periodCode,
                           int minuteDigitSeconds);
