// Outside programs: a setting split into words as a shell splits them, the line that says
// how a program ended, and the process a child starts as.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/shell.h"

namespace {

using Words = std::vector<std::string>;

// Writes each word in angle brackets, so a failure shows where words begin and end: {"nano", "-v"}
// gives <nano><-v>, {"nano -v"} gives <nano -v>. A line without words gives an empty string, which
// stays distinct from "refused" for a quote or backslash left open.
std::string show(const std::optional<Words>& words) {
  if (!words) return "refused";
  std::string s;
  for (const std::string& w : *words) s += "<" + w + ">";
  return s;
}

TEST(CommandWords, SplitAsAShellSplitsWordsWithoutExpandingAnything) {
  struct Case {
    const char* line;
    std::optional<Words> want;
  } cases[] = {
      {"nano", Words{"nano"}},
      {"  nano \t -v  ", Words{"nano", "-v"}},
      {"", Words{}},
      {"nano -v", Words{"nano", "-v"}},
      {"\"nano -v\"", Words{"nano -v"}},  // one program whose name has a blank
      {"'/opt/my editor/ed' -x", Words{"/opt/my editor/ed", "-x"}},
      {"emacs -nw --eval '(setq x \"y\")'", Words{"emacs", "-nw", "--eval", "(setq x \"y\")"}},
      {"vi\\ m", Words{"vi m"}},
      {"a\\\\b", Words{"a\\b"}},
      {"\"a \\\"b\\\" \\\\ \\n\"", Words{"a \"b\" \\ \\n"}},  // in double quotes \n stays
      {"'it''s'", Words{"its"}},
      {"x'y'\"z\"", Words{"xyz"}},
      {"'' \"\"", Words{"", ""}},  // empty words are words
      {"$HOME/bin/ed ~ *.txt `date`", Words{"$HOME/bin/ed", "~", "*.txt", "`date`"}},
      {"ed; rm -rf x | cat", Words{"ed;", "rm", "-rf", "x", "|", "cat"}},
      {"'open", std::nullopt},
      {"\"open", std::nullopt},
      {"\"open\\\"", std::nullopt},
      {"trailing\\", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(pc::splitCommandWords(c.line)), show(c.want)) << "line: " << c.line;
  }
}

// Above 128 a status stands for a signal, so 128 + 9 = 137 names SIGKILL, while 128 itself is
// still a plain exit status. Success gives no line at all.
TEST(OutsidePrograms, TheLineSaysWhatBecameOfTheProgram) {
  struct Case {
    int status;
    const char* want;
  } cases[] = {
      {0, ""},
      {1, "nano: exited with status 1"},
      {2, "nano: exited with status 2"},
      {126, "nano: cannot be executed"},
      {127, "nano: command not found"},
      {128, "nano: exited with status 128"},
      {128 + SIGKILL, "nano: ended by signal 9 (SIGKILL)"},
      {128 + SIGSEGV, "nano: ended by signal 11 (SIGSEGV)"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::programOutcomeText("nano", c.status), c.want) << c.status;
}

class ChildProcess : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // A file that cannot be opened reads as an empty string, so a search in it finds nothing and the
  // expectation fails with an empty text.
  std::string readFile(const std::string& name) {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The process number keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("velkora-child-" + std::to_string(getpid()));
};

// The program ignores SIGPIPE while it prints, ignores SIGINT while the editor runs and has
// handlers and blocked signals of its own: none of that reaches a child.
TEST_F(ChildProcess, AChildStartsWithDefaultSignalsAndNoneBlocked) {
  // An ignored signal and the blocked mask survive exec, whereas exec itself puts a caught signal
  // back to its default. The old actions are kept so that they can be put back after the child has
  // ended.
  struct sigaction ignore {}, handler {}, oldPipe {}, oldUsr1 {};
  ignore.sa_handler = SIG_IGN;
  handler.sa_handler = [](int) {};
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigaction(SIGUSR1, &handler, &oldUsr1);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &before);

  // The path travels as the argument that sh -c calls $0, so no character in it needs quoting
  // inside the script. With exec, grep takes the shell's place and /proc/self is the started
  // process itself.
  std::string out = (dir / "status").string();
  pc::StartedChild child =
      pc::startChild({"sh", "-c", "exec grep -E '^Sig(Blk|Ign)' /proc/self/status > \"$0\"", out});
  ASSERT_TRUE(child.started()) << child.error;
  pc::ChildEnd end = pc::waitForChild(child.pid);

  // Mask and actions belong to the test process and would carry over into later tests, so they go
  // back before the results are looked at.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGUSR1, &oldUsr1, nullptr);

  EXPECT_EQ(end.kind, pc::ChildEnd::exited);
  EXPECT_EQ(end.number, 0);
  std::string status = readFile("status");
  // The mask is hexadecimal with one bit for each signal, signal n at bit n - 1. SIGUSR2 (12) and
  // SIGTERM (15) left blocked would show as 4800 at the end, an ignored SIGPIPE (13) as 1000 in
  // SigIgn.
  EXPECT_NE(status.find("SigBlk:\t0000000000000000"), std::string::npos) << status;
  // The shell hands its signals on to the program it executes (grep, reading its own).
  EXPECT_NE(status.find("SigIgn:\t0000000000000000"), std::string::npos) << status;
}

TEST_F(ChildProcess, TheStatusIsTheOneAShellWouldGive) {
  std::string notExecutable = (dir / "not-executable").string();
  // A new file gets no execute permission, and the script in it is valid, so the missing
  // permission alone leads to 126. The temporary stream closes at the end of this statement,
  // before the file is run.
  std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
  struct Case {
    std::vector<std::string> argv;
    int want;
  } cases[] = {
      {{"true"}, 0},
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "kill -KILL $$"}, 128 + SIGKILL},
      {{"/nonexistent/editor"}, 127},
      {{"velkora-no-such-program-anywhere"}, 127},
      {{notExecutable}, 126},
      {{""}, 127},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::runInForeground(c.argv), c.want) << c.argv[0];
}

TEST_F(ChildProcess, AChildThatCannotStartSaysWhy) {
  // A missing program is reported to the caller as an errno value here; runInForeground turns the
  // same failure into status 127.
  pc::StartedChild child = pc::startChild({"/nonexistent/lp"});
  EXPECT_FALSE(child.started());
  EXPECT_EQ(child.error, ENOENT);
}

}  // namespace
