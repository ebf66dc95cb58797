#include "platform/task_scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/time.h"

namespace platform {

TaskScheduler& TaskScheduler::Get() {
  static TaskScheduler scheduler;
  return scheduler;
}

void TaskScheduler::Start(Behaviour* owner, Task task) {
  if (task.done()) return;
  entries_.push_back(std::make_unique<Entry>());
  Entry& e = *entries_.back();
  e.owner = owner;
  e.task = std::move(task);
  e.startFrame = frame_;
  ResumeEntry(e);
  if (busy_ == 0) Compact();
}

void TaskScheduler::Cancel(const Behaviour* owner) {
  if (!owner) return;
  // Frames are destroyed after the walk: their locals' destructors may start or stop tasks.
  std::vector<Task> doomed;
  for (auto& e : entries_) {
    if (e->dead || e->owner != owner) continue;
    e->dead = true;
    e->owner = nullptr;
    if (!e->running) doomed.push_back(std::move(e->task));
  }
  doomed.clear();
  if (busy_ == 0) Compact();
}

void TaskScheduler::CancelAll() {
  std::vector<Task> doomed;
  for (auto& e : entries_) {
    if (e->dead) continue;
    e->dead = true;
    e->owner = nullptr;
    if (!e->running) doomed.push_back(std::move(e->task));
  }
  doomed.clear();
  if (busy_ == 0) Compact();
}

void TaskScheduler::ResumeFrameTasks() { RunPass(Pass::Frame); }
void TaskScheduler::ResumeEndOfFrame() { RunPass(Pass::EndOfFrame); }

size_t TaskScheduler::liveCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->dead; });
}

size_t TaskScheduler::liveCount(const Behaviour* owner) const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [owner](auto& e) { return !e->dead && e->owner == owner; });
}

TaskScheduler::Demand TaskScheduler::Pending() const {
  Demand d;
  for (const auto& e : entries_) {
    if (e->dead || e->task.done()) continue;
    const auto& promise = e->task.handle().promise();
    switch (promise.wait) {
      case WaitKind::Seconds:
        if (!d.hasTimed || promise.resumeAt < d.firstResumeAt) d.firstResumeAt = promise.resumeAt;
        d.hasTimed = true;
        break;
      case WaitKind::EndOfFrame:
        d.endOfFrame = true;
        break;
      case WaitKind::Request:  // requests are polled once a frame
      case WaitKind::NextFrame:
      case WaitKind::None:  // a foreign awaitable: resumed as the next frame
        d.nextFrame = true;
        break;
    }
  }
  return d;
}

void TaskScheduler::RunPass(Pass pass) {
  ++busy_;
  // Only the tasks present when the pass begins; ones started meanwhile carry this
  // frame's number and would be skipped anyway.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (Ready(e, pass)) ResumeEntry(e);
  }
  --busy_;
  if (busy_ == 0) Compact();
}

bool TaskScheduler::Ready(const Entry& e, Pass pass) const {
  if (e.dead || e.running || e.task.done()) return false;
  const auto& promise = e.task.handle().promise();
  // A task started during this frame has had its run for the frame, except that a wait for
  // the end of the frame means this frame's end (a capture started by a click reads the
  // frame that click was in).
  if (e.startFrame == frame_ && promise.wait != WaitKind::EndOfFrame) return false;
  switch (promise.wait) {
    case WaitKind::EndOfFrame:
      return pass == Pass::EndOfFrame;
    case WaitKind::Seconds:
      return pass == Pass::Frame && Time::time() >= promise.resumeAt;
    case WaitKind::Request:
      return pass == Pass::Frame && (!promise.pending || promise.pending->IsDone());
    case WaitKind::NextFrame:
    case WaitKind::None:  // suspended on a foreign awaitable: treated as the next frame
      return pass == Pass::Frame;
  }
  return false;
}

void TaskScheduler::ResumeEntry(Entry& e) {
  ++busy_;
  e.running = true;
  e.task.handle().promise().pending.reset();  // the awaiter keeps its own reference
  e.task.Resume();
  e.running = false;
  if (e.dead || e.task.done()) {
    e.dead = true;
    e.owner = nullptr;
    Task finished = std::move(e.task);  // destroyed here, after the entry is marked
  }
  --busy_;
}

void TaskScheduler::Compact() {
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead && !e->running; });
}

}  // namespace platform
