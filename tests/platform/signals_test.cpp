// The program's signals: the end signals are noted for the poll point and the abort
// routine; every other signal that ends a process by default restores the display and
// then kills the program with that same signal. Each case runs in a child process of its
// own (a death test), as the handlers stay for the whole process.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/keying.h"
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

// A stop (kill -TSTP, a job in the background that touches the terminal) may last for
// ever: the key goes up before the program stops. A display's own handling of SIGTSTP
// (curses gives the terminal back and takes it again) still runs, and after SIGCONT the
// program goes on and keys again.
volatile sig_atomic_t displayHandledTheStop = 0;
void stopAsADisplayDoes(int sig) {
  struct sigaction byDefault {}, mine {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(sig, &byDefault, &mine);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), sig);
  sigaction(sig, &mine, nullptr);
  displayHandledTheStop = 1;
}

std::string lastLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

struct Stop {
  int sig;
  bool displayHandlesIt;
};

[[noreturn]] void keyDownAndStop(const Stop& c, const std::string& trace) {
  setpgid(0, 0);  // a group of its own, whose parent is outside it: a stop is not discarded
  pc::installSignalHandlers();
  if (c.displayHandlesIt) signal(c.sig, stopAsADisplayDoes);
  pc::HeadlessBackend machine;
  pc::useBackend(&machine);  // a display is in place
  pc::openKeyingPorts("trace:" + trace, "none");
  pc::portOut(pc::com1ModemControl, 3);
  raise(c.sig);
  pc::portOut(pc::com1ModemControl, 3);  // going on after SIGCONT
  pc::closeKeyingPorts();
  _exit(displayHandledTheStop == (c.displayHandlesIt ? 1 : 0) ? 0 : 1);
}

TEST(Signals, TheKeyGoesUpBeforeTheProgramStops) {
  for (Stop c : {Stop{SIGTSTP, false}, Stop{SIGTSTP, true}, Stop{SIGTTIN, false}, Stop{SIGTTOU, false}}) {
    std::string what = std::string(sigabbrev_np(c.sig)) + (c.displayHandlesIt ? " with the display's handler" : "");
    std::string trace = std::filesystem::temp_directory_path() /
                        ("velkora-stop-" + std::to_string(getpid()) + "-" + sigabbrev_np(c.sig));
    std::remove(trace.c_str());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) keyDownAndStop(c, trace);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child) << what;
    ASSERT_TRUE(WIFSTOPPED(status)) << what << ": status " << status;
    EXPECT_NE(lastLineOf(trace).find(" COM1 DTR=0 RTS=0"), std::string::npos)
        << what << ": stopped with the trace at \"" << lastLineOf(trace) << "\"";
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child) << what;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": status " << status;
    std::remove(trace.c_str());
  }
}

}  // namespace
