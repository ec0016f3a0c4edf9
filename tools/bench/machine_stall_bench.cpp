// How long the machine itself takes the processor from a thread that never lets go of it:
// spins on the monotonic clock for some seconds under real-time scheduling (when it is
// granted) and prints the longest gap between two clock reads and how many gaps exceed 50
// and 100 us. Nothing in the process can make its keying steadier than this floor: on a
// virtual machine the gaps are the host's (another guest, interrupts), not the scheduler's.
//
// usage: machine_stall_bench [SECONDS]
#include <sched.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int64_t nowNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  sched_param priority{};
  priority.sched_priority = 10;  // as the keying's (realtime.h)
  const bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
  mlockall(MCL_CURRENT | MCL_FUTURE);
  const int64_t start = nowNanos();
  const int64_t end = start + int64_t(seconds * 1e9);
  int64_t last = start, longest = 0, over50 = 0, over100 = 0;
  for (int64_t t = start; t < end; t = nowNanos()) {
    const int64_t gap = t - last;
    if (gap > longest) longest = gap;
    over50 += gap > 50'000;
    over100 += gap > 100'000;
    last = t;
  }
  std::printf("%.0f s of a spin (%s): longest gap between two clock reads %.1f us, "
              "gaps over 50 us: %lld, over 100 us: %lld\n",
              seconds, realtime ? "SCHED_FIFO" : "ordinary scheduling, SCHED_FIFO refused",
              double(longest) / 1000, (long long)over50, (long long)over100);
  return 0;
}
