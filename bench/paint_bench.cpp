// Frame costs of painting on the headless back end: a held pencil stroke (MousePaint +
// UpdateTexture, as the per-frame step runs them) and one whole-buffer upload.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/paint_scene.h"
#include "app/scenes.h"
#include "bench/bench_canvas.h"
#include "canvas/coloring_book_manager.h"
#include "platform/base64.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

using namespace platform;

namespace {

using benchcanvas::Canvas;

void BM_HeldPencilStrokeFrame(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  c.brushSize = static_cast<int>(state.range(0));
  c.drawMode = DrawMode::Pencil;
  benchcanvas::HeldStrokeFrames(state, c);
}
BENCHMARK(BM_HeldPencilStrokeFrame)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_WholeBufferUpload(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  for (auto _ : state) {
    c.textureNeedsUpdate = true;
    c.UpdateTexture();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.pixels.size()));
}
BENCHMARK(BM_WholeBufferUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The store as a player's would be after a while: 30 other pictures beside this one.
void FillStoreWithOtherPictures(const ColoringBookManager& c) {
  static bool filled = false;
  if (filled) return;
  filled = true;
  const std::string other = Base64Encode(c.pixels.data(), c.pixels.size());
  for (int i = 100; i < 130; ++i) Preferences::SetString("ColoringList" + std::to_string(i), other);
  Preferences::Save();
}

void BM_SaveImage(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  FillStoreWithOtherPictures(c);
  uint8_t shade = 0;
  for (auto _ : state) {
    c.pixels[0] = ++shade;  // a new picture each time, as after a visit
    c.SaveImage("ColoringList7");
  }
}
BENCHMARK(BM_SaveImage)->Unit(benchmark::kMillisecond);

void BM_LoadImage(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  FillStoreWithOtherPictures(c);
  c.SaveImage("ColoringList7");
  for (auto _ : state) {
    auto picture = c.LoadImage("ColoringList7");
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMillisecond);

}  // namespace
