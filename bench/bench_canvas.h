// One engine on the headless device for the whole benchmark binary, and the painting scene
// on it with a given picture. Benchmarks ask for the canvas each time instead of keeping a
// pointer: another benchmark may have opened the scene with another picture in between.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

namespace bench {

// The canvas of "PaintScene" opened with mask image `maskTexIndex` (-1: a blank sheet),
// after its first frame; the scene is loaded again only when the picture differs.
inline ColoringBookManager& OpenCanvas(int maskTexIndex) {
  static const bool engineReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::Log::SetQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / ("paint-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    platform::Preferences::Open(dir.string());
    if (!platform::Engine::Init(true, platform::DeviceConfig{})) std::abort();
    app::RegisterScenes();
    return true;
  }();
  (void)engineReady;
  auto& scenes = platform::SceneManager::Get();
  auto* canvas = scenes.FindFirst<ColoringBookManager>();
  if (!canvas || ColoringBookManager::maskTexIndex != maskTexIndex) {
    ColoringBookManager::maskTexIndex = maskTexIndex;
    scenes.LoadScene("PaintScene");
    scenes.ApplyPending();
    platform::Engine::Step(1.0 / 60);
    canvas = scenes.FindFirst<ColoringBookManager>();
    if (!canvas) std::abort();
  }
  return *canvas;
}

}  // namespace bench
