// The frame scheduler behind Behaviour::StartCoroutine (engine internal).
//
// Every task belongs to the behaviour that started it. The engine calls, once a frame:
//   BeginFrame        at the start of the frame (before any callback)
//   ResumeFrameTasks  after Update: tasks waiting for the next frame, for time, for a request
//   ResumeEndOfFrame  after Render: tasks waiting for the end of the frame
// A task started during a frame is not resumed again in that frame (StartCoroutine already
// ran it up to its first suspension). A cancelled task's frame is destroyed and never
// resumed; cancelling a task from inside itself (it stops its own behaviour or destroys
// its object) destroys the frame as soon as it suspends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/task.h"

namespace platform {

class Behaviour;

class TaskScheduler {
 public:
  static TaskScheduler& Get();

  // Runs `task` to its first suspension and keeps it unless it already finished.
  void Start(Behaviour* owner, Task task);
  // Destroys every task of `owner` (nullptr matches nothing).
  void Cancel(const Behaviour* owner);
  void CancelAll();

  void BeginFrame() { ++frame_; }
  void ResumeFrameTasks();
  void ResumeEndOfFrame();

  // What the live tasks wait for, so that an idle loop knows how long it may sleep.
  struct Demand {
    bool nextFrame = false;    // a task resumes in the next frame (or polls a request there)
    bool endOfFrame = false;   // a task reads the next frame drawn
    double firstResumeAt = 0;  // scaled time of the earliest timed wait, when hasTimed
    bool hasTimed = false;
  };
  Demand Pending() const;

  // Tasks kept and not cancelled, in total or for one behaviour (tests).
  size_t liveCount() const;
  size_t liveCount(const Behaviour* owner) const;

 private:
  struct Entry {
    Behaviour* owner = nullptr;
    Task task;
    uint64_t startFrame = 0;
    bool running = false;  // inside Resume: its frame must not be destroyed now
    bool dead = false;     // finished or cancelled; erased by Compact
  };
  enum class Pass { Frame, EndOfFrame };

  void RunPass(Pass pass);
  bool Ready(const Entry& e, Pass pass) const;
  void ResumeEntry(Entry& e);
  void Compact();

  // unique_ptr keeps an Entry in place while tasks started during a pass grow the list.
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t frame_ = 0;
  int busy_ = 0;  // passes and resumes in progress: entries are not erased meanwhile
};

}  // namespace platform
