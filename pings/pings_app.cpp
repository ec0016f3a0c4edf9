#include "pings/pings_app.h"

#include "pings/pings_keys.h"
#include "pings/pings_screen.h"
#include "platform/backend.h"
#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

namespace pings {

int runPingsScreen(PingsState& state, PingPlayer& player, const SourcePoll& poll) {
  try {
    for (;;) {
      if (poll) poll(state, pc::backend().monotonicMicros(), pc::backend().nowMicros());
      drawPingsScreen(state);
      // The read renders what changed and idles a few milliseconds while no key comes.
      if (!handlePingsKey(state, player, pc::inkey())) return 0;
    }
  } catch (const pc::EndProgram&) {
    int signal = pc::endSignal();
    return signal ? 128 + signal : 0;
  }
}

}  // namespace pings
