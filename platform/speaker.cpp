#include "platform/speaker.h"

#include "platform/backend.h"
#include "platform/delay.h"

namespace pc {

void sound(double frequencyHz, double ticks) {
  bool audible = frequencyHz > 0 && frequencyHz < silentFrequency;
  backend().tone(audible ? frequencyHz : 0.0);
  sleepSeconds(ticks / ticksPerSecond);
  if (audible) backend().tone(0.0);
}

void beep() {
  backend().bell();
  sleepSeconds(0.25);
}

}  // namespace pc
