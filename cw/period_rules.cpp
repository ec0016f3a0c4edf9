// Placeholder bodies until the clock rules are written.
#include "cw/period_rules.h"

std::string skedDateOnEntry(const std::string&, const std::string&, const std::string&,
                            const std::string& previousSkedDate) {
  return previousSkedDate;
}
bool isPeriodBoundary(int, int) { return false; }
bool inPeriodEndWindow(int, int) { return false; }
bool stopTimeReached(const std::string&, const std::string&) { return false; }
