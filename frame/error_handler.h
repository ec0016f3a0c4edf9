// The one error handler of the program: it reports a file, device or arithmetic error in
// plain words, waits for a key, then retries the failed statement, restarts the program
// from its first step or ends it, by error number. Below its text it shows g.errorDetail,
// the line the failing statement left naming what failed, and clears it.
#pragma once

#include "platform/control.h"

// Shows the error's text and waits for a key. Returns when the failed statement is to be
// retried; throws RestartFromStep{1} or EndProgram to restart or end.
void errorHandler(int number);

// Runs one statement that can fail (one open, one record, one printer line) and runs it
// again after the error handler asks for a retry.
template <class Statement>
auto guarded(Statement statement) -> decltype(statement()) {
  for (;;) {
    try {
      return statement();
    } catch (const pc::DeviceError& e) {
      errorHandler(e.number);
    }
  }
}
