// The PC speaker. A tone of f Hz for n clock ticks (18.2 ticks a second) blocks for its
// length, with poll points; 32000 Hz is silence, used as a pause.
#pragma once

namespace pc {

inline constexpr double ticksPerSecond = 18.2;
inline constexpr double silentFrequency = 32000.0;

void sound(double frequencyHz, double ticks);
void beep();  // the console bell: 800 Hz for a quarter second

}  // namespace pc
