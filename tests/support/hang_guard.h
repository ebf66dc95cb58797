// A watchdog for code that must not hang, such as a decoder fed a hostile file: a hung call
// cannot be interrupted from inside the process, so when the guarded scope is still running
// after its (generous) limit the whole test binary stops with a message and a failing status.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HangGuard {
 public:
  HangGuard(std::chrono::seconds limit, std::string what) : what_(std::move(what)) {
    watcher_ = std::thread([this, limit] {
      std::unique_lock lock(mutex_);
      if (!wake_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "HangGuard: %s still running after %lld s: stopping the tests\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
    });
  }
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    watcher_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread watcher_;
};

}  // namespace testsupport
