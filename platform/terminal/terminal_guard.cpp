/*
 * Keeps the terminal's original modes and a reset text in static storage, where a fatal signal's
 * handler can use them without allocating. guardTerminal() has to come before setEmergencyReset(),
 * as it empties the reset text.
 */
#include "platform/terminal/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/signals.h"

namespace pc {
namespace {

int terminalFd = -1;
volatile bool haveModes = false;
termios originalModes{};
char resetSequences[256] = {};
volatile size_t resetLength = 0;

// Runs in a signal handler: async-signal-safe calls only.
void restoreFromSignal() {
  if (terminalFd < 0) return;
  if (resetLength > 0) {
    ssize_t ignored = write(terminalFd, resetSequences, resetLength);
    (void)ignored;
  }
  if (haveModes) tcsetattr(terminalFd, TCSANOW, &originalModes);
}

}  // namespace

void guardTerminal(int fd, void (*orderlyRestore)()) {
  terminalFd = fd;
  // If the modes cannot be read, the handler must not apply the zeroed structure.
  haveModes = tcgetattr(fd, &originalModes) == 0;
  resetLength = 0;
  setEmergencyRestore(restoreFromSignal);
  setOrderlyRestore(orderlyRestore);
}

void setEmergencyReset(const std::string& controlSequences) {
  size_t length = std::min(controlSequences.size(), sizeof resetSequences);
  // A length of 0 during the copy keeps a signal from writing half-copied sequences.
  resetLength = 0;
  std::memcpy(resetSequences, controlSequences.data(), length);
  resetLength = length;
}

void unguardTerminal() {
  // The restores are unregistered before the state they use is cleared.
  setEmergencyRestore(nullptr);
  setOrderlyRestore(nullptr);
  resetLength = 0;
  haveModes = false;
  terminalFd = -1;
}

}  // namespace pc
