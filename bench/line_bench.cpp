// The pencil's stroke line on a 1024 x 576 picture: a stroke across the picture, and lines
// from a script whose ends lie far outside it (the walk visits only the part whose stamps
// reach the picture, so these cost about what the crossing costs).
#include <benchmark/benchmark.h>

#include <vector>

#include "brushes/round_brush.h"

namespace {

constexpr int kW = 1024, kH = 576;
constexpr Rgba kInk{20, 30, 200, 255};

void Line(benchmark::State& state, brushes::PointF from, brushes::PointF to) {
  std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 255);
  const brushes::PaintTarget target{pixels.data(), kW, kH, false, nullptr};
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    brushes::DrawLine(target, from, to, size, kInk);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_DrawLineAcross(benchmark::State& state) { Line(state, {0, 0}, {1023, 575}); }
BENCHMARK(BM_DrawLineAcross)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond);

// `call DrawLine 0 0 2e9 2e9`: 2e9 points, all but about 600 of them off the picture.
void BM_DrawLineHugeDiagonal(benchmark::State& state) { Line(state, {0, 0}, {2e9f, 2e9f}); }
BENCHMARK(BM_DrawLineHugeDiagonal)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond);

// Wholly outside: nothing to paint.
void BM_DrawLineHugeOutside(benchmark::State& state) { Line(state, {-2e9f, -5000}, {2e9f, -4000}); }
BENCHMARK(BM_DrawLineHugeOutside)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
