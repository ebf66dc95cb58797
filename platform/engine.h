// The frame loop. One Step is one frame:
//   1. device events (window) -> Input::BeginFrame
//   2. clock advances by the given delta
//   3. Start for behaviours not started yet
//   4. UiEvents::Process (button clicks)
//   5. Update, then HTTP transfers advance (Http::Poll), then tasks waiting for the next
//      frame, for time or for a request
//   6. LateUpdate, then the audio layer applies changed volumes (Audio::Update)
//   7. Render, then tasks waiting for the end of the frame, then Present
//   8. destroyed objects are collected, a requested scene load takes effect
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"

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

  // One frame of `delta` unscaled seconds. False once quitting was requested.
  // Not reentrant: a Step asked for from inside a frame is refused and logged.
  static bool Step(double delta);
  static bool inFrame();  // true while a Step runs

  static void Quit();
  static bool quitRequested();
  static Device* device();  // the current device (CurrentDevice())
};

}  // namespace platform
