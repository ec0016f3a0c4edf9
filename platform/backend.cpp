#include "platform/backend.h"

#include <deque>

#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/keytraps.h"
#include "platform/poll_state.h"

namespace pc {

namespace {

Backend* current = nullptr;
std::deque<KeyEvent> inputQueue;
uint64_t presentedVersion = ~uint64_t(0);
int64_t lastPresentMicros = 0;
int idlePolls = 0;

// A model that changes while Morse is keyed is rendered at most this often; an idle
// program renders at once.
constexpr int64_t presentIntervalMicros = 15'000;
// Idle polls in a row before each further one sleeps, and how long.
constexpr int idlePollsBeforeSleep = 8;
constexpr int64_t idleSliceMicros = 10'000;

void presentIfChanged(bool idle) {
  const ScreenModel& m = screenModel();
  if (m.version == presentedVersion) return;
  int64_t now = current->nowMicros();
  if (!idle && now - lastPresentMicros < presentIntervalMicros) return;
  current->present(m);
  presentedVersion = m.version;
  lastPresentMicros = now;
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
  presentedVersion = ~uint64_t(0);
  lastPresentMicros = 0;
  idlePolls = 0;
}

void pollPoint() {
  takeArrivedKeys();
  if (current->closed()) throw EndProgram{0};
  presentIfChanged(idlePolls > 0);
  runPendingTraps();
}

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
