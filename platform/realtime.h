// Real-time scheduling for the keying. The program keys Morse on its one thread, which
// sleeps to within a short stretch of each edge and spins the rest; under ordinary
// scheduling a busy machine may stall it for milliseconds, and the scheduler, seeing it
// spin, takes it for a processor hog. With the setting realtime = on (velkora.conf) the
// thread runs under SCHED_FIFO at a modest priority with its memory locked: set by the
// process itself where its limits allow (root, or an rtprio limit), otherwise granted by
// RealtimeKit over the system bus, as sound servers ask for it.
//
// Called by main() once at start, before the display is taken over, and by the keying
// (keying.h) at the start of every keyed stretch; the terminal's precise wait reads
// realtimeSchedulingActive().
#pragma once

#include <string>

namespace pc {

// Priority under SCHED_FIFO: above every ordinary thread, below the kernel's own and the
// sound servers' threads.
inline constexpr int realtimePriority = 10;

// Always sets the timer slack of the calling thread to its least, so a sleep ends when it
// was asked to. With `wanted`, turns real-time scheduling on. Returns "" when it is on or
// was not wanted, otherwise one line for the operator that says why it was refused; the
// program goes on with ordinary scheduling.
std::string enterRealtimeScheduling(bool wanted);
// Back to ordinary scheduling and unlocked memory.
void leaveRealtimeScheduling();
bool realtimeSchedulingActive();
// How it was got: "the process's own limits", "RealtimeKit", or "" when it is off.
std::string realtimeSchedulingSource();
// A keyed stretch starts: when the scheduling was wanted and the system took it back
// (RealtimeKit's limit on processor time without a pause), asks for it again.
void keepRealtimeScheduling();

}  // namespace pc
