// Whole-frame costs of "PaintScene" on the headless device (SDL's software renderer, the
// same drawing routine a window uses): Engine::Step with a held size-64 pencil stroke moving
// across a line-art picture, the same on a blank sheet, and a frame where nothing changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/assets.h"
#include "app/paint_scene.h"
#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kLineArt = 0;  // the first built-in picture (1024 x 576)
constexpr int kBlank = -1;

// A fresh "PaintScene" with the given mask on a 1280 x 720 headless device, half a second
// in, so that the panels have finished sliding into place.
ColoringBookManager& OpenCanvas(int maskIndex) {
  static bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log::SetQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Preferences::Open(dir.string());
    return true;
  }();
  (void)ready;
  if (!Engine::Init(true, DeviceConfig{})) std::abort();
  app::RegisterScenes();
  ColoringBookManager::ID = "FrameBench";
  ColoringBookManager::maskTexIndex = maskIndex;
  SceneManager::Get().LoadScene("PaintScene");
  SceneManager::Get().ApplyPending();
  for (int i = 0; i < 30; ++i) Engine::Step(kFrame);
  auto* canvas = SceneManager::Get().FindFirst<ColoringBookManager>();
  if (!canvas) std::abort();
  return *canvas;
}

// Leaves the process as the other benchmarks expect it: no device, the blank-sheet defaults.
void CloseCanvas() {
  Engine::Shutdown();
  ColoringBookManager::ID = std::string("0");  // a literal trips a false -Wrestrict in g++ 12
  ColoringBookManager::maskTexIndex = kBlank;
}

// A size-64 pencil stroke held down and moving 12 picture pixels a frame along a row of the
// picture and back, one Engine::Step per iteration (paint, upload, draw, read back).
void HeldStroke(benchmark::State& state, int maskIndex) {
  ColoringBookManager& c = OpenCanvas(maskIndex);
  c.brushSize = 64;
  c.drawMode = DrawMode::Pencil;
  const float y = c.texHeight * 0.5f, left = 100, right = c.texWidth - 100.0f;
  float x = left, dx = 12;
  Input::FeedButton(true, *app::PictureToScreen(c, x, y));
  Engine::Step(kFrame);
  const int64_t uploadsBefore = c.tex->uploadCount();
  for (auto _ : state) {
    x += dx;
    if (x > right || x < left) dx = -dx;
    Input::FeedMove(*app::PictureToScreen(c, x, y));
    Engine::Step(kFrame);
  }
  // Every frame of the stroke must have uploaded the picture, or the bench measures nothing.
  if (c.tex->uploadCount() - uploadsBefore < static_cast<int64_t>(state.iterations()))
    state.SkipWithError("the stroke did not paint every frame");
  Input::FeedButton(false, *app::PictureToScreen(c, x, y));
  Engine::Step(kFrame);
  CloseCanvas();
}

void BM_FrameHeldStrokeLineArt(benchmark::State& state) { HeldStroke(state, kLineArt); }
void BM_FrameHeldStrokeBlank(benchmark::State& state) { HeldStroke(state, kBlank); }
BENCHMARK(BM_FrameHeldStrokeLineArt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameHeldStrokeBlank)->Unit(benchmark::kMillisecond);

// Nothing moves: a scripted frame, which always draws and reads back.
void BM_FrameIdleLineArt(benchmark::State& state) {
  OpenCanvas(kLineArt);
  for (auto _ : state) Engine::Step(kFrame);
  CloseCanvas();
}
BENCHMARK(BM_FrameIdleLineArt)->Unit(benchmark::kMillisecond);

// Everything redrawn every frame (as when the screen changes as a whole): the background
// colour alternates, so neither the kept frame nor the band of a stroke applies. What the
// widgets cost when a frame must draw all of them.
void BM_FrameFullRedrawLineArt(benchmark::State& state) {
  OpenCanvas(kLineArt);
  Camera* camera = Camera::main();
  if (!camera) std::abort();
  const ColorF colours[2] = {camera->backgroundColor, {0.5f, 0.5f, 0.5f, 1}};
  int64_t frames = 0;
  for (auto _ : state) {
    camera->backgroundColor = colours[++frames % 2];
    Engine::Step(kFrame);
  }
  CloseCanvas();
}
BENCHMARK(BM_FrameFullRedrawLineArt)->Unit(benchmark::kMillisecond);

// Nothing moves, in the game's own loop: the frame runs and checks for changes, and draws
// nothing (the loop then sleeps until an event or a timer).
void BM_FrameIdleLineArtWhenChanged(benchmark::State& state) {
  OpenCanvas(kLineArt);
  Engine::Step(kFrame, Engine::Redraw::WhenChanged);
  for (auto _ : state) Engine::Step(kFrame, Engine::Redraw::WhenChanged);
  if (Engine::lastFrame().drew) state.SkipWithError("an unchanged frame was drawn");
  CloseCanvas();
}
BENCHMARK(BM_FrameIdleLineArtWhenChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
