// A small picture for the pixel tests: bytes, lock bytes and readers.
#pragma once

#include <cstdint>
#include <vector>

#include "brushes/paint_target.h"

namespace brushestest {

// Keeps RGBA pixels row by row and an equally laid out lock buffer, and lends brushes pointers
// into both, with no bounds checks on coordinates.
struct Picture {
  int w, h;
  std::vector<uint8_t> px, lock;
  // lock is sized from px, so px must stay declared first.
  Picture(int w_, int h_, uint8_t fill = 255)
      : w(w_), h(h_), px(size_t(w_) * h_ * 4, fill), lock(px.size(), 0) {}
  brushes::PaintTarget Target(bool useLock = false) { return {px.data(), w, h, useLock, lock.data()}; }
  Rgba At(int x, int y) const {
    // With w = 8, pixel (3, 2) starts at byte (3 + 16) * 4 = 76.
    const uint8_t* p = &px[(size_t(x) + size_t(y) * w) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  void Set(int x, int y, Rgba c) {
    uint8_t* p = &px[(size_t(x) + size_t(y) * w) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  uint8_t& LockAt(int x, int y) { return lock[(size_t(x) + size_t(y) * w) * 4]; }
  int CountEqual(Rgba c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
};

}  // namespace brushestest
