#pragma once

// Ends the test run with a message when the scope it guards has not been left in time, so that a
// call that never returns fails the suite instead of holding it up. It measures nothing: the bound
// lies far above what any guarded call takes.
//
//   {
//     const Watchdog watchdog("The configure of the slotted block");
//     api.OperationConfigure();
//   }

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class Watchdog {
 public:
  explicit Watchdog(const char* what) : what_(what), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      left_ = true;
    }
    leave_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static constexpr std::chrono::seconds kBound{60};

  void Watch() {
    std::unique_lock lock(mutex_);
    if (leave_.wait_for(lock, kBound, [this] { return left_; })) return;
    std::fprintf(stderr, "%s has not returned after %lld s.\n", what_,
                 static_cast<long long>(kBound.count()));
    std::abort();
  }

  const char* what_;
  std::mutex mutex_;
  std::condition_variable leave_;
  bool left_ = false;
  std::thread thread_;  // Last, so that it starts once the rest is made.
};
