#pragma once
// Putting keys into the BIOS keyboard buffer, as if typed.
#include <string_view>

#include "platform/dos/guest_memory.h"

namespace release {

// Empties the buffer, then adds each character as a word with scan code 0;
// a character that finds the ring full is dropped. A head pointer that is not
// one of the 16 ring slots first resets the buffer to its first slot.
void stuffKeyboard(dospc::GuestMemory& mem, std::string_view keys);

}  // namespace release
