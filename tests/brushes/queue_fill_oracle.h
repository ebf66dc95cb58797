// The region fill in its reference form: a first-in-first-out queue of pixel
// positions, a freshly zeroed lock buffer per call, the four neighbours in a fixed order,
// the start pixel left unmarked. Slow and plain on purpose: the tests hold the span fill to
// it byte for byte, and the benchmarks measure against it.
#pragma once

#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "platform/color.h"

namespace oracle {

enum class Fill {
  BucketCanvas,  // FloodFillWithTreshold: reference `pixels`, paints
  BucketMask,    // FloodFillMaskOnlyWithThreshold: reference the mask, paints `pixels`
  LockMask,      // LockAreaFillWithThresholdMaskOnly: reference the mask, marks only
  LockCanvas,    // LockMaskFillWithThreshold: reference `pixels`, paintColor passes too
};

inline bool Near(uint8_t a, uint8_t b) {
  const int larger = a > b ? a : b, smaller = a > b ? b : a;
  return larger - smaller < 129;
}

// `lock` is replaced, as the canvas's fills replace lockMaskPixels (except on the bucket's early
// return). (x, y) must lie inside the picture.
inline void QueueFill(Fill fill, std::vector<uint8_t>& pixels, const std::vector<uint8_t>& mask,
                      std::vector<uint8_t>& lock, int width, int height, int x, int y, Rgba paint) {
  const bool onMask = fill == Fill::BucketMask || fill == Fill::LockMask;
  const bool bucket = fill == Fill::BucketCanvas || fill == Fill::BucketMask;
  const uint8_t* ref = onMask ? mask.data() : pixels.data();
  const uint8_t paintBytes[4] = {paint.r, paint.g, paint.b, paint.a};

  const int start = (x + y * width) * 4;
  const uint8_t s[4] = {ref[start], ref[start + 1], ref[start + 2], ref[start + 3]};
  if (bucket && s[0] == paint.r && s[1] == paint.g && s[2] == paint.b && s[3] == paint.a) return;

  lock.assign(size_t(width) * height * 4, 0);
  std::queue<std::pair<int, int>> queue;
  queue.push({x, y});
  auto look = [&](int nx, int ny) {
    const int p = (nx + ny * width) * 4;
    if (lock[p] != 0) return;
    for (int c = 0; c < 4; ++c) {
      if (Near(ref[p + c], s[c])) continue;
      if (fill == Fill::LockCanvas && Near(ref[p + c], paintBytes[c])) continue;
      return;
    }
    queue.push({nx, ny});
    if (bucket)
      for (int c = 0; c < 4; ++c) pixels[p + c] = paintBytes[c];
    lock[p] = 1;
  };
  while (!queue.empty()) {
    const auto [cx, cy] = queue.front();
    queue.pop();
    if (cy - 1 >= 0) look(cx, cy - 1);
    if (cx + 1 < width) look(cx + 1, cy);
    if (cx - 1 >= 0) look(cx - 1, cy);
    if (cy + 1 < height) look(cx, cy + 1);
  }
}

}  // namespace oracle
