// Round stamps and the stroke walk, shared by the pencil, the marker and (later) the
// pattern and magic brushes, which differ only in what they write into each pixel.
//
// Disc walk: with r the brush size, offsets (dx, dy) = (i mod 2r - r, i div 2r - r) for
// i in 0 .. 4r^2 - 1 (dy the outer coordinate), kept when dx^2 + dy^2 < r^2. So size 1 is
// one pixel, 2 a 3x3 block, 3 a 5x5 block, 4 gives 45 pixels, 10 gives 305.
// Paint gate: 0 <= px, 0 <= py, px < width, py < height, and the lock byte is 1 when the
// lock is in force; tested in that order.
// Stroke walk: Bresenham with diagonal steps from the truncated start to the truncated end;
// the stamp falls on every (size/2 + 1)-th visited point, starting at index size/2.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "brushes/paint_target.h"

namespace brushes {

// The lock part of the paint gate, for the pixel whose first byte is at index p.
inline bool PassesLock(const PaintTarget& t, int p) { return !t.useLock || t.lock[p] == 1; }

// Calls write(p) (or write(p, px, py), for writers that need the pixel's position) with the
// byte index p of every pixel (px, py) of the disc of radius r around (x, y) that passes the
// paint gate, in the disc walk's order. Allocates nothing. The walk runs over the part of the
// disc's square inside the picture only (same pixels, same order), in 64-bit arithmetic, so
// that a size or position from a script cannot overflow or spin for long; a size of 0 or
// less paints nothing.
template <class Write>
inline void DiscWalk(const PaintTarget& t, int x, int y, int r, Write&& write) {
  if (r <= 0 || t.width <= 0 || t.height <= 0) return;
  const int64_t r2 = int64_t{r} * r;
  const int64_t dyFrom = std::max<int64_t>(-r, -int64_t{y}),
                dyTo = std::min<int64_t>(r - 1, t.height - 1 - int64_t{y});
  const int64_t dxFrom = std::max<int64_t>(-r, -int64_t{x}),
                dxTo = std::min<int64_t>(r - 1, t.width - 1 - int64_t{x});
  for (int64_t dy = dyFrom; dy <= dyTo; ++dy) {
    for (int64_t dx = dxFrom; dx <= dxTo; ++dx) {
      if (dx * dx + dy * dy >= r2) continue;
      const int px = static_cast<int>(x + dx), py = static_cast<int>(y + dy);
      const int p = (px + py * t.width) * 4;
      if (!PassesLock(t, p)) continue;
      if constexpr (std::is_invocable_v<Write&, int, int, int>)
        write(p, px, py);
      else
        write(p);
    }
  }
}

// Calls stamp(x, y) at the stamped points of the stroke walk from `start` to `end`.
template <class Stamp>
inline void StrokeWalk(PointF start, PointF end, int brushSize, Stamp&& stamp) {
  int x0 = static_cast<int>(start.x), y0 = static_cast<int>(start.y);
  const int x1 = static_cast<int>(end.x), y1 = static_cast<int>(end.y);
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  int err = dx - dy;
  int counter = 0;
  const int half = brushSize >> 1;
  for (;;) {
    if (++counter > half) {
      stamp(x0, y0);
      counter = 0;
    }
    const bool atEnd = x0 == x1 && y0 == y1;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
    if (atEnd) break;
  }
}

// The marker blend of one pixel: each channel moves toward `color` by its weight,
// v = (paint - old) * t + old in floats, truncated to a byte. The colour weight is a tenth
// scaled by the paint's opacity; the alpha weight uses the paint alpha divided by 255 in
// integers, so it is a tenth only for an opaque colour and a translucent paint never changes
// the picture's alpha. Shared by the marker, the spray and the magic brush.
struct MarkerBlend {
  Rgba color;
  float colourT, alphaT;
  explicit MarkerBlend(Rgba c)
      : color(c), colourT((c.a / 255.0f) * 0.1f), alphaT(static_cast<float>(c.a / 255) * 0.1f) {}
  static uint8_t Channel(uint8_t old, uint8_t paint, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float o = static_cast<float>(old);
    return static_cast<uint8_t>((static_cast<float>(paint) - o) * t + o);
  }
  void operator()(uint8_t* px) const {
    px[0] = Channel(px[0], color.r, colourT);
    px[1] = Channel(px[1], color.g, colourT);
    px[2] = Channel(px[2], color.b, colourT);
    px[3] = Channel(px[3], color.a, alphaT);
  }
};

// Pencil: solid disc of `color`, alpha included.
void DrawCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color);
// Marker: each channel moves a tenth of the way toward `color`, scaled by its opacity
// (the alpha channel only for an opaque colour), in floats, truncated to a byte.
void DrawAdditiveCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color);
// One pixel at byte index `p`: no clipping, no lock test.
inline void DrawPoint(uint8_t* pixels, int p, Rgba c) {
  pixels[p] = c.r;
  pixels[p + 1] = c.g;
  pixels[p + 2] = c.b;
  pixels[p + 3] = c.a;
}
void DrawLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color);
void DrawAdditiveLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color);

}  // namespace brushes
