#include "frame/error_handler.h"

#include <vector>

#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/control.h"
#include "platform/keying.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace {

enum class ErrorAction { end, retry, restart };

struct ErrorEntry {
  int number;
  std::vector<const char*> lines;
  ErrorAction action;
};

// Added below the old advice: CONFIG.EXE is not part of this system; setup-par writes the
// file in its place.
const char* const setupParAdvice = " (CONFIG.EXE is setup-par here: build/bin/setup-par writes a new one.)";

// The texts and actions by error number.
const std::vector<ErrorEntry> errorTable = {
    {pc::inputPastEnd,
     {" File too short:", " It is likely that the SETUP.PAR file is DAMAGED on the disk.",
      " Re-run CONFIG.EXE and try again!", setupParAdvice},
     ErrorAction::end},
    {pc::fileNotFound,
     {" File not found:", " Either the SETUP.PAR or the MS_SKED file is NOT found on the disk.",
      " Correct this situation and try again!"},
     ErrorAction::end},
    {pc::deviceFault, {" Device fault:", " Turn the printer ON and ON LINE, then try again!"},
     ErrorAction::restart},
    {pc::outOfPaper, {" Printer out of paper. Correct problem!"}, ErrorAction::retry},
    {pc::diskNotReady, {" Disk not ready!"}, ErrorAction::retry},
    {pc::mediaError, {" Media error:", " A bad disk!"}, ErrorAction::retry},
    {pc::outOfStringSpace, {" Out of string space!"}, ErrorAction::end},
    {pc::divisionByZero, {" Division by zero in some formula!"}, ErrorAction::end},
    {pc::illegalFunctionCall, {" Illegal function call has occurred"}, ErrorAction::end},
};

// The program's end after an error shows nothing more and writes no log line; its exit
// code tells a calling script that it failed.
constexpr int exitCodeAfterError = 1;

constexpr int reportFg = 7;
constexpr int reportBg = 0;

}  // namespace

void errorHandler(int number) {
  // The handler waits for a key: the transmitter goes up first, and a keying device that
  // failed is named below the text.
  pc::dropKeyingLines();
  if (std::string fault = pc::takeKeyingFaultText(); !fault.empty()) g.errorDetail = fault;
  std::string printerFault = pc::takePrinterFaultText();
  if (!printerFault.empty() && number == pc::deviceFault) g.errorDetail = printerFault;
  // The report is always readable: the log edit and the restart leave colour 0 on 0 for
  // the start-up, where a missing setup.par is met. A retried statement gets its colours back.
  const int fgBefore = pc::screenModel().fg;
  const int bgBefore = pc::screenModel().bg;
  pc::color(reportFg, reportBg);
  pc::cls();
  g.errorCode = number;
  ErrorAction action = ErrorAction::restart;
  bool listed = false;
  for (const ErrorEntry& e : errorTable) {
    if (e.number != number) continue;
    for (const char* line : e.lines) {
      // A damaged MS_SKED is not mended by writing setup.par again.
      if (line == setupParAdvice && g.errorInSkedFile) continue;
      pc::printLine(line);
    }
    action = e.action;
    listed = true;
  }
  if (!listed) pc::printLine(" An error#" + numberPrintText(number) + " has occurred :");
  // Below the old texts, the line the failing statement left: which file, which item, what
  // it held. It is shown once; a restart that meets the error again sets it again.
  if (!g.errorDetail.empty()) {
    pc::printLine(g.errorDetail);
    g.errorDetail.clear();
  }
  g.errorInSkedFile = false;
  waitForKey();
  switch (action) {
    case ErrorAction::retry:
      pc::color(fgBefore, bgBefore);
      return;
    case ErrorAction::restart:
      throw pc::RestartFromStep{1};
    case ErrorAction::end:
      throw pc::EndProgram{exitCodeAfterError};
  }
}
