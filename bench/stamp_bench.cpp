// Costs of the stamp tools at brush size 64 on the headless back end: a held pattern stroke
// frame (MousePaint + UpdateTexture, as the per-frame step runs them), a spray dab (its stamp
// rebuilt from the spray image, then the dab) and a sticker stamp build.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/paint_scene.h"
#include "bench/bench_canvas.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "platform/time.h"

using namespace platform;
using benchcanvas::Canvas;

namespace {

// A size x size image of a soft round blot with scattered holes, as spray and sticker art
// are: colour everywhere, alpha falling off toward the edge.
TexturePtr Blot(int size) {
  auto t = std::make_shared<Texture>(size, size);
  const float c = (size - 1) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x - c, y - c) / c;
      const bool hole = (x * 7 + y * 13) % 11 == 0;
      const uint8_t a = d >= 1 || hole ? 0 : static_cast<uint8_t>(255 * (1 - d));
      t->SetPixel32(x, y, Rgba{uint8_t(x), uint8_t(y), 128, a});
    }
  return t;
}

void BM_HeldPatternStrokeFrame(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  c.brushSize = static_cast<int>(state.range(0));
  c.customPatterns = {Blot(64)};
  c.selectedPattern = 0;
  c.BuildPatternTile();
  c.drawMode = DrawMode::Pattern;
  c.paintBucketMode = false;
  benchcanvas::HeldStrokeFrames(state, c);
  c.drawMode = DrawMode::Pencil;
}
BENCHMARK(BM_HeldPatternStrokeFrame)->Arg(64)->Unit(benchmark::kMicrosecond);

// One dab as the stroke input gives it: the stamp rebuilt (copy, resize, maybe a mirror, a
// turn, the byte copy), then placed and painted.
void BM_SprayDab(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  c.brushSize = static_cast<int>(state.range(0));
  c.sprayModeBrush = Blot(256);
  c.paintColor = Rgba{30, 90, 200, 255};
  Random::Seed(1);
  int x = 100;
  for (auto _ : state) {
    x = x >= 900 ? 100 : x + 40;
    c.DrawSprayBrush(x, 288);
  }
  state.counters["live textures"] = static_cast<double>(Texture::liveCount());
}
BENCHMARK(BM_SprayDab)->Arg(64)->Unit(benchmark::kMicrosecond);

// The rebuild alone, to split the dab's cost.
void BM_SprayStampRebuild(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  c.brushSize = static_cast<int>(state.range(0));
  c.sprayModeBrush = Blot(256);
  Random::Seed(1);
  for (auto _ : state) c.ReadSprayModeTexture();
}
BENCHMARK(BM_SprayStampRebuild)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_StickerStampBuild(benchmark::State& state) {
  ColoringBookManager& c = Canvas();
  c.brushSize = static_cast<int>(state.range(0));
  c.stickers = {Blot(256)};
  c.selectedSticker = 0;
  for (auto _ : state) c.BuildStickerStamp();
}
BENCHMARK(BM_StickerStampBuild)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
