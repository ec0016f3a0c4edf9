#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/child_process.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/escaped_text.h"
#include "platform/printer_record.h"
#include "platform/settings.h"
#include "platform/shell.h"

namespace pc {

namespace {

// How long a printer that takes nothing is left before it is tried again.
constexpr double writeRetrySeconds = 0.02;
// How often the end of the print command is looked for (a real process: real time).
constexpr int commandLookMillis = 5;

std::vector<std::string> printedMemory;

// The job under way: what the lines are written to, and the print command reading them.
struct PrintJob {
  int fd = -1;
  pid_t command = -1;
};
PrintJob job;

// What failed, for the line below the error handler's text.
std::string pendingFault;
// The program the print command starts, for the line that says how it ended.
std::string commandName;

[[noreturn]] void deviceFaultError(const std::string& why) {
  pendingFault = escapedForTerminal("printer: " + why);
  throw DeviceError{deviceFault};
}

std::string lastSystemError() { return std::strerror(errno); }

// The job is given up: nothing more reaches the printer, and a command is stopped, so
// that no half job is printed later.
void abandonJob() {
  if (job.fd >= 0) ::close(job.fd);
  if (job.command > 0) {
    kill(job.command, SIGKILL);
    waitForChild(job.command);
  }
  job = {};
}

// Runs a wait that may leave the mode (a key trap at its poll point); the job goes then.
template <class Wait>
void waitOrAbandon(Wait wait) {
  try {
    wait();
  } catch (...) {
    abandonJob();
    throw;
  }
}

// Starts the print command with a pipe on its standard input, without a shell.
void startCommand(const std::string& command) {
  std::optional<std::vector<std::string>> words = splitCommandWords(command);
  if (!words || words->empty())
    deviceFaultError("the setting \"command:" + command + "\" names no program");
  commandName = words->front();
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) deviceFaultError("no pipe for " + commandName + ": " + lastSystemError());
  // The program's end must not block: a command that stops reading is waited for at poll
  // points, and only so long.
  fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
  // What the command says ("request id is ...") would be written over the program's
  // screen; its exit status is what tells a failed job.
  StartedChild child = startChild(*words, {.input = pipeFds[0], .quiet = true});
  ::close(pipeFds[0]);
  if (!child.started()) {
    ::close(pipeFds[1]);
    // As a shell says it: 127 for a program that is not there, 126 for one that cannot run.
    deviceFaultError(programOutcomeText(commandName, child.error == ENOENT ? 127 : 126));
  }
  job = {pipeFds[1], child.pid};
}

void openPrinter() {
  if (job.fd >= 0) return;
  const std::string& what = platformSettings().printer;
  // O_NONBLOCK: a printer that is off line or full makes the writes wait here, at poll
  // points, instead of in the kernel. A file may be a FIFO or a device too: the open must
  // not wait for a reader either.
  if (what.rfind("command:", 0) == 0) {
    startCommand(what.substr(8));
  } else if (what.rfind("device:", 0) == 0) {
    job.fd = ::open(what.c_str() + 7, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } else if (what.rfind("file:", 0) == 0) {
    job.fd = ::open(what.c_str() + 5, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                    0644);
  }
  if (job.fd < 0) {
    const size_t colon = what.find(':');
    deviceFaultError(colon == std::string::npos ? "the setting \"" + what + "\" names no printer"
                                                : what.substr(colon + 1) + ": " + lastSystemError());
  }
}

// A print command that has gone would end the program with SIGPIPE: the write is made with
// SIGPIPE blocked, and the one it raised is taken before SIGPIPE is unblocked; the write's
// EPIPE says the rest.
ssize_t writeWithoutSigpipe(int fd, std::string_view bytes) {
  sigset_t pipeOnly, before;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
  ssize_t n = ::write(fd, bytes.data(), bytes.size());
  int error = errno;
  if (n < 0 && error == EPIPE) {
    timespec none{};
    sigtimedwait(&pipeOnly, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}

bool waitForCommand(ChildEnd& end);

// A command that closed its input: its exit status or signal when it failed, else that it
// stopped reading. The job is over either way.
std::string whyTheCommandStoppedReading() {
  ::close(job.fd);
  job.fd = -1;
  ChildEnd end;
  std::string why = commandName + " stopped reading";
  if (waitForCommand(end) && (end.kind != ChildEnd::exited || end.number != 0))
    why = programOutcomeText(commandName, end.shellStatus());
  job = {};
  return why;
}

void writeAll(std::string_view bytes) {
  int64_t stalledSince = -1;  // monotonic microseconds of the program's clock
  while (!bytes.empty()) {
    ssize_t n = writeWithoutSigpipe(job.fd, bytes);
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
      stalledSince = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int64_t now = backend().monotonicMicros();
      if (stalledSince < 0) stalledSince = now;
      if (now - stalledSince >= int64_t(printerStallSeconds * 1e6)) {
        abandonJob();
        deviceFaultError("took nothing for " + std::to_string(int(printerStallSeconds)) + " s");
      }
      waitOrAbandon([] { sleepSeconds(writeRetrySeconds); });
      continue;
    }
    // The command has gone (EPIPE): how it ended says why, as at the job's end, whether it
    // ended before or after the first write took its bytes. The device failed (EIO), ...
    if (errno == EPIPE && job.command > 0) deviceFaultError(whyTheCommandStoppedReading());
    const std::string why = lastSystemError();
    abandonJob();
    deviceFaultError(why);
  }
}

// Waits for the print command to end, with poll points; false when it does not end within
// printerStallSeconds (it is then stopped).
bool waitForCommand(ChildEnd& end) {
  auto start = std::chrono::steady_clock::now();
  auto limit = std::chrono::duration<double>(printerStallSeconds);
  while (!childHasEnded(job.command, end)) {
    if (std::chrono::steady_clock::now() - start >= limit) {
      abandonJob();
      return false;
    }
    poll(nullptr, 0, commandLookMillis);
    waitOrAbandon([] { pollPoint(); });
  }
  return true;
}

}  // namespace

void printerLine(std::string_view bytes) {
  if (platformSettings().printer == "memory") {
    printedMemory.emplace_back(bytes);
    return;
  }
  openPrinter();
  std::string line(bytes);
  line += "\r\n";
  writeAll(line);
}

void printerFinish() {
  // On Linux a close interrupted by a signal has closed the descriptor all the same.
  bool closedWell = job.fd < 0 || ::close(job.fd) == 0 || errno == EINTR;
  job.fd = -1;
  if (job.command > 0) {
    ChildEnd end;
    bool ended = waitForCommand(end);
    job = {};
    if (!ended)
      deviceFaultError(commandName + " did not finish within " +
                       std::to_string(int(printerStallSeconds)) + " s");
    if (end.kind != ChildEnd::exited || end.number != 0)
      deviceFaultError(programOutcomeText(commandName, end.shellStatus()));
  }
  if (!closedWell) deviceFaultError("closing it failed: " + lastSystemError());
}

std::vector<std::string>& printedLines() { return printedMemory; }

std::string takePrinterFaultText() {
  std::string text;
  text.swap(pendingFault);
  return text;
}

}  // namespace pc
