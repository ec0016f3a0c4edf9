// Shared between the poll point, the key read, the clock and the delays: how many idle
// polls have run in a row, so a polling loop sleeps instead of spinning.
#pragma once

namespace pc {

// A key read or clock read that found nothing new; after a few in a row it idles a slice.
void noteIdlePoll();
// A delay, tone or key arrived: the program is busy, the run of idle polls ends.
void noteBusy();

}  // namespace pc
