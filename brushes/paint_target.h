// The view every pixel operation works on: the picture bytes (r, g, b, a per pixel, row 0
// at the bottom, pixel (x, y) at byte (x + y * width) * 4), its size and the area lock.
#pragma once

#include <cstdint>

#include "platform/color.h"

namespace brushes {

struct PaintTarget {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // When useLock is set, only pixels whose lock byte (the first of their group of four in
  // `lock`, same layout as `pixels`) equals exactly 1 may change.
  bool useLock = false;
  const uint8_t* lock = nullptr;
};

// A 2D position in picture pixels, floats (the pointer's position on the picture).
struct PointF {
  float x = 0, y = 0;
};

}  // namespace brushes
