// Frame-stepped tasks: C++20 coroutines resumed on the main thread by the engine's
// scheduler. A task suspends with one of:
//   co_await NextFrame{};             resume in the next frame (after Update)
//   co_await WaitForSeconds{s};       resume once `s` seconds of scaled game time passed
//   co_await WaitForEndOfFrame{};     resume after this frame is drawn, before it is shown
//   co_await WaitForRequest{req};     resume once req->IsDone(); `req` is shared, the task
//                                     keeps it alive and reads it afterwards
// Tasks are owned by the Behaviour that started them (Behaviour::StartCoroutine).
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace platform {

// Anything a task can wait on: answers IsDone() once finished.
class Pending {
 public:
  virtual ~Pending() = default;
  virtual bool IsDone() const = 0;
};

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Request };

class Task {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;                     // scaled game time, for Seconds
    std::shared_ptr<const Pending> pending;  // for Request

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // no exception crosses the frame loop
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  // Resumes once; the scheduler calls this when the current wait is over.
  void Resume() {
    if (h_ && !h_.done()) {
      h_.promise().wait = WaitKind::None;
      h_.resume();
    }
  }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_{};
};

// Current scaled game time, read by WaitForSeconds (defined in time.cpp).
double ScaledTimeNow();

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().resumeAt = ScaledTimeNow() + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

struct WaitForRequest {
  // A declared constructor keeps this type from being an aggregate: g++ 12 destroys the
  // members of an aggregate awaiter built in the co_await operand (`co_await X{req}`)
  // twice, which released the request one time too many. Awaiters with members that own
  // something need one for the same reason.
  WaitForRequest() = default;
  WaitForRequest(std::shared_ptr<const Pending> r) : request(std::move(r)) {}
  std::shared_ptr<const Pending> request;
  bool await_ready() const noexcept { return !request || request->IsDone(); }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = WaitKind::Request;
    h.promise().pending = request;
  }
  void await_resume() const noexcept {}
};

}  // namespace platform
