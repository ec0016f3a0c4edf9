#include "platform/signals.h"

#include <signal.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "platform/keying.h"

namespace pc {
namespace {

volatile sig_atomic_t firstEndSignal = 0;
volatile sig_atomic_t endSignalsCame = 0;
volatile sig_atomic_t endSignalsTaken = 0;
volatile sig_atomic_t hangup = 0;
volatile sig_atomic_t orderlyEnd = 0;

void (*volatile emergencyRestore)() = nullptr;
void (*orderlyRestore)() = nullptr;
std::terminate_handler previousTerminate = nullptr;
bool installed = false;

constexpr std::array<int, 3> endSignals = {SIGHUP, SIGINT, SIGTERM};

// Every signal whose default action ends the process, but the end signals, SIGKILL and
// SIGXFSZ; the real-time signals (whose default ends it too) are added when installing.
constexpr int fatalSignalList[] = {
    SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGPOLL, SIGSYS,    SIGTRAP, SIGSTKFLT, SIGPWR, SIGSEGV, SIGBUS, SIGFPE,   SIGILL,
    SIGABRT};

// A crash by stack overflow still runs its handler, on a stack of its own.
alignas(16) char alternateStack[64 * 1024];

struct sigaction previousInt {}, previousQuit {};

// The signals that stop the process by default (SIGSTOP cannot be caught), and what handled
// each before the key was put first: the default, or a display's own (curses gives the
// terminal back on SIGTSTP, stops, and takes it again on SIGCONT).
constexpr std::array<int, 3> stopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};
std::array<struct sigaction, 3> stopHandlingBefore{};

// Async-signal-safe calls only.
void onEndSignal(int sig) {
  int savedErrno = errno;
  dropKeyingLinesFromSignal();
  if (sig == SIGHUP) hangup = 1;
  if (firstEndSignal == 0) firstEndSignal = sig;
  endSignalsCame = endSignalsCame + 1;
  errno = savedErrno;
}

// Async-signal-safe calls only. The key goes up first: restoring the display can block on a
// terminal that is gone.
void onFatalSignal(int sig) {
  dropKeyingLinesFromSignal();
  if (void (*restore)() = emergencyRestore) restore();
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

// Stops as the default does, and afterwards takes the signal again.
void stopByDefault(int sig) {
  struct sigaction byDefault {}, mine {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(sig, &byDefault, &mine);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);  // the process stands here until SIGCONT
  sigaction(sig, &mine, nullptr);
}

// Async-signal-safe calls only, and then what handled the stop before. A stop may last for
// ever, and nothing keys while it lasts: the key goes up first. After SIGCONT the keying
// goes on with its next edge; the delay chain starts again from then.
void onStopSignal(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  dropKeyingLinesFromSignal();
  for (size_t i = 0; i < stopSignals.size(); ++i) {
    if (stopSignals[i] != sig) continue;
    const struct sigaction& before = stopHandlingBefore[i];
    if (before.sa_flags & SA_SIGINFO)
      before.sa_sigaction(sig, info, context);
    else if (before.sa_handler == SIG_DFL)
      stopByDefault(sig);
    else if (before.sa_handler != SIG_IGN)
      before.sa_handler(sig);
  }
  errno = savedErrno;
}

bool isOnStopSignal(const struct sigaction& sa) {
  return (sa.sa_flags & SA_SIGINFO) && sa.sa_sigaction == onStopSignal;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);  // no other handler runs in the middle of this one
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

[[noreturn]] void onTerminate() {
  dropKeyingLinesFromSignal();
  if (orderlyRestore) orderlyRestore();
  if (previousTerminate) previousTerminate();
  std::abort();
}

void atExit() {
  if (orderlyRestore) orderlyRestore();
}

// An update of the counters from the program itself must not be lost to a handler that
// interrupts it halfway.
template <class Update>
void withSignalsBlocked(Update update) {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  update();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void installSignalHandlers() {
  if (installed) return;
  installed = true;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  // No SA_RESTART: a sleep or a wait returns early, so the end is seen at once.
  for (int sig : endSignals) install(sig, onEndSignal, 0);
  for (int sig : fatalSignalList) install(sig, onFatalSignal, SA_ONSTACK | SA_RESETHAND);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onFatalSignal, SA_RESETHAND);
  // A file that reaches the size limit fails the write (EFBIG), which the file layer
  // reports as a full disk to the error handler, instead of killing the program mid-record.
  signal(SIGXFSZ, SIG_IGN);
  previousTerminate = std::set_terminate(onTerminate);
  std::atexit(atExit);
}

void putTheKeyUpBeforeStops() {
  if (!installed) return;
  for (size_t i = 0; i < stopSignals.size(); ++i) {
    struct sigaction now {};
    sigaction(stopSignals[i], nullptr, &now);
    // An ignored stop does not stop; and ours stays as it is.
    if ((!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) || isOnStopSignal(now)) continue;
    struct sigaction mine {};
    mine.sa_sigaction = onStopSignal;
    sigfillset(&mine.sa_mask);  // an end signal's drop does not run in the middle of this one
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    withSignalsBlocked([&] {
      stopHandlingBefore[i] = now;
      sigaction(stopSignals[i], &mine, nullptr);
    });
  }
}

int endSignal() { return firstEndSignal; }
bool endRequestPending() { return endSignalsCame > endSignalsTaken; }
bool hangupReceived() { return hangup != 0; }

void requestEnd(int signalNumber) {
  withSignalsBlocked([signalNumber] {
    if (signalNumber == SIGHUP) hangup = 1;
    if (firstEndSignal == 0) firstEndSignal = signalNumber;
    endSignalsCame = endSignalsCame + 1;
  });
}

void beginOrderlyEnd() {
  withSignalsBlocked([] {
    orderlyEnd = 1;
    endSignalsTaken = endSignalsCame;
  });
}

bool orderlyEndBegun() { return orderlyEnd != 0; }

void clearEndRequests() {
  withSignalsBlocked([] {
    firstEndSignal = 0;
    endSignalsCame = 0;
    endSignalsTaken = 0;
    hangup = 0;
    orderlyEnd = 0;
  });
}

const int* fatalSignals(int& count) {
  count = int(std::size(fatalSignalList));
  return fatalSignalList;
}

void setEmergencyRestore(void (*restore)()) { emergencyRestore = restore; }
void setOrderlyRestore(void (*restore)()) { orderlyRestore = restore; }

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

}  // namespace pc
