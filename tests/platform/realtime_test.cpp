// Real-time scheduling: granted by the process's own limits, by RealtimeKit, or refused with
// one line that names both tries; the timer slack is at its least either way.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/realtime.h"

namespace {

TEST(RealtimeScheduling, IsGrantedOrRefusedInOneLineAndLeftAgain) {
  EXPECT_EQ(pc::enterRealtimeScheduling(false), "");
  EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1) << "the timer slack is at its least";
  EXPECT_FALSE(pc::realtimeSchedulingActive());

  std::string refused = pc::enterRealtimeScheduling(true);
  if (pc::realtimeSchedulingActive()) {
    EXPECT_EQ(refused, "");
    EXPECT_EQ(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, SCHED_FIFO);
    EXPECT_NE(pc::realtimeSchedulingSource(), "");
  } else {
    EXPECT_NE(refused.find("SCHED_FIFO: "), std::string::npos) << refused;
    EXPECT_NE(refused.find("; RealtimeKit: "), std::string::npos) << refused;
    EXPECT_EQ(refused.find('\n'), std::string::npos) << refused;
  }
  if (pc::realtimeSchedulingActive()) {
    // An outside program (the editor, the print command) starts with ordinary scheduling
    // and nothing of its memory locked.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::ifstream status("/proc/self/status");
      std::string line, locked = "?";
      while (std::getline(status, line))
        if (line.rfind("VmLck:", 0) == 0) locked = line.substr(line.find_first_not_of(" \t", 6));
      _exit(sched_getscheduler(0) == SCHED_OTHER && locked == "0 kB" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child kept SCHED_FIFO or locked memory";
  }
  pc::leaveRealtimeScheduling();
  EXPECT_FALSE(pc::realtimeSchedulingActive());
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

}  // namespace
