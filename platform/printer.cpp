#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/printer_record.h"
#include "platform/settings.h"

namespace pc {

namespace {


std::vector<std::string> printedMemory;
int printerFd = -1;
pid_t printerPid = -1;

std::vector<std::string> splitWords(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Starts the print command with a pipe on its standard input, without a shell.
void startCommand(const std::string& command) {
  std::vector<std::string> words = splitWords(command);
  if (words.empty()) throw DeviceError{deviceFault};
  // The argument vector is built before the fork: the child only duplicates and executes.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw DeviceError{deviceFault};
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    throw DeviceError{deviceFault};
  }
  if (pid == 0) {
    dup2(pipeFds[0], 0);
    // What the command says ("request id is ...") would be written over the program's
    // screen; its exit status is what tells a failed job.
    int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[0]);
  printerFd = pipeFds[1];
  printerPid = pid;
}

void openPrinter() {
  if (printerFd >= 0) return;
  const std::string& what = platformSettings().printer;
  signal(SIGPIPE, SIG_IGN);
  if (what.rfind("command:", 0) == 0) {
    startCommand(what.substr(8));
  } else if (what.rfind("device:", 0) == 0) {
    printerFd = ::open(what.c_str() + 7, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } else if (what.rfind("file:", 0) == 0) {
    printerFd = ::open(what.c_str() + 5, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  if (printerFd < 0) throw DeviceError{deviceFault};
}

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(printerFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      printerFinish();
      throw DeviceError{deviceFault};
    }
    bytes.remove_prefix(size_t(n));
  }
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
  if (printerFd >= 0) ::close(printerFd);
  printerFd = -1;
  if (printerPid > 0) {
    int status = 0;
    while (waitpid(printerPid, &status, 0) < 0 && errno == EINTR) {
    }
    printerPid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw DeviceError{deviceFault};
  }
}

std::vector<std::string>& printedLines() { return printedMemory; }

}  // namespace pc
