#include "brushes/stamp_brush.h"

#include <algorithm>

namespace brushes {

StampCorner PlaceStamp(const PaintTarget& t, const Stamp& s, int px, int py) {
  // In 64 bits: a touch far off the picture must not overflow on the way.
  int64_t x = int64_t{px} - s.half;
  if (x < 0)
    x = 0;
  else if (x + s.width >= t.width)
    x = s.maxX;
  int64_t y = int64_t{py} - s.half;
  if (y < 1)
    y = 1;
  else if (y + s.height >= t.height)
    y = s.maxY;
  // Only a stamp at least as large as the picture ends up here below 0 or 1.
  return {static_cast<int>(std::max<int64_t>(x, 0)), static_cast<int>(std::max<int64_t>(y, 1))};
}

void DrawSticker(const PaintTarget& t, const Stamp& s, int px, int py) {
  uint8_t* pixels = t.pixels;
  StampWalk(t, s, px, py, [&](const uint8_t* stamp, int p) {
    if (stamp[3] != 0) std::memcpy(pixels + p, stamp, 4);
  });
}

}  // namespace brushes
