// Push-to-talk: the transmitter is switched to transmit for each keyed stretch (keying.h).
// (Placeholder interface; its engineer fills it in.)
#pragma once

namespace pc {

void pushToTalkStretchBegins();
void pushToTalkStretchEnds(bool unwinding);

}  // namespace pc
