/*
 * Runs the interactive loop: each pass steps one frame by the time since the previous one started,
 * then NextFrameWait turns that frame's report into a plain sleep and, when idle, a wait that
 * events can end.
 */
#include "platform/frame_pacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/device.h"
#include "platform/engine.h"

namespace platform {

FrameWait NextFrameWait(const FrameReport& report, double elapsed, const PacingLimits& limits) {
  const double restOfFrame = std::max(0.0, limits.framePeriod - elapsed);
  if (report.drew || report.nextFrameTasks || report.endOfFrameTasks) return {restOfFrame, restOfFrame};
  double wait = limits.maxIdleWait;
  if (report.secondsUntilTask) wait = std::min(wait, std::max(0.0, *report.secondsUntilTask));
  // After 0.004 s of work with a task due in 0.03 s, this sleeps about 0.0127 s, then waits for
  // events until 0.03 s.
  return {restOfFrame, std::max(wait, restOfFrame)};
}

void Engine::RunInteractive(const LoopClock* clock) {
  constexpr double kOrdinaryFrame = 1.0 / 60;
  constexpr double kStall = 0.1;
  LoopClock real;
  if (!clock) {
    real.now = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    real.sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    real.waitForEvents = [](double s) {
      if (Device* d = CurrentDevice())
        d->WaitForEvents(s);
      else
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
    };
    clock = &real;
  }
  double last = clock->now(), planned = 0;
  for (;;) {
    const double start = clock->now();
    double dt = start - last;
    // A stall beyond the planned sleep (a dragged window) counts as one ordinary frame, not a
    // jump in time.
    if (dt > planned + kStall) dt = kOrdinaryFrame;
    // Deltas run from start to start, so a frame's work and its waits both count in the next one.
    last = start;
    if (!Step(dt, Redraw::WhenChanged)) return;
    const FrameWait wait = NextFrameWait(lastFrame(), clock->now() - start);
    if (wait.atLeast > 0) clock->sleep(wait.atLeast);
    if (wait.atMost > wait.atLeast) clock->waitForEvents(wait.atMost - wait.atLeast);
    // Kept for the stall test: after a planned 0.05 s, only a gap above 0.15 s is replaced.
    planned = wait.atMost;
  }
}

}  // namespace platform
