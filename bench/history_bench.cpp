// The undo history on the default 1024 x 576 picture: what one end-of-stroke Append costs,
// what an undo restore (CopyTo) costs, and how much 500 small strokes hold. A plain picture
// copy is measured beside them as the yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "canvas/picture_history.h"
#include "platform/bytes.h"

namespace {

constexpr int kW = 1024, kH = 576;
constexpr int kBrushSize = 8;  // the disc radius of a size-8 brush
constexpr int kStrokes = 500;

platform::PageBuffer StartPicture() {
  platform::PageBuffer p(size_t(kW) * kH * 4);
  std::mt19937 rng(1);
  for (uint8_t& b : p) b = uint8_t(rng() & 0x3F);  // mild noise: no two tiles alike
  return p;
}

// One dab of a size-8 brush at a random place, as a stroke's end leaves it.
void PaintDab(platform::PageBuffer& p, std::mt19937& rng) {
  const int cx = int(rng() % kW), cy = int(rng() % kH);
  const uint32_t rgba = uint32_t(rng()) | 0xFF000000u;
  for (int y = std::max(cy - kBrushSize, 0); y <= std::min(cy + kBrushSize, kH - 1); ++y) {
    for (int x = std::max(cx - kBrushSize, 0); x <= std::min(cx + kBrushSize, kW - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= kBrushSize * kBrushSize) {
        std::memcpy(&p[(size_t(y) * kW + size_t(x)) * 4], &rgba, 4);
      }
    }
  }
}

// A history holding the start picture and `strokes` dabbed versions of it.
void Fill(canvas::PictureHistory& h, platform::PageBuffer& p, std::mt19937& rng, int strokes) {
  h.Append(p.data());
  for (int s = 0; s < strokes; ++s) {
    PaintDab(p, rng);
    h.Append(p.data());
  }
}

void BM_PictureCopy(benchmark::State& state) {
  const platform::PageBuffer src = StartPicture();
  platform::PageBuffer dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_PictureCopy);

// End of a stroke: one brush-size-8 dab changed since the newest entry. The dab itself
// (about 200 pixel writes) is inside the timing; it is far below the Append.
void BM_HistoryAppendStroke(benchmark::State& state) {
  platform::PageBuffer p = StartPicture();
  std::mt19937 rng(2);
  canvas::PictureHistory h(kW, kH);
  h.Append(p.data());
  for (auto _ : state) {
    PaintDab(p, rng);
    benchmark::DoNotOptimize(h.Append(p.data()));
    if (h.count() > kStrokes) {  // keep the history at a game's size, outside the timing
      state.PauseTiming();
      h.RemoveLast(h.count() - 1);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_HistoryAppendStroke);

// The floor of Append: nothing changed, one compare pass over the picture.
void BM_HistoryAppendUnchanged(benchmark::State& state) {
  const platform::PageBuffer p = StartPicture();
  canvas::PictureHistory h(kW, kH);
  h.Append(p.data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(h.Append(p.data()));
    if (h.count() > kStrokes) {
      state.PauseTiming();
      h.RemoveLast(h.count() - 1);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_HistoryAppendUnchanged);

// Undo restore: one entry of a 500-stroke history assembled into the picture buffer.
void BM_HistoryCopyTo(benchmark::State& state) {
  platform::PageBuffer p = StartPicture();
  std::mt19937 rng(3);
  canvas::PictureHistory h(kW, kH);
  Fill(h, p, rng, kStrokes);
  platform::PageBuffer out(p.size());
  size_t i = 0;
  for (auto _ : state) {
    h.CopyTo(i, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    i = (i + 97) % h.count();  // wander through the history, as undo and redo do
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_HistoryCopyTo);

// 500 strokes of a size-8 brush from an empty history; history_MB is what they hold (full
// copies would be 1180 MB).
void BM_HistoryMemory500Strokes(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::PageBuffer p = StartPicture();
    std::mt19937 rng(4);
    auto h = std::make_unique<canvas::PictureHistory>(kW, kH);
    state.ResumeTiming();
    Fill(*h, p, rng, kStrokes);
    bytes = h->memoryBytes();
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  state.counters["history_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_HistoryMemory500Strokes)->Unit(benchmark::kMillisecond);

}  // namespace
