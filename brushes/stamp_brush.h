// Square image stamps (sticker and spray): placed by moving the whole stamp inside the
// picture rather than clipping it, then visited row by row from the bottom.
//
// Placement, with hw the stamp's half width serving both axes (the stamps are square):
//   X = px - hw; below 0 it becomes 0, else when X + width >= picture width, maxX.
//   Y = py - hw; below 1 it becomes 1 (a stamp never touches row 0), else when
//   Y + height >= picture height, maxY.
// maxX and maxY are the picture size minus the stamp size, as the stamp builders store them.
// A stamp at least as large as the picture cannot be moved inside it; it then keeps its left
// column at 0 and its bottom row at 1, and what lies past the far edges is left out, so no
// write ever leaves the picture.
#pragma once

#include <cstdint>
#include <cstring>

#include "brushes/paint_target.h"
#include "brushes/round_brush.h"

namespace brushes {

struct Stamp {
  const uint8_t* bytes = nullptr;  // width x height x 4 bytes, pixel (k, i) at (k + i * width) * 4
  int width = 0, height = 0;
  int half = 0;            // the half width, truncated
  int maxX = 0, maxY = 0;  // picture width - width, picture height - height
};

struct StampCorner {
  int x = 0, y = 0;
};

// Where the stamp's bottom-left pixel lands for a touch at (px, py).
StampCorner PlaceStamp(const PaintTarget& t, const Stamp& s, int px, int py);

// Calls write(stampPixel, p) for every stamp pixel that lands on the picture, p its byte
// index there, rows i from 0 up, columns k from 0 up within a row.
template <class Write>
inline void StampWalk(const PaintTarget& t, const Stamp& s, int px, int py, Write&& write) {
  if (s.height < 1 || s.width < 1 || !s.bytes) return;
  const StampCorner c = PlaceStamp(t, s, px, py);
  for (int i = 0; i < s.height && c.y + i < t.height; ++i) {
    const uint8_t* row = s.bytes + static_cast<size_t>(i) * s.width * 4;
    const int rowStart = (c.y + i) * t.width;
    for (int k = 0; k < s.width && c.x + k < t.width; ++k) write(row + k * 4, (c.x + k + rowStart) * 4);
  }
}

// Sticker: every stamp pixel with a non-zero alpha replaces the picture's four bytes, alpha
// included, without blending. The lock is not consulted: a sticker covers outlines too.
void DrawSticker(const PaintTarget& t, const Stamp& s, int px, int py);

// Spray dab: only the stamp's shape counts (pixels with non-zero alpha). For each such pixel
// that passes the lock, one bit is drawn, in visiting order: 1 gives the marker blend of
// `paint`, 0 paints its r, g, b opaque (alpha 255 whatever the paint's alpha).
template <class RandomBit>
inline void DrawSprayDab(const PaintTarget& t, const Stamp& s, int px, int py, Rgba paint, RandomBit&& bit) {
  const MarkerBlend blend(paint);
  uint8_t* pixels = t.pixels;
  StampWalk(t, s, px, py, [&](const uint8_t* stamp, int p) {
    if (stamp[3] == 0 || !PassesLock(t, p)) return;
    if (bit() == 1) {
      blend(pixels + p);
    } else {
      pixels[p] = paint.r;
      pixels[p + 1] = paint.g;
      pixels[p + 2] = paint.b;
      pixels[p + 3] = 255;
    }
  });
}

}  // namespace brushes
