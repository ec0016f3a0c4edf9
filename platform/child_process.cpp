#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace pc {
namespace {

constexpr int notFoundStatus = 127;
constexpr int notExecutableStatus = 126;

ChildEnd endFromWaitStatus(int raw) {
  if (WIFEXITED(raw)) return {ChildEnd::exited, WEXITSTATUS(raw)};
  if (WIFSIGNALED(raw)) return {ChildEnd::killed, WTERMSIG(raw)};
  return {};
}

// In the child, between fork and exec: async-signal-safe calls only. Every handler and
// every ignored signal goes back to its default, nothing stays blocked, the streams are put
// in place; a failed exec sends its errno back through the close-on-exec pipe.
[[noreturn]] void becomeTheProgram(char* const* args, const ChildStreams& streams, int errorPipe) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (streams.input >= 0) dup2(streams.input, STDIN_FILENO);
  if (streams.quiet) {
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
  }
  execvp(args[0], args);
  int error = errno;
  ssize_t ignored = write(errorPipe, &error, sizeof error);
  (void)ignored;
  _exit(notFoundStatus);
}

bool endSignalPassedOn = false;

// An end signal came while the foreground program ran: it ends too (an editor saves what
// it can), and the program's end follows once it is gone.
void passOnEndSignal(pid_t child) {
  if (endSignalPassedOn || !endRequestPending()) return;
  endSignalPassedOn = true;
  kill(child, hangupReceived() ? SIGHUP : SIGTERM);
}

}  // namespace

int ChildEnd::shellStatus() const {
  switch (kind) {
    case exited: return number;
    case killed: return exitCodeForSignal(number);
    case lost: break;
  }
  return notFoundStatus;
}

StartedChild startChild(const std::vector<std::string>& argv, const ChildStreams& streams) {
  StartedChild child;
  if (argv.empty() || argv[0].empty()) {
    child.error = ENOENT;
    return child;
  }
  // Everything the child needs is made before the fork.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    child.error = errno;
    return child;
  }
  // No handler of the program may run in the child before its signals are reset.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  pid_t pid = fork();
  if (pid == 0) becomeTheProgram(args.data(), streams, errorPipe[1]);
  int forkError = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  ::close(errorPipe[1]);
  if (pid < 0) {
    ::close(errorPipe[0]);
    child.error = forkError;
    return child;
  }
  // The exec closes the pipe; a failed one has written its errno first.
  int execError = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(errorPipe[0]);
  if (got == ssize_t(sizeof execError)) {
    waitForChild(pid);
    child.error = execError;
    return child;
  }
  child.pid = pid;
  return child;
}

bool childHasEnded(pid_t pid, ChildEnd& end) {
  int raw = 0;
  pid_t got;
  do {
    got = waitpid(pid, &raw, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  end = got == pid ? endFromWaitStatus(raw) : ChildEnd{};
  return true;
}

ChildEnd waitForChild(pid_t pid, void (*onInterrupted)(pid_t)) {
  int raw = 0;
  for (;;) {
    pid_t got = waitpid(pid, &raw, 0);
    if (got == pid) return endFromWaitStatus(raw);
    if (got < 0 && errno != EINTR) return {};
    if (onInterrupted) onInterrupted(pid);
  }
}

int runInForeground(const std::vector<std::string>& argv) {
  ignoreInterruptsWhileChildRuns(true);
  StartedChild child = startChild(argv);
  int status = notFoundStatus;
  if (child.started()) {
    endSignalPassedOn = false;
    passOnEndSignal(child.pid);  // one that came just before the start
    status = waitForChild(child.pid, passOnEndSignal).shellStatus();
  } else if (child.error != ENOENT && child.error != ENOTDIR) {
    status = notExecutableStatus;
  }
  ignoreInterruptsWhileChildRuns(false);
  return status;
}

}  // namespace pc
