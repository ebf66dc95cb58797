// Region fills: the span fill beside the reference queue fill (tests/brushes) on the same
// pictures, and a frame of the bucket held over a region covering the whole canvas.
//   Whole/W/H      the mask bucket from the centre of a W x H sheet with no lines
//   SmallRegion    the mask bucket inside a 1,900-pixel box on a 1024 x 576 sheet, as when
//                  a player colours one small shape: the cost must follow the region
//   HeldBucket     MousePaint and UpdateTexture with the pencil in bucket mode held still:
//                  the mask variant refills (and uploads) the whole region every frame
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/paint_scene.h"
#include "bench/bench_canvas.h"
#include "brushes/region_fill.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "tests/brushes/queue_fill_oracle.h"

namespace {

constexpr Rgba kBlue{0, 0, 255, 255};

// A picture as the canvas holds it: white paper, line art on a transparent mask.
struct Sheet {
  int w, h;
  std::vector<uint8_t> pixels, mask, lock;
  Sheet(int w_, int h_)
      : w(w_), h(h_), pixels(size_t(w_) * h_ * 4, 255), mask(pixels.size(), 0), lock(pixels.size(), 0) {}
  void Line(int x, int y) { mask[(size_t(x) + size_t(y) * w) * 4 + 3] = 255; }
};

// A black box outline whose inside is 38 x 50 = 1,900 pixels, on a 1024 x 576 sheet.
Sheet SmallRegionSheet() {
  Sheet s(1024, 576);
  for (int x = 500; x <= 539; ++x) s.Line(x, 200), s.Line(x, 251);
  for (int y = 200; y <= 251; ++y) s.Line(500, y), s.Line(539, y);
  return s;
}

void SpanFill(benchmark::State& state, Sheet s, int x, int y) {
  brushes::FillScratch scratch;
  const brushes::FillView view{s.mask.data(), s.w, s.h, s.lock.data()};
  int64_t pixels = 0;
  for (auto _ : state) {
    pixels = brushes::BucketFill(view, s.pixels.data(), x, y, kBlue, scratch);
    benchmark::DoNotOptimize(s.pixels.data());
  }
  state.counters["region"] = double(pixels);
}

void QueueFill(benchmark::State& state, Sheet s, int x, int y) {
  for (auto _ : state) {
    oracle::QueueFill(oracle::Fill::BucketMask, s.pixels, s.mask, s.lock, s.w, s.h, x, y, kBlue);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}

void BM_SpanFillWhole(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  SpanFill(state, Sheet(w, h), w / 2, h / 2);
}
void BM_QueueFillWhole(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  QueueFill(state, Sheet(w, h), w / 2, h / 2);
}
BENCHMARK(BM_SpanFillWhole)->Args({1024, 576})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueueFillWhole)->Args({1024, 576})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);

void BM_SpanFillSmallRegion(benchmark::State& state) { SpanFill(state, SmallRegionSheet(), 520, 225); }
void BM_QueueFillSmallRegion(benchmark::State& state) { QueueFill(state, SmallRegionSheet(), 520, 225); }
BENCHMARK(BM_SpanFillSmallRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueueFillSmallRegion)->Unit(benchmark::kMicrosecond);

// The bucket held still over one region covering the whole canvas. The benchmarks of this
// binary share one painting scene (bench_canvas.h), a blank sheet; for the time of this one
// it gets line art with no lines (a transparent mask), so that MousePaint takes the mask
// bucket, whose start colour never equals the paint colour: every frame refills the region
// and uploads the picture, as on a picture with line art.
void BM_HeldBucketFrame(benchmark::State& state) {
  ColoringBookManager& c = benchcanvas::Canvas();
  c.maskTex = std::make_shared<platform::Texture>(c.texWidth, c.texHeight);
  c.maskPixels = platform::PageBuffer(c.PictureBytes());
  c.drawMode = DrawMode::Pencil;
  c.paintBucketMode = true;
  c.paintColor = kBlue;
  const platform::Vec2 at = *app::PictureToScreen(c, 512, 288);
  auto frame = [&] {
    platform::Input::BeginFrame();
    c.MousePaint();
    c.UpdateTexture();
  };
  platform::Input::FeedButton(true, at);
  frame();
  for (auto _ : state) {
    platform::Input::FeedMove(at);
    frame();
  }
  platform::Input::FeedButton(false, at);
  frame();
  c.paintBucketMode = false;
  c.maskTex = nullptr;
  c.maskPixels = platform::PageBuffer();
  c.OnClearButtonClicked();
}
BENCHMARK(BM_HeldBucketFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
