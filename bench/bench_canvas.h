// The one painting scene on the headless device that the canvas benchmarks of this binary
// share (a second scene would destroy the first one's canvas under its feet).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/paint_scene.h"
#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

namespace benchcanvas {

inline ColoringBookManager& Canvas() {
  static ColoringBookManager* canvas = [] {
    using namespace platform;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log::SetQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / ("paint-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Preferences::Open(dir.string());
    if (!Engine::Init(true, DeviceConfig{})) std::abort();
    app::RegisterScenes();
    SceneManager::Get().LoadScene("PaintScene");
    SceneManager::Get().ApplyPending();
    Engine::Step(1.0 / 60);
    return SceneManager::Get().FindFirst<ColoringBookManager>();
  }();
  return *canvas;
}

// One held stroke on `c`, a frame (MousePaint + UpdateTexture, as the per-frame step runs
// them) per benchmark iteration: pressed, moving 12 picture pixels a frame across the board
// and back, released after the last iteration.
inline void HeldStrokeFrames(benchmark::State& state, ColoringBookManager& c) {
  using platform::Input;
  Input::FeedButton(true, *app::PictureToScreen(c, 100, 288));
  Input::BeginFrame();
  c.MousePaint();
  c.UpdateTexture();
  float x = 100, dx = 12;
  for (auto _ : state) {
    x += dx;
    if (x > 920 || x < 100) dx = -dx;
    Input::FeedMove(*app::PictureToScreen(c, x, 288));
    Input::BeginFrame();
    c.MousePaint();
    c.UpdateTexture();
  }
  Input::FeedButton(false, *app::PictureToScreen(c, x, 288));
  Input::BeginFrame();
  c.MousePaint();
  c.UpdateTexture();
}

}  // namespace benchcanvas
