// The keyboard: a key read without waiting, in the old form (keys.h).
// Who calls it: every input loop of the program. Keys caught by an enabled or held key
// trap (keytraps.h) never reach it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/keys.h"

namespace pc {

// One key without waiting: "" when none is there. Runs a poll point first.
// Polling loops need no sleep of their own: a run of empty reads with no delay or tone
// in between idles a few milliseconds per read, so a menu waiting for a key does not spin.
std::string inkey();

// Keys typed and not yet read wait in a buffer of 15, as on the PC; one more is dropped
// with a beep (keys taken by a trap never wait there).

// Puts a key at the end of the input queue, as if it had been typed (tests, traps).
void pushKey(const KeyEvent& key);
void clearKeyQueue();
// Keys typed and not yet read.
size_t pendingKeyCount();

}  // namespace pc
