// The frame loop. One Step is one frame:
//   1. device events (window) -> Input::BeginFrame
//   2. clock advances by the given delta
//   3. Start for behaviours not started yet
//   4. UiEvents::Process (button clicks)
//   5. Update, then HTTP transfers advance (Http::Poll), then tasks waiting for the next
//      frame, for time or for a request
//   6. LateUpdate, then the audio layer applies changed volumes (Audio::Update), then a
//      save that found the store locked is retried when due (Preferences::RetryDeferredSave)
//   7. Render, then tasks waiting for the end of the frame, then Present (with
//      Redraw::WhenChanged both only when something would look different)
//   8. destroyed objects are collected, a requested scene load takes effect
//
// Scripted runs and tests step frames themselves and draw every frame; the game's window
// runs RunInteractive, which draws only what changed and sleeps while nothing happens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/frame_pacing.h"

namespace platform {

class Engine {
 public:
  // Creates the device (a window, or the off-screen surface when headless). False on failure.
  // Both start a fresh session: what an earlier one left (objects, tasks, input, clock,
  // a quit request) is dropped; registered scenes stay.
  static bool Init(bool headless, const DeviceConfig& config);
  // Runs without a device at all (pure tests): rendering steps are skipped.
  static void InitWithoutDevice(int width = 1280, int height = 720);
  // Destroys every object (while the device still exists), every task, closes the sound
  // device, finishes the PNG files still being written, then destroys the device.
  static void Shutdown();

  enum class Redraw {
    Always,       // every frame is drawn and shown
    WhenChanged,  // drawn only when the device's NeedsRender says so or a task waits to read
                  // the frame; otherwise the screen keeps showing the last frame drawn
  };
  // One frame of `delta` unscaled seconds. False once quitting was requested.
  // Not reentrant: a Step asked for from inside a frame is refused and logged.
  static bool Step(double delta, Redraw redraw = Redraw::Always);
  static bool inFrame();  // true while a Step runs
  // What the last Step left for the next one: whether it drew, what the tasks wait for.
  static FrameReport lastFrame();

  // The game's loop: frames until quitting, each advancing the clock by the real time since
  // the one before, drawn only when something changed, with the waits of NextFrameWait
  // between them (the device sleeps in its event queue). `clock` stands in for the real
  // clock and waits (tests).
  struct LoopClock {
    std::function<double()> now;                // seconds, monotonic
    std::function<void(double)> sleep;          // plain sleep
    std::function<void(double)> waitForEvents;  // sleep that an event ends early
  };
  static void RunInteractive(const LoopClock* clock = nullptr);

  static void Quit();
  static bool quitRequested();
  static Device* device();  // the current device (CurrentDevice())
};

}  // namespace platform
