// Starting outside programs: the one place of the program that makes a process.
//
// A child is started with an argument vector (the program is looked for on PATH), never
// through a shell. Whatever this process has done with its signals (handlers for the end
// and fatal signals, SIGPIPE ignored while printing, SIGINT ignored while the editor runs,
// blocked signals), a child starts as a program started from a shell does: every signal at
// its default disposition and none blocked. It inherits standard input, output and error
// unless told otherwise; every other descriptor of the program is opened close-on-exec.
//
// Who calls it: the back ends' runProgram (the editor) and the printer (the print command).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pc {

struct ChildStreams {
  int input = -1;      // becomes the child's standard input; -1 keeps the program's
  bool quiet = false;  // standard output and error go to /dev/null
};

// A started child, or why it could not be started (the errno of the fork or the exec:
// ENOENT for a program that is not there).
struct StartedChild {
  pid_t pid = -1;
  int error = 0;
  bool started() const { return pid > 0; }
};

StartedChild startChild(const std::vector<std::string>& argv, const ChildStreams& streams = {});

// How a child ended.
struct ChildEnd {
  enum Kind { exited, killed, lost } kind = lost;  // lost: it could not be waited for
  int number = 0;  // the exit status, or the signal that killed it
  // As a shell's $? tells it: the status, or 128 plus the signal; 127 when it was lost.
  int shellStatus() const;
};

// Whether the child has ended, without waiting: false while it runs. A child that cannot
// be waited for (already reaped, not ours) counts as ended and lost.
bool childHasEnded(pid_t pid, ChildEnd& end);

// Waits until the child ends, through interruptions by signals. `onInterrupted` (if any) is
// called after each interruption, e.g. to pass an end signal on to the child.
ChildEnd waitForChild(pid_t pid, void (*onInterrupted)(pid_t) = nullptr);

// Runs a program in the foreground and waits for it, as system() does but without a shell:
// while it runs, Ctrl+C and Ctrl+\ (SIGINT and SIGQUIT from the terminal) are its own and
// this process ignores them; an end signal this process receives meanwhile (SIGTERM,
// SIGHUP) is passed on to the child, so that both end. Returns the shell status: 127 when
// the program is not there, 126 when it cannot be executed.
int runInForeground(const std::vector<std::string>& argv);

}  // namespace pc
