#include "platform/audio_keying.h"

namespace pc {

void audioStretchBegins() {}
void audioStretchEnds(bool) {}
int64_t audioPlayedOutAtMicros() { return 0; }

}  // namespace pc
