#include "cw/period_rules.h"

#include <cstdio>

namespace {

// The digits of a text from `pos` for `length` characters as a number; what is no digit
// counts as nothing, as a number read from a text did.
int digitsAt(const std::string& text, size_t pos, size_t length) {
  int value = 0;
  for (size_t i = pos; i < pos + length && i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int month, int year) {
  switch (month) {
    case 2:
      return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

std::string mmddyyyyText(int month, int day, int year) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

// Seconds past the last boundary of a period code's cycle, or -1 for a code that has no
// boundaries (a period length other than 1, 2, 2.5 or 5 minutes is never switched by the clock).
int secondsPastBoundary(int periodCode, int minuteDigitSeconds) {
  int mds = minuteDigitSeconds;
  switch (periodCode) {
    case 1:
      return mds % 100;
    case 2:
      return mds % 200;
    case 3:  // 0, 230, 500, 730: the half-minute boundaries are 230 and 730
      if (mds >= 730) return mds - 730;
      if (mds >= 500) return mds - 500;
      if (mds >= 230) return mds - 230;
      return mds;
    case 5:
      return mds % 500;
    default:
      return -1;
  }
}

}  // namespace

std::string nextDate(const std::string& mmddyyyy) {
  int month = digitsAt(mmddyyyy, 0, 2);
  int day = digitsAt(mmddyyyy, 3, 2) + 1;
  int year = digitsAt(mmddyyyy, 6, 4);
  if (day > daysInMonth(month, year)) {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return mmddyyyyText(month, day, year);
}

std::string skedDateOnEntry(const std::string& todayMmddyyyy, const std::string& nowHhmmss,
                            const std::string& skedStartTime, const std::string& previousSkedDate) {
  if (skedStartTime.empty()) return previousSkedDate;
  if (nowHhmmss < skedStartTime) return todayMmddyyyy;
  if (nowHhmmss > skedStartTime) return nextDate(todayMmddyyyy);
  return previousSkedDate;  // the start is this very second: not recognised until a later date
}

bool isPeriodBoundary(int periodCode, int minuteDigitSeconds) {
  return secondsPastBoundary(periodCode, minuteDigitSeconds) == 0;
}

bool inPeriodEndWindow(int periodCode, int minuteDigitSeconds) {
  int past = secondsPastBoundary(periodCode, minuteDigitSeconds);
  return past > 0 && past < 5;
}

int hhmmssNumber(const std::string& hhmmss) {
  return digitsAt(hhmmss, 0, 2) * 10000 + digitsAt(hhmmss, 3, 2) * 100 + digitsAt(hhmmss, 6, 2);
}

bool stopTimeReached(const std::string& qrtTime, const std::string& nowHhmmss) {
  if (qrtTime.empty()) return false;
  // Plain arithmetic on the two numbers: the window is eleven minutes, or ends with the
  // clock hour when it would reach into the next one.
  int qrt = hhmmssNumber(qrtTime);
  int now = hhmmssNumber(nowHhmmss);
  return qrt < now && now < qrt + 1100;
}

bool transmitPeriodEnds(double elapsedSeconds, bool manualMode, int periodCode,
                        int minuteDigitSeconds) {
  if (elapsedSeconds > 0 && elapsedSeconds < 7) return false;
  if (manualMode) return false;
  return inPeriodEndWindow(periodCode, minuteDigitSeconds);
}

PeriodStep waitingPassStep(bool f8Pressed, bool thisStationStarts, bool atSkedTimeAndDate) {
  if (f8Pressed) return thisStationStarts ? PeriodStep::transmitNewTimer : PeriodStep::receiveLoop;
  if (atSkedTimeAndDate)
    return thisStationStarts ? PeriodStep::transmitNewTimer : PeriodStep::receiveAfterSkedPause;
  return PeriodStep::stay;
}

PeriodStep receiveStartStep(bool manualMode, int periodCode, int minuteDigitSeconds,
                            bool stopTimeHasCome) {
  if (!manualMode && isPeriodBoundary(periodCode, minuteDigitSeconds))
    return PeriodStep::transmitNewTimer;
  if (stopTimeHasCome) return PeriodStep::endProgram;
  return PeriodStep::receiveLoop;
}

PeriodStep receivePassStep(bool f8Pressed, bool manualMode, int periodCode,
                           int minuteDigitSeconds) {
  if (f8Pressed) return PeriodStep::transmitKeepTimer;
  if (!manualMode && isPeriodBoundary(periodCode, minuteDigitSeconds))
    return PeriodStep::transmitNewTimer;
  return PeriodStep::stay;
}
