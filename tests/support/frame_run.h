// Stepping the engine's frames until something has happened, timed on the wall clock: for
// the tests that wait on transfers while checking that no frame blocked on them.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine.h"

namespace testsupport {

struct FrameRun {
  bool finished = false;
  int frames = 0;
  double seconds = 0, maxFrameMs = 0;
};

// Steps frames of `frameSeconds` until `done` answers true, for at most `limitSeconds` of
// wall time, with a millisecond's sleep after each frame.
inline FrameRun StepFramesUntil(const std::function<bool()>& done, double limitSeconds, double frameSeconds) {
  using Clock = std::chrono::steady_clock;
  FrameRun run;
  const auto start = Clock::now();
  while (!(run.finished = done()) && Clock::now() - start < std::chrono::duration<double>(limitSeconds)) {
    const auto f0 = Clock::now();
    platform::Engine::Step(frameSeconds);
    run.maxFrameMs =
        std::max(run.maxFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
    ++run.frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

}  // namespace testsupport
