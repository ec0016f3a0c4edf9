#include "platform/window/window_close.h"

namespace pc {

WindowClose::Verdict WindowClose::verdict(bool abortBegun) {
  if (!closed_) return Verdict::running;
  if (abortBegun) return Verdict::displayGone;
  if (!escDelivered_) return Verdict::running;
  // The poll point that took the Esc runs the traps after this answer.
  if (!trapsHadTheirChance_) {
    trapsHadTheirChance_ = true;
    return Verdict::running;
  }
  return Verdict::askEnd;
}

}  // namespace pc
