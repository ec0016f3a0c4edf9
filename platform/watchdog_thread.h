// A thread beside the program's one thread of control that looks at something every tick
// until it is stopped: the keying's key-down watch and the push-to-talk watch. The look
// runs on the thread only; start and stop are the program's. The thread takes its own lock
// only, never one the program's keying could hold.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pc {

class WatchdogThread {
 public:
  WatchdogThread() = default;
  WatchdogThread(const WatchdogThread&) = delete;
  WatchdogThread& operator=(const WatchdogThread&) = delete;
  ~WatchdogThread() { stop(); }

  void start(std::chrono::milliseconds tick, std::function<void()> look) {
    stop();
    stopping_ = false;
    thread_ = std::thread([this, tick, look = std::move(look)] {
      std::unique_lock lock(mutex_);
      while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) look();
    });
  }

  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  std::thread thread_;
  std::mutex mutex_;  // only the thread and its start and stop take it
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace pc
