#include "frame/startup.h"

#include <string>

#include "frame/builtin_tables.h"
#include "frame/error_handler.h"
#include "frame/escape_traps.h"
#include "frame/globals.h"
#include "frame/main_menu.h"
#include "frame/station_parameters.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/keying.h"
#include "platform/keytraps.h"
#include "platform/screen.h"

Globals g;

namespace {

// The year of the system date: the last four characters of "mm-dd-yyyy".
float yearOfDate(const std::string& mmddyyyy) { return float(std::stoi(mmddyyyy.substr(6))); }

}  // namespace

void startupSequence(int fromStep) {
  if (fromStep <= 1) {
    loadBuiltinTables();  // steps 1 to 3
    g.currentYear = yearOfDate(pc::dateText());  // step 4; the constants are built in
  }
  g.runState = -3;      // step 5
  defineEscapeTraps();  // step 6
  // Step 7: the error handler stands behind every statement that can fail (guarded).
  guarded([] { readStationParameters(); });  // step 8
  g.startSpeedLpm = g.msgSpeedLpm;           // step 9
  pc::cls();                                 // step 10
  showWelcomeAndMenu();
}

int runVelkora() {
  int step = 1;
  int pendingError = 0;
  for (;;) {
    try {
      if (pendingError != 0) {
        // An error outside any retried statement: it cannot be retried, so after the
        // handler's text the program starts again (or ends, by the handler's table).
        int number = pendingError;
        pendingError = 0;
        errorHandler(number);
        step = 1;
        continue;
      }
      if (step == 1) {
        g = Globals{};
        pc::resetKeyTraps();
      }
      startupSequence(step);
    } catch (const pc::RestartFromStep& r) {
      // Whatever was keyed when the mode was left, the transmitter goes up first; then the
      // edges a trace file kept in memory are written, before the menu waits for the operator.
      pc::dropKeyingLines();
      pc::flushKeyingTrace();
      step = r.step;
    } catch (const pc::EndProgram& e) {
      pc::dropKeyingLines();
      return e.code;
    } catch (const pc::DeviceError& e) {
      // The error handler waits for a key: the transmitter must be up by then, and the
      // trace written out.
      pc::dropKeyingLines();
      pc::flushKeyingTrace();
      pendingError = e.number;
    }
  }
}
