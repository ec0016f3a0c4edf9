#include "platform/push_to_talk.h"

namespace pc {

void pushToTalkStretchBegins() {}
void pushToTalkStretchEnds(bool) {}

}  // namespace pc
