// The program's signals: the end signals are noted for the poll point and the abort
// routine; every other signal that ends a process by default restores the display and
// then kills the program with that same signal. Each case runs in a child process of its
// own (a death test), as the handlers stay for the whole process.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/signals.h"

namespace {

void say(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// The display's restore as a signal handler may run it: one write().
void restoreDisplay() { say("display restored\n"); }

[[noreturn]] void dieOf(int sig) {
  pc::installSignalHandlers();
  pc::setEmergencyRestore(restoreDisplay);
  raise(sig);
  say("still alive\n");
  _exit(0);
}

TEST(SignalsDeathTest, EveryFatalSignalRestoresTheDisplayAndKillsTheProgramWithItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int count = 0;
  const int* fatal = pc::fatalSignals(count);
  ASSERT_GE(count, 17);
  for (int i = 0; i < count; ++i) {
    int sig = fatal[i];
    EXPECT_EXIT(dieOf(sig), ::testing::KilledBySignal(sig), "display restored")
        << "signal " << sig << " (" << sigabbrev_np(sig) << ")";
  }
  EXPECT_EXIT(dieOf(SIGRTMIN + 1), ::testing::KilledBySignal(SIGRTMIN + 1), "display restored");
}

TEST(SignalsDeathTest, EverySignalThatEndsAProcessIsFatalButTheEndSignals) {
  int count = 0;
  const int* fatal = pc::fatalSignals(count);
  for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    EXPECT_NE(std::find(fatal, fatal + count, sig), fatal + count) << sigabbrev_np(sig);
  }
  for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGKILL, SIGSTOP, SIGCHLD, SIGWINCH, SIGTSTP, SIGCONT,
                  SIGXFSZ})
    EXPECT_EQ(std::find(fatal, fatal + count, sig), fatal + count) << sigabbrev_np(sig);
}

// A write past the file-size limit is an error the program reports (a full disk), not a
// death: after the handlers are installed, such a write fails with EFBIG and the program
// lives on.
[[noreturn]] void writePastTheFileSizeLimit() {
  pc::installSignalHandlers();
  struct rlimit limit {16, 16};
  setrlimit(RLIMIT_FSIZE, &limit);
  char path[] = "/tmp/velkora-fsize-XXXXXX";
  int fd = mkstemp(path);
  unlink(path);
  char bytes[64] = {};
  ssize_t cut = write(fd, bytes, sizeof bytes);   // cut to the limit
  ssize_t past = write(fd, bytes, sizeof bytes);  // past it
  _exit(cut == 16 && past < 0 && errno == EFBIG ? 0 : 1);
}

TEST(SignalsDeathTest, AWritePastTheFileSizeLimitFailsInsteadOfKilling) {
  EXPECT_EXIT(writePastTheFileSizeLimit(), ::testing::ExitedWithCode(0), "");
}

// Checks in the child process: a failed one ends it with its line number.
#define REQUIRE(condition)                  \
  do {                                      \
    if (!(condition)) {                     \
      say("failed: " #condition "\n");      \
      _exit(1);                             \
    }                                       \
  } while (0)

[[noreturn]] void endSignalsAreNotedAndTaken() {
  pc::installSignalHandlers();
  pc::setEmergencyRestore(restoreDisplay);
  REQUIRE(pc::endSignal() == 0 && !pc::endRequestPending());
  raise(SIGTERM);
  REQUIRE(pc::endSignal() == SIGTERM);
  REQUIRE(pc::endRequestPending());
  REQUIRE(!pc::hangupReceived());
  // The abort routine begins: its farewell is shown; a second signal ends the farewell.
  pc::beginOrderlyEnd();
  REQUIRE(pc::orderlyEndBegun() && !pc::endRequestPending());
  raise(SIGINT);
  REQUIRE(pc::endRequestPending());
  REQUIRE(pc::endSignal() == SIGTERM);  // the first one tells the exit code
  raise(SIGHUP);
  REQUIRE(pc::hangupReceived());
  // Ctrl+C typed on the raw terminal counts as SIGINT.
  pc::clearEndRequests();
  pc::requestEnd(SIGINT);
  REQUIRE(pc::endSignal() == SIGINT && pc::endRequestPending() && !pc::orderlyEndBegun());
  _exit(pc::exitCodeForSignal(SIGTERM));
}

TEST(SignalsDeathTest, EndSignalsAreNotedForTheAbortRoutineAndDoNotKill) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endSignalsAreNotedAndTaken(), ::testing::ExitedWithCode(143), "^$");
}

[[noreturn]] void interruptsBelongToTheForegroundProgram() {
  pc::installSignalHandlers();
  pc::setEmergencyRestore(restoreDisplay);
  pc::ignoreInterruptsWhileChildRuns(true);
  raise(SIGINT);
  raise(SIGQUIT);
  REQUIRE(!pc::endRequestPending());
  pc::ignoreInterruptsWhileChildRuns(false);
  raise(SIGINT);
  REQUIRE(pc::endSignal() == SIGINT);
  raise(SIGQUIT);  // fatal again
  _exit(0);
}

TEST(SignalsDeathTest, WhileAProgramRunsInTheForegroundItsInterruptsAreIgnoredHere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(interruptsBelongToTheForegroundProgram(), ::testing::KilledBySignal(SIGQUIT),
              "display restored");
}

}  // namespace
