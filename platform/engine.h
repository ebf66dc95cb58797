// The frame loop. One Step is one frame:
//   1. device events (window) -> Input::BeginFrame
//   2. clock advances by the given delta
//   3. Start for behaviours not started yet
//   4. UiEvents::Process (button clicks)
//   5. Update, then tasks waiting for the next frame, for time or for a request
//   6. LateUpdate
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
  static bool Init(bool headless, const DeviceConfig& config);
  // Runs without a device at all (pure tests): rendering steps are skipped.
  static void InitWithoutDevice(int width = 1280, int height = 720);
  static void Shutdown();

  // One frame of `delta` unscaled seconds. False once quitting was requested.
  static bool Step(double delta);

  static void Quit();
  static bool quitRequested();
  static Device* device();
};

}  // namespace platform
