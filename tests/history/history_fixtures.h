// Shared by the history tests: pictures, the strokes painted on them, and the slow twin the
// tile history is checked against (a plain list of full copies, the obvious way to do it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "canvas/picture_history.h"

namespace history_test {

using Picture = std::vector<uint8_t>;

inline size_t BytesOf(int w, int h) { return size_t(w) * size_t(h) * 4; }

// Random bytes everywhere, so no two tiles of the start picture look alike by accident.
inline Picture NoisePicture(int w, int h, std::mt19937& rng) {
  Picture p(BytesOf(w, h));
  for (uint8_t& b : p) b = uint8_t(rng());
  return p;
}

// Sets every pixel of the rectangle [x0, x1) x [y0, y1) to one colour.
inline void FillRect(Picture& p, int w, int x0, int y0, int x1, int y1, uint32_t rgba) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      for (int c = 0; c < 4; ++c)
        p[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t(rgba >> (8 * c));
    }
  }
}

// A brush dab: every pixel within radius r of (cx, cy), cut to the picture.
inline void PaintDisc(Picture& p, int w, int h, int cx, int cy, int r, uint32_t rgba) {
  for (int y = std::max(cy - r, 0); y <= std::min(cy + r, h - 1); ++y) {
    for (int x = std::max(cx - r, 0); x <= std::min(cx + r, w - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) FillRect(p, w, x, y, x + 1, y + 1, rgba);
    }
  }
}

// Changes a random rectangle of 1 .. 20 pixels a side to a random colour.
inline void ChangeRandomRect(Picture& p, int w, int h, std::mt19937& rng) {
  const int rw = 1 + int(rng() % uint32_t(std::min(w, 20)));
  const int rh = 1 + int(rng() % uint32_t(std::min(h, 20)));
  const int x0 = int(rng() % uint32_t(w - rw + 1));
  const int y0 = int(rng() % uint32_t(h - rh + 1));
  FillRect(p, w, x0, y0, x0 + rw, y0 + rh, uint32_t(rng()));
}

// The oracle: every entry a full copy.
struct SlowHistory {
  std::vector<Picture> entries;

  void Append(const Picture& p) { entries.push_back(p); }
  void Replace(size_t i, const uint8_t* src, size_t size) {
    std::copy_n(src, std::min(size, entries[i].size()), entries[i].begin());
  }
  void RemoveLast(size_t k) { entries.resize(entries.size() - k); }
  void DropOldest(size_t k) { entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(k)); }
};

inline Picture CopyOut(const canvas::PictureHistory& h, size_t i) {
  Picture out(h.pictureBytes(), 0xCD);
  h.CopyTo(i, out.data());
  return out;
}

// Same count, and every entry equal byte for byte (reported by index on failure).
inline void ExpectSameEntries(const canvas::PictureHistory& h, const SlowHistory& twin) {
  ASSERT_EQ(h.count(), twin.entries.size());
  for (size_t i = 0; i < twin.entries.size(); ++i) {
    EXPECT_TRUE(CopyOut(h, i) == twin.entries[i]) << "entry " << i << " of " << twin.entries.size();
  }
}

}  // namespace history_test
