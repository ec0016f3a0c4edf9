// The "memory" push-to-talk device and the seams through which tests look at and into the
// push-to-talk devices (push_to_talk.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/keying_trace.h"

namespace pc {

// Every switch of a "memory" device, on the clocks the keying trace uses.
struct PushToTalkEvent {
  int64_t atMicros;         // the program's clock (clock.h)
  bool on;
  int64_t monotonicMicros;  // the back end's monotonic clock, which the delays run on
};
std::vector<PushToTalkEvent>& pushToTalkTrace();

// Makes the "memory" device fail as a rig that stops answering: the next afterSwitches
// switches are recorded, the one after them is not and fails the device. Opening disarms it.
void failPushToTalk(int afterSwitches);

// The state as the device itself tells it: 1 on, 0 off, -1 when it cannot tell (none, a
// trace, a failed device, a rig that cannot report its PTT). Hamlib: rig_get_ptt; serial:
// TIOCMGET; memory: as last switched.
int pushToTalkReadBack();

// Called right after every switch the program makes (not the watchdog's), for tests that
// read the device back at that moment; an empty function for none.
std::function<void(bool on)>& onPushToTalkSwitched();

// The modem-line ioctl a serial push-to-talk line is driven with (TIOCMBIC at opening,
// then TIOCMBIS and TIOCMBIC of its one line, TIOCMGET for the read-back); nullptr puts the
// real one back.
void usePushToTalkModemLineCall(ModemLineCall call);

// What the watchdog thread does at each look, at a monotonic time of the caller's choice
// (CLOCK_MONOTONIC, microseconds), and the time of the last keying write it measures from.
void checkPushToTalkWatchdogAt(int64_t monotonicNowMicros);
int64_t pushToTalkLastActivityMicros();

}  // namespace pc
