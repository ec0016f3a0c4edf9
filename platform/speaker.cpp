#include "platform/speaker.h"

#include "platform/backend.h"
#include "platform/delay.h"

namespace pc {

namespace {

// Ends a tone however its wait ends: a key trap that fires during the tone may leave by an
// exception (Esc, Ctrl+R), and the speaker must not go on sounding behind the next screen.
struct ToneEnd {
  ~ToneEnd() { backend().tone(0.0); }
};

}  // namespace

void sound(double frequencyHz, double ticks) {
  bool audible = frequencyHz > 0 && frequencyHz < silentFrequency;
  backend().tone(audible ? frequencyHz : 0.0);
  if (!audible) {
    sleepSeconds(ticks / ticksPerSecond);
    return;
  }
  ToneEnd end;
  sleepSeconds(ticks / ticksPerSecond);
}

void beep() {
  backend().bell();
  sleepSeconds(0.25);
}

}  // namespace pc
