// The back-end interface: what the engine asks of a display. Two implementations:
// backends/sdl (a real window) and backends/headless (an off-screen surface with the same
// drawing code, for tests and scripted runs with no display).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace platform {

struct DeviceConfig {
  int width = 1280, height = 720;
  std::string title = "Coloring Book";
  bool vsync = true;
};

class Device {
 public:
  virtual ~Device() = default;

  // Reads window and input events, feeding Input and Screen. False once the user asked to quit.
  virtual bool PollEvents() = 0;
  // The texture's CPU copy was applied (Texture::Apply). The GPU copy may take it now or,
  // as both back ends do, take the rows it changed the next time the texture is drawn.
  virtual void Upload(Texture& tex) = 0;
  // The texture is being destroyed.
  virtual void Release(Texture& tex) = 0;
  // Draws the loaded scenes: camera background, world renderers by sortingOrder, then widgets.
  virtual void Render() = 0;
  // The frame drawn by the last Render, as RGB bytes, top row first. A window answers false
  // once that frame was presented without being read; Render again to read the same state.
  virtual bool ReadScreen(std::vector<uint8_t>& rgb, int& width, int& height) = 0;
  virtual void Present() = 0;
  virtual bool headless() const = 0;
  // For the log: the SDL renderer drawing the window ("opengl", "software"), or "headless".
  virtual std::string RendererName() const { return headless() ? "headless" : "unknown"; }

  // For a loop that redraws only what changed (Engine::Step with Redraw::WhenChanged):
  // whether Render would draw something other than the frame last drawn, because the
  // scene's drawable state changed or the window lost its picture (exposed, resized).
  virtual bool NeedsRender() { return true; }
  // Sleeps until an input or window event is waiting or `seconds` have passed.
  virtual void WaitForEvents(double seconds);
};

// The process's device, or nullptr (pure unit tests run without one).
Device* CurrentDevice();
void SetCurrentDevice(Device* device);

std::unique_ptr<Device> CreateSdlDevice(const DeviceConfig& config);       // nullptr on failure, logged
std::unique_ptr<Device> CreateHeadlessDevice(const DeviceConfig& config);  // nullptr on failure, logged

}  // namespace platform
