#include "frame/signal_end.h"

#include "frame/run_log.h"
#include "frame/startup.h"
#include "platform/control.h"
#include "platform/signals.h"

namespace {

// The abort routine ends the program by throwing; whatever it meets on the way (an error
// handler's restart after a failed log write, a second signal during the farewell) ends it
// as well.
void abortAfterSignal() {
  try {
    abortProgram();
  } catch (const pc::EndProgram&) {
  } catch (const pc::RestartFromStep&) {
  } catch (const pc::DeviceError&) {
  }
}

}  // namespace

int runVelkoraToItsEnd() {
  int code = runVelkora();
  if (pc::endSignal() == 0) return code;
  if (!pc::orderlyEndBegun()) abortAfterSignal();
  return pc::exitCodeForSignal(pc::endSignal());
}
