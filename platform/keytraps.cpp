#include "platform/keytraps.h"

#include <array>

namespace pc {

namespace {

struct Trap {
  TrapState state = TrapState::off;
  TrapHandler handler = nullptr;
  bool defined = false;   // user keys only: the key below is set
  uint8_t shiftByte = 0;
  uint8_t scanCode = 0;
  bool locksIgnored = false;  // user keys only: Num Lock and Caps Lock not compared
  bool pending = false;   // an event remembered while held
  bool running = false;   // its handler is running now
};

std::array<Trap, lastUserKeyTrap + 1> traps;

bool validId(int id) {
  return (id >= firstFunctionKeyTrap && id <= lastFunctionKeyTrap) ||
         (id >= firstUserKeyTrap && id <= lastUserKeyTrap);
}

// The BIOS shift byte without the bits a trap never compares (the Insert and Scroll
// Lock states).
uint8_t comparedShift(uint8_t shift) { return shift & 0x6F; }

constexpr uint8_t lockBits = shiftState::numLock | shiftState::capsLock;

bool matches(int id, const KeyEvent& key) {
  const Trap& t = traps[id];
  if (id <= lastFunctionKeyTrap) {
    // A function key trap takes the plain key, whatever the lock keys are.
    bool plain = (key.shift & (shiftState::ctrl | shiftState::alt | shiftState::leftShift |
                               shiftState::rightShift)) == 0;
    return key.code.size() == 2 && key.code[0] == '\0' &&
           uint8_t(key.code[1]) == scan::f1 + id - 1 && plain;
  }
  if (!t.defined || key.scan != t.scanCode) return false;
  const uint8_t shift = comparedShift(key.shift);
  if (t.locksIgnored) return (shift & ~lockBits) == (t.shiftByte & ~lockBits);
  return shift == t.shiftByte;
}

void fire(int id) {
  Trap& t = traps[id];
  t.pending = false;
  if (t.handler == nullptr) return;
  // While its handler runs the trap is held, so it is not re-entered from a poll point
  // inside the handler; afterwards it is on again unless the handler switched it off.
  t.running = true;
  struct Release {
    Trap& t;
    ~Release() { t.running = false; }
  } release{t};
  t.handler();
}

}  // namespace

void defineKeyTrap(int id, uint8_t shiftByte, uint8_t scanCode, LockKeys locks) {
  if (id < firstUserKeyTrap || id > lastUserKeyTrap) return;
  traps[id].defined = true;
  traps[id].locksIgnored = locks == LockKeys::ignored;
  traps[id].shiftByte = comparedShift(shiftByte);
  traps[id].scanCode = scanCode;
}

void onKeyTrap(int id, TrapHandler handler) {
  if (validId(id)) traps[id].handler = handler;
}

void setKeyTrap(int id, TrapState state) {
  if (!validId(id)) return;
  traps[id].state = state;
  if (state == TrapState::off) traps[id].pending = false;
}

TrapState keyTrapState(int id) { return validId(id) ? traps[id].state : TrapState::off; }

void resetKeyTraps() { traps = {}; }

bool offerKeyToTraps(const KeyEvent& key) {
  for (int id = firstFunctionKeyTrap; id <= lastUserKeyTrap; ++id) {
    if (!validId(id) || traps[id].state == TrapState::off || !matches(id, key)) continue;
    traps[id].pending = true;
    return true;
  }
  return false;
}

void runPendingTraps() {
  for (int id = firstFunctionKeyTrap; id <= lastUserKeyTrap; ++id) {
    if (!validId(id)) continue;
    Trap& t = traps[id];
    if (t.pending && t.state == TrapState::on && !t.running) fire(id);
  }
}

void setFunctionKeyTraps(TrapState state) {
  for (int id = firstFunctionKeyTrap; id <= lastFunctionKeyTrap; ++id) setKeyTrap(id, state);
}

}  // namespace pc
