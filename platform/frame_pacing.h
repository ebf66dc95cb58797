// How long the interactive loop may sleep between frames. A colouring game sits idle most
// of the time on battery-powered devices, so an idle loop sleeps until an event arrives or
// something is due, and a busy one runs at the frame rate rather than as fast as it can.
#pragma once

#include <optional>

namespace platform {

// What the frame just run leaves for the next one.
struct FrameReport {
  bool drew = false;                       // it drew a changed picture: more may follow
  bool nextFrameTasks = false;             // tasks wait for the next frame (or poll a request)
  bool endOfFrameTasks = false;            // a task reads the next frame drawn
  std::optional<double> secondsUntilTask;  // unscaled seconds until the first timed task is due
};

struct PacingLimits {
  double framePeriod = 1.0 / 60;
  // The longest idle sleep. Timers kept in Update (a confirmation that lapses after a few
  // seconds, a blinking hint) are seen at least this often, without their own deadline.
  double maxIdleWait = 0.05;
};

// Sleep `atLeast` seconds whatever happens, then wait for an event until `atMost`.
struct FrameWait {
  double atLeast = 0, atMost = 0;
  friend bool operator==(const FrameWait&, const FrameWait&) = default;
};

// The wait after a frame that took `elapsed` seconds. Busy (something drew or a task wants
// the next frame): the rest of the frame period, events waiting in the queue meanwhile.
// Idle: until an event arrives or the first timed task is due, at most maxIdleWait; the rest
// of the frame period is slept first either way, so a burst of events cannot run frames
// faster than the frame rate.
FrameWait NextFrameWait(const FrameReport& report, double elapsed, const PacingLimits& limits = {});

}  // namespace platform
