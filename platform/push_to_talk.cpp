#include "platform/push_to_talk.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/audio_keying.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/escaped_text.h"
#include "platform/push_to_talk_hamlib.h"
#include "platform/push_to_talk_trace.h"
#include "platform/signal_safe.h"
#include "platform/signals.h"
#include "platform/watchdog_thread.h"

namespace pc {

namespace {

// What the setting put behind push-to-talk. The signal handler reads kind, fd and lineBit.
struct PushToTalkDevice {
  enum Kind { none, serial, trace, memory, hamlib } kind = none;
  int fd = -1;              // serial device or trace file
  int lineBit = 0;          // serial: TIOCM_DTR or TIOCM_RTS
  rig_ptt::Rig* rig = nullptr;
  bool failed = false;      // it switches no more until opened again
  std::string setting;      // e.g. "serial:/dev/ttyUSB0:rts"
  std::string shown;        // the setting made safe to show (it comes from velkora.conf)
};
PushToTalkDevice device;

// As last switched; the signal handler and the watchdog read it.
std::atomic<bool> onNow{false};
std::string pendingFault;
// The fault lines begin so (isPushToTalkFaultText).
constexpr const char* failedPrefix = "PTT failed: ";
constexpr const char* watchdogPrefix = "PTT watchdog: ";

// Hamlib is not thread-safe: the program and the watchdog take turns on the rig.
std::mutex rigMutex;

// The watchdog's view of the keying, on CLOCK_MONOTONIC.
std::atomic<int64_t> lastActivityMicros{0};
std::atomic<int64_t> longestKeyDownMicros{30'000'000};
std::atomic<bool> watchdogTripped{false};
char watchdogReport[320] = {};  // written by the watchdog before watchdogTripped is set

int realModemLineCall(int fd, unsigned long request, int* lines) { return ioctl(fd, request, lines); }
ModemLineCall modemLineCall = realModemLineCall;

std::vector<PushToTalkEvent> memoryTrace;
int memorySwitchesBeforeFault = -1;
std::function<void(bool)> switchObserver;

// --- The trace file: its lines kept in a small buffer and written when PTT goes off,
// between periods, so no write stands before the first key-down of a stretch. The buffer
// never grows; the signal handler and the watchdog write it out without allocating.
struct TraceEvent {
  int64_t atMicros;  // the program's clock
  bool on;
};
constexpr size_t traceCapacity = 64;
TraceEvent traceEvents[traceCapacity];
std::atomic<size_t> traceRecorded{0};  // traceEvents[0, recorded) are complete
std::atomic<size_t> traceWritten{0};   // traceEvents[0, written) are in the file
std::atomic<bool> traceWriterBusy{false};

// "<micros> PTT=1|0\n", async-signal-safe; its length.
size_t traceLine(char (&line)[40], int64_t micros, bool on) {
  char* at = signal_safe::putNumber(line, micros);
  at = signal_safe::putText(at, on ? " PTT=1\n" : " PTT=0\n");
  return size_t(at - line);
}

bool tryToBecomeTraceWriter() {
  bool expected = false;
  return traceWriterBusy.compare_exchange_strong(expected, true, std::memory_order_acquire);
}

// Writes the events not yet in the file; the caller is the writer. errno, or 0.
int writeRecordedTraceEvents(int fd) {
  const size_t end = traceRecorded.load(std::memory_order_acquire);
  for (size_t i = traceWritten.load(std::memory_order_relaxed); i < end; ++i) {
    char line[40];
    const size_t length = traceLine(line, traceEvents[i].atMicros, traceEvents[i].on);
    if (int err = signal_safe::writeAll(fd, line, length))
      return err;
    traceWritten.store(i + 1, std::memory_order_relaxed);
  }
  return 0;
}

// The program's write-out; the buffer starts again once all of it is in the file.
int writeOutTrace() {
  if (!tryToBecomeTraceWriter()) return 0;  // a handler is writing it this moment
  int err = writeRecordedTraceEvents(device.fd);
  if (err == 0 && traceWritten.load() == traceRecorded.load()) {
    traceWritten.store(0);
    traceRecorded.store(0, std::memory_order_release);
  }
  traceWriterBusy.store(false, std::memory_order_release);
  return err;
}

// The line of PTT going off, written by a signal handler or the watchdog: what was
// recorded first, then the off line. When the program's own write-out holds the file,
// false, and the caller tries again (the watchdog) or leaves it (a handler: the program
// writes out only when PTT is off already).
bool writeOffLineFromOutside() {
  if (!tryToBecomeTraceWriter()) return false;
  writeRecordedTraceEvents(device.fd);
  char line[40];
  signal_safe::writeAll(device.fd, line, traceLine(line, signal_safe::programClockMicros(), false));
  traceWriterBusy.store(false, std::memory_order_release);
  return true;
}

int recordTraceEvent(bool on) {
  size_t at = traceRecorded.load(std::memory_order_relaxed);
  if (at >= traceCapacity) {
    if (int err = writeOutTrace()) return err;
    at = traceRecorded.load(std::memory_order_relaxed);
    if (at >= traceCapacity) return ENOBUFS;
  }
  traceEvents[at] = {clockMicros(), on};
  traceRecorded.store(at + 1, std::memory_order_release);
  return on ? 0 : writeOutTrace();
}

// --- Switching ---

std::string shownSetting() { return device.shown; }

// "" when the device is switched as asked, else what failed.
std::string switchDevice(bool on) {
  switch (device.kind) {
    case PushToTalkDevice::none:
      return "";
    case PushToTalkDevice::serial: {
      int bit = device.lineBit;
      return modemLineCall(device.fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0 ? "" : std::strerror(errno);
    }
    case PushToTalkDevice::trace:
      if (int err = recordTraceEvent(on)) return std::strerror(err);
      return "";
    case PushToTalkDevice::memory:
      if (memorySwitchesBeforeFault == 0) {
        memorySwitchesBeforeFault = -1;
        return "the rig does not answer";
      }
      if (memorySwitchesBeforeFault > 0) --memorySwitchesBeforeFault;
      memoryTrace.push_back({clockMicros(), on, backend().monotonicMicros()});
      return "";
    case PushToTalkDevice::hamlib: {
      std::lock_guard lock(rigMutex);
      return rig_ptt::set(device.rig, on);
    }
  }
  return "";
}

// The device failed: off as far as it still listens, and it is not used again.
void deviceFailed(const std::string& reason) {
  if (device.kind == PushToTalkDevice::serial) {
    int bit = device.lineBit;
    modemLineCall(device.fd, TIOCMBIC, &bit);
  } else if (device.kind == PushToTalkDevice::hamlib) {
    std::lock_guard lock(rigMutex);
    rig_ptt::set(device.rig, false);
  }
  device.failed = true;
  onNow.store(false);
  // The fault line of the transmit screen is narrow: what happened first, the device last.
  pendingFault = failedPrefix + reason + " (" + shownSetting() + ")";
}

// The watchdog switched PTT off: its report becomes the fault to show.
void takeWatchdogTrip() {
  if (!watchdogTripped.load()) return;
  if (pendingFault.empty()) pendingFault = watchdogReport;
  watchdogTripped.store(false);
}

void switchTo(bool on) {
  takeWatchdogTrip();
  if (device.kind == PushToTalkDevice::none || device.failed) return;
  // Once an end signal has come the program is leaving: nothing switches on again.
  if (on && endSignal() != 0) return;
  if (on == onNow.load()) return;
  // On counts as on before the call: a signal that comes during it switches off again.
  if (on) {
    lastActivityMicros.store(signal_safe::monotonicNowMicros());
    onNow.store(true);
  }
  if (std::string failure = switchDevice(on); !failure.empty()) {
    deviceFailed(failure);
    return;
  }
  if (!on) onNow.store(false);
  if (switchObserver) switchObserver(on);
  if (on && endSignal() != 0) switchTo(false);
}

// The audio keyed so far has a tail in the output buffer: PTT stays on until it has
// sounded, in idle sleeps (no spin, no poll point: this runs in a stretch's destructor).
// A time further ahead than any output latency is taken as none; an end signal cuts it.
constexpr int64_t longestAudioTailMicros = 2'000'000;
constexpr int64_t audioWaitSliceMicros = 10'000;

void waitForTheAudioToSound() {
  const int64_t until = audioPlayedOutAtMicros();
  if (until <= 0) return;
  Backend& machine = backend();
  int64_t now = machine.monotonicMicros();
  if (until - now > longestAudioTailMicros) return;
  while (now < until && endSignal() == 0) {
    machine.idle(std::min(audioWaitSliceMicros, until - now));
    now = machine.monotonicMicros();
  }
}

// --- Opening ---

[[noreturn]] void refuse(const std::string& setting, const std::string& reason) {
  throw PushToTalkError("cannot use push-to-talk (" + escapedForTerminal(setting) + "): " + reason);
}

bool hasPrefix(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The path of a keying port's serial device, "" for any other kind.
std::string keyingSerialPath(const std::string& port) {
  return hasPrefix(port, "serial:") ? port.substr(7) : "";
}

// The same file, also through another name (/dev/serial/by-id/... is a link).
bool sameDevice(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Linux raises DTR and RTS as a serial port opens: PTT's line drops at once, and that call
// is the check that the device has modem lines. The other line is not ours and stays as
// it is. HUPCL makes the kernel drop the lines when the program is gone.
void openSerial(const std::string& setting, const std::string& com1, const std::string& com2) {
  const size_t colon = setting.rfind(':');
  const std::string path = setting.substr(7, colon - 7);
  const std::string line = setting.substr(colon + 1);
  for (const std::string& port : {com1, com2}) {
    const std::string keyed = keyingSerialPath(port);
    if (!keyed.empty() && sameDevice(keyed, path))
      refuse(setting, "the keying port " + escapedForTerminal(port) +
                          " uses that device, and the keying raises and drops both of its lines");
  }
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) refuse(setting, std::strerror(errno));
  int bit = line == "dtr" ? TIOCM_DTR : TIOCM_RTS;
  int drop = bit;
  if (modemLineCall(fd, TIOCMBIC, &drop) != 0) {
    int err = errno;
    ::close(fd);
    refuse(setting, std::string("not a serial port with DTR and RTS lines (") + std::strerror(err) + ")");
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0 || (t.c_cflag |= HUPCL, tcsetattr(fd, TCSANOW, &t)) != 0) {
    int err = errno;
    ::close(fd);
    refuse(setting, std::string("cannot set HUPCL (") + std::strerror(err) + ")");
  }
  device.kind = PushToTalkDevice::serial;
  device.fd = fd;
  device.lineBit = bit;
}

void openTrace(const std::string& setting) {
  int fd = ::open(setting.c_str() + 6, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) refuse(setting, std::strerror(errno));
  device.kind = PushToTalkDevice::trace;
  device.fd = fd;
  traceRecorded.store(0);
  traceWritten.store(0);
  // Off at once, and its line written: the check that the file can be written.
  if (int err = recordTraceEvent(false)) {
    ::close(fd);
    device = {};
    refuse(setting, std::strerror(err));
  }
}

// hamlib:MODEL, hamlib:MODEL:PORT, rigctld:HOST:PORT (Hamlib's network rig, model 2).
constexpr int netRigctlModel = 2;

void openRig(const std::string& setting) {
  int model = netRigctlModel;
  std::string port;
  if (hasPrefix(setting, "rigctld:")) {
    port = setting.substr(8);
  } else {
    const std::string rest = setting.substr(7);
    const size_t colon = rest.find(':');
    const std::string digits = rest.substr(0, colon);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      refuse(setting, "the rig model is not a number");
    model = std::stoi(digits);
    if (colon != std::string::npos) port = rest.substr(colon + 1);
  }
  if (!rig_ptt::builtIn()) refuse(setting, "this build has no Hamlib (libhamlib-dev)");
  rig_ptt::Rig* rig = nullptr;
  if (std::string failure = rig_ptt::open(model, port, &rig); !failure.empty())
    refuse(setting, hasPrefix(setting, "rigctld:") ? "no rigctld answers there (" + failure + ")" : failure);
  if (std::string failure = rig_ptt::set(rig, false); !failure.empty()) {
    rig_ptt::close(rig);
    refuse(setting, "the rig does not switch its PTT off: " + failure);
  }
  // A rig that reports its PTT must report it off now; one that cannot tell is taken at
  // its word.
  if (rig_ptt::get(rig) == 1) {
    rig_ptt::close(rig);
    refuse(setting, "the rig still reports its PTT on after it was switched off");
  }
  device.kind = PushToTalkDevice::hamlib;
  device.rig = rig;
}

// --- The watchdog thread: while a serial, trace or Hamlib device is open ---

WatchdogThread pushToTalkWatchdog;
constexpr auto watchdogTick = std::chrono::milliseconds(200);

// The watchdog's off: the calls a signal handler would make, the rig only when the program
// is not using it this moment. False when it must try again at its next look.
bool switchOffFromWatchdog() {
  switch (device.kind) {
    case PushToTalkDevice::none:
      return true;
    case PushToTalkDevice::serial: {
      int bit = device.lineBit;
      modemLineCall(device.fd, TIOCMBIC, &bit);
      return true;
    }
    case PushToTalkDevice::trace:
      return writeOffLineFromOutside();
    case PushToTalkDevice::memory:
      memoryTrace.push_back({clockMicros(), false, backend().monotonicMicros()});
      return true;
    case PushToTalkDevice::hamlib: {
      std::unique_lock lock(rigMutex, std::try_to_lock);
      if (!lock.owns_lock()) return false;
      rig_ptt::set(device.rig, false);
      return true;
    }
  }
  return true;
}

void startWatchdog() {
  pushToTalkWatchdog.start(watchdogTick,
                           [] { checkPushToTalkWatchdogAt(signal_safe::monotonicNowMicros()); });
}

void stopWatchdog() { pushToTalkWatchdog.stop(); }

// A program that ends by exit() without closing switches off and writes its trace out.
void switchOffAtExit() {
  stopWatchdog();
  if (device.kind == PushToTalkDevice::none || device.failed) return;
  switchTo(false);
  if (device.kind == PushToTalkDevice::trace) writeOutTrace();
}

}  // namespace

void openPushToTalk(const std::string& setting, const std::string& com1, const std::string& com2) {
  closePushToTalk();
  pendingFault.clear();
  memorySwitchesBeforeFault = -1;
  watchdogTripped.store(false);
  static bool exitHookSet = false;
  if (!exitHookSet) exitHookSet = std::atexit(switchOffAtExit) == 0;
  clockMicros();  // the signal handlers time the trace by the shift this leaves
  if (setting.empty() || setting == "none") return;
  if (setting == "memory") {
    device.kind = PushToTalkDevice::memory;
    memoryTrace.clear();
  } else if (hasPrefix(setting, "serial:")) {
    openSerial(setting, com1, com2);
  } else if (hasPrefix(setting, "trace:")) {
    openTrace(setting);
  } else if (hasPrefix(setting, "hamlib:") || hasPrefix(setting, "rigctld:")) {
    openRig(setting);
  } else {
    refuse(setting, "not a push-to-talk device");
  }
  device.setting = setting;
  device.shown = escapedForTerminal(setting);
  if (device.kind != PushToTalkDevice::memory) startWatchdog();
}

void closePushToTalk() {
  stopWatchdog();
  if (device.kind != PushToTalkDevice::none && !device.failed) {
    // Off whatever the program last asked: HUPCL drops a serial line too as it closes.
    if (device.kind == PushToTalkDevice::serial) {
      int bit = device.lineBit;
      modemLineCall(device.fd, TIOCMBIC, &bit);
      onNow.store(false);
    } else {
      switchTo(false);
    }
    if (device.kind == PushToTalkDevice::trace) writeOutTrace();
  }
  if (device.fd >= 0) ::close(device.fd);
  rig_ptt::close(device.rig);
  device = {};
  onNow.store(false);
  lastActivityMicros.store(0);
}

void pushToTalkStretchBegins() { switchTo(true); }

void pushToTalkStretchEnds(bool unwinding) {
  if (!unwinding && onNow.load()) waitForTheAudioToSound();
  switchTo(false);
}

void dropPushToTalk() noexcept {
  try {
    switchTo(false);
  } catch (...) {
    // An observer of a test, or an allocation: the device itself never throws.
  }
}

void dropPushToTalkFromSignal() {
  int savedErrno = errno;
  if (device.fd >= 0 && !device.failed) {
    if (device.kind == PushToTalkDevice::serial) {
      int bit = device.lineBit;
      ioctl(device.fd, TIOCMBIC, &bit);
      onNow.store(false);
    } else if (device.kind == PushToTalkDevice::trace && onNow.load()) {
      if (writeOffLineFromOutside()) onNow.store(false);
    }
  }
  errno = savedErrno;
}

void notePushToTalkKeyingActivity() noexcept {
  if (onNow.load(std::memory_order_relaxed))
    lastActivityMicros.store(signal_safe::monotonicNowMicros(), std::memory_order_relaxed);
}

void setPushToTalkLongestKeyDownMicros(int64_t micros) {
  longestKeyDownMicros.store(std::max<int64_t>(micros, 0));
}

std::string takePushToTalkFaultText() {
  takeWatchdogTrip();
  std::string text;
  text.swap(pendingFault);
  return text;
}

bool isPushToTalkFaultText(const std::string& text) {
  return text.rfind(failedPrefix, 0) == 0 || text.rfind(watchdogPrefix, 0) == 0;
}

bool pushToTalkOn() { return onNow.load(); }

std::string pushToTalkSetting() { return device.setting.empty() ? "none" : shownSetting(); }

std::vector<PushToTalkEvent>& pushToTalkTrace() { return memoryTrace; }

void failPushToTalk(int afterSwitches) { memorySwitchesBeforeFault = afterSwitches < 0 ? -1 : afterSwitches; }

int pushToTalkReadBack() {
  if (device.failed) return -1;
  switch (device.kind) {
    case PushToTalkDevice::serial: {
      int bits = 0;
      if (modemLineCall(device.fd, TIOCMGET, &bits) != 0) return -1;
      return (bits & device.lineBit) != 0;
    }
    case PushToTalkDevice::memory:
      return onNow.load();
    case PushToTalkDevice::hamlib: {
      std::lock_guard lock(rigMutex);
      return rig_ptt::get(device.rig);
    }
    default:
      return -1;
  }
}

std::function<void(bool on)>& onPushToTalkSwitched() { return switchObserver; }

void usePushToTalkModemLineCall(ModemLineCall call) { modemLineCall = call ? call : realModemLineCall; }

void checkPushToTalkWatchdogAt(int64_t nowMicros) {
  // A device that failed is off already (deviceFailed clears onNow).
  if (!onNow.load() || watchdogTripped.load()) return;
  const int64_t limit = longestKeyDownMicros.load();
  if (limit <= 0) return;
  const int64_t silent = nowMicros - lastActivityMicros.load();
  if (silent <= limit + pushToTalkMarginMicros) return;
  if (!switchOffFromWatchdog()) return;
  std::snprintf(watchdogReport, sizeof watchdogReport,
                "%soff, %.1f s unkeyed (%s)", watchdogPrefix, double(silent) / 1e6,
                device.shown.c_str());
  onNow.store(false);
  watchdogTripped.store(true);
}

int64_t pushToTalkLastActivityMicros() { return lastActivityMicros.load(); }

}  // namespace pc
