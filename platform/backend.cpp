#include "platform/backend.h"

#include <algorithm>
#include <deque>

#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/keytraps.h"
#include "platform/poll_state.h"
#include "platform/signals.h"

namespace pc {

namespace {

Backend* current = nullptr;
std::deque<KeyEvent> inputQueue;
// What was last rendered: the model's version and the cursor, which the version leaves out.
struct Presented {
  uint64_t version = ~uint64_t(0);
  int cursorRow = 0, cursorCol = 0;
  bool cursorShown = false;
  bool matches(const ScreenModel& m) const {
    return m.version == version && m.cursorRow == cursorRow && m.cursorCol == cursorCol &&
           m.cursorShown == cursorShown;
  }
};
Presented presented;
int64_t lastPresentMicros = 0;  // monotonic
int idlePolls = 0;

// A model that changes while Morse is keyed is rendered at most this often; an idle
// program renders at once.
constexpr int64_t presentIntervalMicros = 15'000;
// While Morse is keyed, a poll point outside a wait (a key read between letters) leaves the
// rendering to the next wait that has room for it, so the edge after it is not held up; a
// screen not shown for this long is rendered there all the same.
constexpr int64_t deferredPresentLimitMicros = 250'000;
// Idle polls in a row before each further one sleeps, and how long.
constexpr int idlePollsBeforeSleep = 8;
constexpr int64_t idleSliceMicros = 10'000;

// What one kind of poll work has cost, learnt from the times before: up at once to a new
// worst case, slowly down again. A sample counts at most `ceiling`, so a trap handler that
// ran a long wait of its own does not shut the poll work out of every later wait.
class WorkCost {
 public:
  constexpr WorkCost(int64_t guess, int64_t ceiling) : micros_(guess), ceiling_(ceiling) {}
  void learn(int64_t cost) {
    cost = std::clamp<int64_t>(cost, 0, ceiling_);
    micros_ = cost >= micros_ ? cost : micros_ - (micros_ - cost) / 16;
  }
  // The time that must be left before a deadline for the work to run there.
  int64_t room() const { return 2 * micros_ + marginMicros; }

 private:
  static constexpr int64_t marginMicros = 100;
  int64_t micros_, ceiling_;
};

// A whole changed screen costs a local terminal some 0.3 ms, a slow link 1.5 ms; the
// screens drawn before the keying starts teach the real figure.
constexpr WorkCost presentGuess{500, 5'000};
// Reading and decoding the keys that arrived.
constexpr WorkCost keysGuess{50, 2'000};
// The handlers of fired traps: they set requests and open fields, a few microseconds; only
// the polls where one ran are learnt from.
constexpr WorkCost trapsGuess{100, 2'000};
// A trap handler that ran this long (an editor opened, a carrier keyed) interrupted the
// keying on purpose; shorter ones are stalls the delay chain catches up on.
constexpr int64_t longTrapHandlerMicros = 50'000;
WorkCost presentCost = presentGuess;
WorkCost keysCost = keysGuess;
WorkCost trapsCost = trapsGuess;

int64_t monotonicNow() { return current->monotonicMicros(); }

void presentIfChanged(bool idle) {
  const ScreenModel& m = screenModel();
  if (presented.matches(m)) return;
  int64_t now = monotonicNow();
  if (!idle && now - lastPresentMicros < presentIntervalMicros) return;
  current->present(m);
  presented = {m.version, m.cursorRow, m.cursorCol, m.cursorShown};
  lastPresentMicros = now;
  presentCost.learn(monotonicNow() - now);
}

// The PC's keyboard buffer held 15 keys; a key typed into a full buffer was dropped with a
// beep, and so it is here.
constexpr size_t keyBufferSize = 15;

void takeArrivedKeys() {
  KeyEvent key;
  while (current->pollKey(key)) {
    noteBusy();
    if (offerKeyToTraps(key)) continue;
    if (inputQueue.size() < keyBufferSize)
      inputQueue.push_back(key);
    else
      current->bell();
  }
}

}  // namespace

Backend& backend() { return *current; }

void useBackend(Backend* b) {
  current = b;
  inputQueue.clear();
  presented = {};
  lastPresentMicros = 0;
  idlePolls = 0;
  presentCost = presentGuess;
  keysCost = keysGuess;
  trapsCost = trapsGuess;
  resetDelayChain();
  if (b) putTheKeyUpBeforeStops();
}

// The running mode ends when the display has gone or an end signal asks for it; the
// start-up loop's caller then runs the abort routine (signals.h). This holds for every
// back end, so none of them has to look at the signals itself.
void endIfDisplayGoneOrEndAsked() {
  if (current->closed() || endRequestPending() || hangupReceived()) throw EndProgram{0};
}

namespace {

// Runs the handlers of fired traps; returns what they cost.
int64_t runTrapHandlers() {
  const int64_t start = monotonicNow();
  runPendingTraps();
  const int64_t cost = monotonicNow() - start;
  if (cost > longTrapHandlerMicros) breakDelayChain();
  return cost;
}

}  // namespace

void pollPoint() {
  takeArrivedKeys();
  endIfDisplayGoneOrEndAsked();
  if (!delayChainHot() || monotonicNow() - lastPresentMicros >= deferredPresentLimitMicros)
    presentIfChanged(idlePolls > 0);
  runTrapHandlers();
}

void pollPointBefore(long double deadline) {
  auto left = [deadline] { return deadline - (long double)monotonicNow(); };
  if (left() > keysCost.room()) {
    int64_t start = monotonicNow();
    takeArrivedKeys();
    keysCost.learn(monotonicNow() - start);
  }
  endIfDisplayGoneOrEndAsked();
  if (left() > presentCost.room()) presentIfChanged(false);
  if (left() > trapsCost.room()) {
    if (int64_t cost = runTrapHandlers(); cost > 0) trapsCost.learn(cost);
  }
}

int64_t pollWorkBoundMicros() { return std::min(keysCost.room(), trapsCost.room()); }

void noteIdlePoll() {
  if (++idlePolls > idlePollsBeforeSleep) {
    presentIfChanged(true);
    current->idle(idleSliceMicros);
  }
}

void noteBusy() { idlePolls = 0; }

std::string inkey() {
  pollPoint();
  if (inputQueue.empty()) {
    noteIdlePoll();
    return "";
  }
  noteBusy();
  KeyEvent key = inputQueue.front();
  inputQueue.pop_front();
  return key.code;
}

void pushKey(const KeyEvent& key) { inputQueue.push_back(key); }
void clearKeyQueue() { inputQueue.clear(); }
size_t pendingKeyCount() { return inputQueue.size(); }

}  // namespace pc
