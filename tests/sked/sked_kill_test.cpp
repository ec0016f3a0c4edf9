// A writer of MS_SKED killed with SIGKILL at a few hundred moments: the file is always the
// old table or the new one, whole, and no more than one temporary file is ever left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <vector>
#include <string>

#include "scenario.h"
#include "sked/sked_file.h"

namespace {

constexpr int rounds = 300;
// Upper bound, inclusive, of the random pause between the driver's first output and the kill.
constexpr int longestWaitMicros = 30000;

// The tables sked_write_driver writes in turn.
std::string tableText(char tag) {
  // Both tags are one character long, so the two tables come out equal in size and can be told
  // apart by content alone.
  std::vector<SkedRecord> records(static_cast<size_t>(skedCapacity));
  for (int i = 1; i <= skedCapacity; ++i) {
    SkedRecord& s = records[size_t(i - 1)];
    s.dateTime = "12-08.2300";
    s.call = std::string("XX") + tag + std::to_string(i);
    s.freq = "144";
    s.speed = 1000;
    s.rxsp = int16_t(1000 + i);
    s.str = "PER";
    s.info = std::string(120, tag);
  }
  return skedFileText(records.data(), skedCapacity, "");
}

int temporaryFiles() {
  int count = 0;
  // rfind with start 0 can match at the front of the name and nowhere else, so MS_SKED itself is
  // not counted.
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind("MS_SKED.tmp-", 0) == 0) ++count;
  return count;
}

// Starts the driver and returns once it is about to write; its pid.
pid_t startDriver(const std::string& folder) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl(SKED_WRITE_DRIVER, SKED_WRITE_DRIVER, folder.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails. _exit skips the exit handlers and buffered output that fork copied
    // from the test process.
    _exit(127);
  }
  // The parent has to drop its own write end before reading, or read would wait for ever on a
  // driver that died without output. With it closed, a failed fork or exec gives n = 0 and the
  // result -1.
  close(fds[1]);
  char buffer[16];
  const ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  if (n <= 0) return -1;
  return pid;
}

TEST(SkedFileKill, AlwaysTheOldTableOrTheNewWhole) {
  Scenario s;
  const std::string a = tableText('A'), b = tableText('B');
  s.writeFile("MS_SKED", a);
  const std::string folder = std::filesystem::current_path().string();
  std::mt19937 random(20261230);
  std::uniform_int_distribution<int> waitMicros(0, longestWaitMicros);
  int seenA = 0, seenB = 0, mostTemporaries = 0;
  for (int round = 0; round < rounds; ++round) {
    const pid_t pid = startDriver(folder);
    ASSERT_GT(pid, 0) << "the driver did not start";
    usleep(useconds_t(waitMicros(random)));
    kill(pid, SIGKILL);
    int status = 0;
    // Reaping the process before reading means the driver can no longer change MS_SKED or the
    // folder during the checks.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended by itself, status " << status;
    const std::string now = s.readFile("MS_SKED");
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": MS_SKED of " << now.size()
                                      << " bytes is neither table";
    (now == a ? seenA : seenB)++;
    // The loop removes no temporary file itself, so leftovers of earlier rounds count too: the
    // limit of one holds over the whole run, not per kill.
    mostTemporaries = std::max(mostTemporaries, temporaryFiles());
    ASSERT_LE(temporaryFiles(), 1) << "round " << round << ": temporary files pile up";
  }
  std::cout << "kills: " << rounds << ", old table " << seenA << ", new table " << seenB
            << ", temporary files at most " << mostTemporaries << "\n";
}

}  // namespace
