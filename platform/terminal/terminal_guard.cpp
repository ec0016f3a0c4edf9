#include "platform/terminal/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace pc {
namespace {

volatile sig_atomic_t hangup = 0;
volatile sig_atomic_t endSignal = 0;

int terminalFd = -1;
bool haveModes = false;
termios originalModes{};
char resetSequences[256] = {};
size_t resetLength = 0;

void (*orderlyRestore)() = nullptr;
std::terminate_handler previousTerminate = nullptr;
bool atexitRegistered = false;

constexpr std::array<int, 3> endSignals = {SIGHUP, SIGINT, SIGTERM};
constexpr std::array<int, 5> crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, 3> previousEnd{};
std::array<struct sigaction, 5> previousCrash{};
struct sigaction previousInt{}, previousQuit{};

void onEndSignal(int sig) {
  if (sig == SIGHUP) hangup = 1;
  endSignal = 1;
}

// Only async-signal-safe calls here.
void onCrashSignal(int sig) {
  if (resetLength > 0 && terminalFd >= 0) {
    ssize_t ignored = write(terminalFd, resetSequences, resetLength);
    (void)ignored;
  }
  if (haveModes) tcsetattr(terminalFd, TCSANOW, &originalModes);
  signal(sig, SIG_DFL);
  raise(sig);
}

void onTerminate() {
  if (orderlyRestore) orderlyRestore();
  if (previousTerminate) previousTerminate();
  std::abort();
}

void atExit() {
  if (orderlyRestore) orderlyRestore();
}

void install(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = handler == onCrashSignal ? SA_RESETHAND : 0;
  sigaction(sig, &sa, previous);
}

}  // namespace

void guardTerminal(int fd) {
  terminalFd = fd;
  haveModes = tcgetattr(fd, &originalModes) == 0;
  hangup = 0;
  endSignal = 0;
  for (size_t i = 0; i < endSignals.size(); ++i) install(endSignals[i], onEndSignal, &previousEnd[i]);
  for (size_t i = 0; i < crashSignals.size(); ++i)
    install(crashSignals[i], onCrashSignal, &previousCrash[i]);
  previousTerminate = std::set_terminate(onTerminate);
  if (!atexitRegistered) atexitRegistered = std::atexit(atExit) == 0;
}

void unguardTerminal() {
  for (size_t i = 0; i < endSignals.size(); ++i) sigaction(endSignals[i], &previousEnd[i], nullptr);
  for (size_t i = 0; i < crashSignals.size(); ++i)
    sigaction(crashSignals[i], &previousCrash[i], nullptr);
  std::set_terminate(previousTerminate);
  orderlyRestore = nullptr;
  resetLength = 0;
  haveModes = false;
}

void setEmergencyReset(const std::string& controlSequences) {
  resetLength = std::min(controlSequences.size(), sizeof resetSequences);
  std::memcpy(resetSequences, controlSequences.data(), resetLength);
}

void setOrderlyRestore(void (*restore)()) { orderlyRestore = restore; }

bool hangupReceived() { return hangup != 0; }
bool endRequested() { return endSignal != 0; }
void requestEnd() { endSignal = 1; }

void ignoreInterruptsWhileChildRuns(bool ignore) {
  if (ignore) {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &previousInt);
    sigaction(SIGQUIT, &sa, &previousQuit);
  } else {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGQUIT, &previousQuit, nullptr);
  }
}

void resetSignalsForChild() {
  for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    signal(sig, SIG_DFL);
  }
}

}  // namespace pc
