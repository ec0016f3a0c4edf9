#include "platform/realtime.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>

#ifdef VELKORA_HAVE_SDBUS
#include <systemd/sd-bus.h>
#endif

namespace pc {

namespace {

volatile sig_atomic_t active = 0;
// Set by the processor-time limit's signal: the scheduling was taken back.
volatile sig_atomic_t lost = 0;
bool wantedByTheSetting = false;
std::string source;

void setLeastTimerSlack() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

// Under a memory-lock limit, pages allocated later would count against it and could make
// an allocation fail: only what is mapped now is locked then.
void lockMemory() {
  rlimit limit{};
  getrlimit(RLIMIT_MEMLOCK, &limit);
  int flags = MCL_CURRENT;
  if (limit.rlim_cur == RLIM_INFINITY || geteuid() == 0) flags |= MCL_FUTURE;
  mlockall(flags);  // a refusal leaves the memory pageable; the keying still runs
}

std::string errnoText(int err) { return std::strerror(err); }

// SCHED_RESET_ON_FORK: an outside program (the editor, the print command) starts with
// ordinary scheduling.
int setFifo(int priority) {
  sched_param p{};
  p.sched_priority = priority;
  return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &p) == 0 ? 0 : errno;
}

// The process's own limits: root, or an rtprio limit (limits.conf) of at least 1.
int fifoByOwnLimits() {
  rlimit limit{};
  int priority = realtimePriority;
  if (geteuid() != 0 && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur > 0)
    priority = std::min<int>(priority, int(limit.rlim_cur));
  return setFifo(priority);
}

#ifdef VELKORA_HAVE_SDBUS

constexpr const char* kitName = "org.freedesktop.RealtimeKit1";
constexpr const char* kitPath = "/org/freedesktop/RealtimeKit1";

// RealtimeKit takes the scheduling back (SIGKILL at the hard limit) from a thread that runs
// longer than its limit without a pause; at the soft limit, half way, the thread leaves
// real-time scheduling by itself and the next keyed stretch asks again.
void onProcessorTimeLimit(int) {
  sched_param p{};
  sched_setscheduler(0, SCHED_OTHER, &p);
  active = 0;
  lost = 1;
}

std::string askRealtimeKit() {
  sd_bus* bus = nullptr;
  int r = sd_bus_open_system(&bus);
  if (r < 0) return "no system bus (" + errnoText(-r) + ")";
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int32_t maxPriority = realtimePriority;
  int64_t maxRtTime = 200'000;
  // Older services lack the properties; their defaults are the ones above.
  sd_bus_get_property_trivial(bus, kitName, kitPath, kitName, "MaxRealtimePriority", &error, 'i',
                              &maxPriority);
  sd_bus_error_free(&error);
  sd_bus_get_property_trivial(bus, kitName, kitPath, kitName, "RTTimeUSecMax", &error, 'x',
                              &maxRtTime);
  sd_bus_error_free(&error);
  // The service grants only to a process whose real-time processor time is limited.
  rlimit rttime{};
  rttime.rlim_max = rlim_t(std::max<int64_t>(maxRtTime, 2));
  rttime.rlim_cur = rttime.rlim_max / 2;
  std::signal(SIGXCPU, onProcessorTimeLimit);
  std::string refusal;
  if (setrlimit(RLIMIT_RTTIME, &rttime) != 0) {
    refusal = "cannot limit the processor time (" + errnoText(errno) + ")";
  } else {
    r = sd_bus_call_method(bus, kitName, kitPath, kitName, "MakeThreadRealtime", &error, nullptr,
                           "tu", uint64_t(gettid()),
                           uint32_t(std::clamp<int32_t>(realtimePriority, 1, std::max(maxPriority, 1))));
    if (r < 0) refusal = error.message ? error.message : errnoText(-r);
  }
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return refusal;
}

#else

std::string askRealtimeKit() { return "not built in (no sd-bus at build time)"; }

#endif

// "" when on; otherwise why not.
std::string turnOn() {
  int err = fifoByOwnLimits();
  if (err == 0) {
    source = "the process's own limits";
  } else {
    std::string kit = askRealtimeKit();
    if (!kit.empty())
      return "SCHED_FIFO: " + errnoText(err) + "; RealtimeKit: " + kit;
    source = "RealtimeKit";
  }
  lockMemory();
  active = 1;
  lost = 0;
  return "";
}

}  // namespace

std::string enterRealtimeScheduling(bool wanted) {
  setLeastTimerSlack();
  wantedByTheSetting = wanted;
  if (!wanted) return "";
  std::string refusal = turnOn();
  if (refusal.empty()) return "";
  return "real-time scheduling (realtime = on) was refused, the keying runs without it: " + refusal;
}

void leaveRealtimeScheduling() {
  wantedByTheSetting = false;
  if (!active && !lost) return;
  sched_param p{};
  sched_setscheduler(0, SCHED_OTHER, &p);
  munlockall();
  active = 0;
  lost = 0;
  source.clear();
}

bool realtimeSchedulingActive() { return active != 0; }

std::string realtimeSchedulingSource() { return active ? source : std::string(); }

void keepRealtimeScheduling() {
  if (wantedByTheSetting && lost) turnOn();
}

}  // namespace pc
