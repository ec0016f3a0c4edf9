// Key traps, after the old BASIC ON KEY events. Trap 1..10 are F1..F10; traps 15..25 are
// user keys defined by a shift-state byte and a scan code (the Escape traps 21..24, Ctrl+R,
// Ctrl+T). Each trap is on, off or held, and has a handler.
//
// A key that matches a trap which is off goes to the keyboard queue as an ordinary key.
// A key that matches a trap which is on or held is taken from the input: when on, the
// handler runs at the poll point; when held, the event is remembered and the handler runs
// as soon as the trap is on again. While its handler runs, a trap is held, so a handler that
// reads keys or delays is not re-entered; it is on again when the handler returns, unless
// the handler switched it off. A handler may throw (RestartFromStep, EndProgram).
//
// Poll points: every key read (keyboard.h), every delay and tone (delay.h, speaker.h).
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace pc {

inline constexpr int firstFunctionKeyTrap = 1;  // F1
inline constexpr int lastFunctionKeyTrap = 10;  // F10
inline constexpr int firstUserKeyTrap = 15;
inline constexpr int lastUserKeyTrap = 25;

enum class TrapState { off, on, held };

using TrapHandler = void (*)();

// Whether a user key trap compares the Num Lock and Caps Lock bits of the shift byte.
// A terminal cannot report the lock keys, so a trap that must fire whatever they are
// (Ctrl+R, Ctrl+T of the transmit mode) ignores them.
enum class LockKeys { compared, ignored };

// Defines user key trap id (15..25) as the key with this scan code and exactly this
// shift-state byte; with LockKeys::ignored the lock bits of both are left out.
void defineKeyTrap(int id, uint8_t shiftByte, uint8_t scanCode,
                   LockKeys locks = LockKeys::compared);
void onKeyTrap(int id, TrapHandler handler);
void setKeyTrap(int id, TrapState state);
TrapState keyTrapState(int id);
// Switches the traps of F1..F10 all on, off or held.
void setFunctionKeyTraps(TrapState state);
// All traps off, handlers and definitions removed (a restart from step 1).
void resetKeyTraps();

// Offers a key to the traps: true when a trap took it (fired or remembered).
bool offerKeyToTraps(const KeyEvent& key);
// Runs the handlers of the traps that are on and have a remembered event.
void runPendingTraps();

}  // namespace pc
