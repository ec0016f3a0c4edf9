// Key traps at the poll points: on, off and held; the Escape lock states; re-entry.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/delay.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/keytraps.h"

namespace {

// Indexed directly by trap number, so slot 15 is trap 15 and slot 0 stays unused. The handlers
// take no argument, which is why each trap needs a counting function of its own.
int fired[26];
void countF1() { ++fired[1]; }
void countEsc21() { ++fired[21]; }
void countEsc23() { ++fired[23]; }
void countCtrlR() { ++fired[15]; }

// A handler that delays: the delay's poll points must not run it again.
int reentered = 0;
// Above zero while delayingHandler is on the stack; a second entry before the first has returned
// makes it 2 and counts as re-entry.
int depth = 0;
void delayingHandler() {
  if (++depth > 1) ++reentered;
  pc::delayCounts(2000);
  --depth;
  // Counted after the delay, so this is the number of runs that finished.
  ++fired[2];
}

class KeyTraps : public ::testing::Test {
 protected:
  // Trap definitions and counters are global and outlive a test, so both are cleared before the
  // common traps are defined. No trap is switched on here: each test sets the state it needs.
  void SetUp() override {
    std::fill(std::begin(fired), std::end(fired), 0);
    pc::resetKeyTraps();
    pc::useBackend(&machine);
    pc::clearKeyQueue();
    pc::onKeyTrap(1, countF1);
    // Traps 21 and 23 share the Escape scan code and differ only in the shift byte, so that byte
    // alone decides which one fires.
    pc::defineKeyTrap(21, 0x00, pc::scan::esc);
    pc::defineKeyTrap(23, 0x40, pc::scan::esc);
    pc::onKeyTrap(21, countEsc21);
    pc::onKeyTrap(23, countEsc23);
  }
  // The machine is a member of the fixture and dies after this, so the global pointer to it has to
  // go first.
  void TearDown() override { pc::useBackend(nullptr); }
  // Reads keys until the script has delivered everything, collecting what reached inkey.
  std::string readAll() {
    // An empty result adds nothing and does not end the loop, since a key taken by a trap also
    // leaves nothing to read.
    std::string got;
    for (int i = 0; i < 200; ++i) got += pc::inkey();
    return got;
  }
  // New for every test, so keyAt times count from a clock that has just started.
  pc::HeadlessBackend machine;
};

TEST_F(KeyTraps, OnFiresAndTakesTheKeyOffPassesItOn) {
  pc::setKeyTrap(1, pc::TrapState::on);
  machine.key(pc::keyFunction(1));
  machine.key(pc::keyChar('a'));
  EXPECT_EQ(readAll(), "a");
  EXPECT_EQ(fired[1], 1);

  pc::setKeyTrap(1, pc::TrapState::off);
  machine.key(pc::keyFunction(1));
  EXPECT_EQ(readAll(), pc::extendedCode(pc::scan::f1));
  EXPECT_EQ(fired[1], 1);
}

TEST_F(KeyTraps, HeldRemembersTheEventUntilOn) {
  pc::setKeyTrap(1, pc::TrapState::held);
  machine.key(pc::keyFunction(1));
  EXPECT_EQ(readAll(), "");
  EXPECT_EQ(fired[1], 0);
  pc::setKeyTrap(1, pc::TrapState::on);
  // No new key is queued here: this poll can only fire the press remembered while the trap was
  // held.
  pc::inkey();
  EXPECT_EQ(fired[1], 1);
}

TEST_F(KeyTraps, EscapeTrapsCompareTheLockState) {
  pc::setKeyTrap(21, pc::TrapState::on);
  pc::setKeyTrap(23, pc::TrapState::on);
  machine.key(pc::keyEsc(0));
  machine.key(pc::keyEsc(pc::shiftState::capsLock));
  machine.key(pc::keyEsc(pc::shiftState::numLock));  // trap 22 is not defined here
  // Three Escapes went in; two were taken by their traps, and the one with Num Lock matched
  // neither and is read as a character.
  EXPECT_EQ(readAll(), "\x1b");
  EXPECT_EQ(fired[21], 1);
  EXPECT_EQ(fired[23], 1);
}

TEST_F(KeyTraps, CtrlLetterMatchesItsScanCodeAndShiftByte) {
  pc::defineKeyTrap(15, pc::shiftState::ctrl | pc::shiftState::numLock, pc::scan::r);
  pc::onKeyTrap(15, countCtrlR);
  pc::setKeyTrap(15, pc::TrapState::on);
  machine.key(pc::keyCtrl('R'));  // both locks off: not this trap
  machine.key(pc::keyCtrl('R', pc::shiftState::numLock));
  EXPECT_EQ(readAll(), "\x12");
  EXPECT_EQ(fired[15], 1);
}

TEST_F(KeyTraps, ALockInsensitiveTrapFiresInEveryLockStateAndOnlyForItsKey) {
  pc::defineKeyTrap(15, pc::shiftState::ctrl, pc::scan::r, pc::LockKeys::ignored);
  pc::onKeyTrap(15, countCtrlR);
  pc::setKeyTrap(15, pc::TrapState::on);
  const uint8_t lockStates[] = {0, pc::shiftState::numLock, pc::shiftState::capsLock,
                                pc::shiftState::numLock | pc::shiftState::capsLock};
  for (uint8_t locks : lockStates) {
    SCOPED_TRACE("lock bits " + std::to_string(locks));
    fired[15] = 0;
    machine.key(pc::keyCtrl('R', locks));
    EXPECT_EQ(readAll(), "");
    EXPECT_EQ(fired[15], 1);
  }
  // The other shift keys still count: Ctrl+Alt+R and a plain r are not this trap.
  fired[15] = 0;
  pc::KeyEvent ctrlAltR = pc::keyCtrl('R', pc::shiftState::numLock);
  ctrlAltR.shift |= pc::shiftState::alt;
  machine.key(ctrlAltR);
  machine.key(pc::keyChar('r', pc::shiftState::capsLock));
  EXPECT_EQ(readAll(), "\x12r");
  EXPECT_EQ(fired[15], 0);
}

TEST_F(KeyTraps, ADefinitionThatComparesTheLocksAgainAfterAnIgnoringOne) {
  pc::defineKeyTrap(15, pc::shiftState::ctrl, pc::scan::r, pc::LockKeys::ignored);
  // The second definition leaves out the lock argument and must also undo the ignoring set by the
  // first; otherwise the Num Lock press would fire too and the count would be 2.
  pc::defineKeyTrap(15, pc::shiftState::ctrl, pc::scan::r);
  pc::onKeyTrap(15, countCtrlR);
  pc::setKeyTrap(15, pc::TrapState::on);
  machine.key(pc::keyCtrl('R', pc::shiftState::numLock));
  machine.key(pc::keyCtrl('R'));
  EXPECT_EQ(readAll(), "\x12");
  EXPECT_EQ(fired[15], 1);
}

TEST_F(KeyTraps, FiresInsideADelayAndIsNotReentered) {
  pc::onKeyTrap(2, delayingHandler);
  pc::setKeyTrap(2, pc::TrapState::on);
  // The first key starts the handler at about 1 ms, and its 2000 counts last about 0.12 s, so the
  // second key lands inside it. That press must wait for the handler to return: two runs, no
  // re-entry.
  machine.keyAt(0.001, pc::keyFunction(2));
  machine.keyAt(0.002, pc::keyFunction(2));  // arrives while the handler delays
  pc::delayCounts(100000);                  // about 6 s: both keys fall inside
  EXPECT_EQ(fired[2], 2);
  EXPECT_EQ(reentered, 0);
}

TEST_F(KeyTraps, TheKeyBufferHoldsFifteenKeysAndTrapsStillFireWhenItIsFull) {
  pc::setKeyTrap(1, pc::TrapState::on);
  for (int i = 0; i < 20; ++i) machine.keyAt(0, pc::keyChar(char('a' + i)));
  machine.keyAt(0, pc::keyFunction(1));
  // One poll takes in all 21 keys before any is read. The letters a to o fill the 15 places, p to
  // t ring the bell once each, and F1 fires its trap without needing a place.
  pc::pollPoint();
  EXPECT_EQ(pc::pendingKeyCount(), 15u);
  EXPECT_EQ(machine.bells, 5);
  EXPECT_EQ(fired[1], 1);
  EXPECT_EQ(readAll(), "abcdefghijklmno");
}

TEST_F(KeyTraps, AnEmptyScriptEndsTheScenarioInsteadOfHanging) {
  // The loop below has no other way out than the exception, so the limit must be set before it.
  machine.setIdleLimitSeconds(5);
  EXPECT_THROW(
      for (;;) pc::inkey(), pc::ScriptEnded);
  EXPECT_GE(machine.secondsSinceStart(), 5.0);
}

}  // namespace
