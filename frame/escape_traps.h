// The four Escape traps (user keys 21 to 24): Escape with each state of Num Lock and
// Caps Lock, all bound to the abort routine.
#pragma once

#include "platform/keytraps.h"

inline constexpr int firstEscapeTrap = 21;
inline constexpr int lastEscapeTrap = 24;

// Start-up step 6: defines the four traps, binds them to abortProgram and enables them.
void defineEscapeTraps();
// Switches all four on, off or held.
void setEscapeTraps(pc::TrapState state);
