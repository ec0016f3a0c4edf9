// The audio keying: a keying port set to "audio" keys a tone in a sound stream instead of
// the lines of a serial port. (Placeholder interface; its engineer fills it in.)
#pragma once

#include <cstdint>

namespace pc {

// The outermost keyed stretch begins and ends (keying.h): the stream is anchored at the
// start, and the record of the stretch is written at its end.
void audioStretchBegins();
void audioStretchEnds(bool unwinding);

// The monotonic time (back end clock, microseconds) by which everything keyed so far has
// sounded at the output, ramps and the output latency included; 0 when no audio keys.
// Push-to-talk waits for it before it goes off at the end of a stretch.
int64_t audioPlayedOutAtMicros();

}  // namespace pc
