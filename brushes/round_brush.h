// Round stamps and the stroke walk, shared by the pencil, the marker and (later) the
// pattern and magic brushes, which differ only in what they write into each pixel.
//
// Disc walk: with r the brush size, offsets (dx, dy) = (i mod 2r - r, i div 2r - r) for
// i in 0 .. 4r^2 - 1 (dy the outer coordinate), kept when dx^2 + dy^2 < r^2. So size 1 is
// one pixel, 2 a 3x3 block, 3 a 5x5 block, 4 gives 45 pixels, 10 gives 305.
// Paint gate: 0 <= px, 0 <= py, px < width, py < height, and the lock byte is 1 when the
// lock is in force; tested in that order.
// Stroke walk: Bresenham with diagonal steps from the truncated start to the truncated end;
// the stamp falls on every (size/2 + 1)-th visited point, starting at index size/2. The
// brushes walk only the part of a line whose stamps can reach the picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

// A float truncated toward zero to an int, as the stroke walk takes its ends, saturating:
// NaN is 0 and values past the int range give its ends (a plain cast of those is undefined,
// and a script or a far pointer can give any float).
inline int TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

namespace detail {

// The points of the stroke walk (Bresenham with diagonal steps) from (x0, y0) to (x1, y1),
// by index k = 0 .. n, n = max(dx, dy), without stepping through them. Along the major axis
// (x when dx >= dy) every step moves one pixel; the minor axis moves at the steps where the
// walk's error term says so. With err kept as q = err on an x-major line and q = -err on a
// y-major one, both read alike: q starts at n - d (d = min(dx, dy)), a step moves the minor
// axis when 2q < n, and q then changes by n - d, else by -d. So q after k steps is the one
// value congruent to (n - d) - k d modulo n in [ceil(n/2) - d, ceil(n/2) - d + n), and the
// number of minor steps so far follows from it. 64-bit throughout: the ends may be any ints.
struct Walk {
  int64_t x0, y0, n, d;
  int64_t sx, sy;  // +1 or -1, as the walk steps
  bool xMajor;

  Walk(int ax, int ay, int bx, int by) : x0(ax), y0(ay) {
    const int64_t dx = std::abs(int64_t{bx} - ax), dy = std::abs(int64_t{by} - ay);
    sx = bx > ax ? 1 : -1;
    sy = by > ay ? 1 : -1;
    xMajor = dx >= dy;
    n = std::max(dx, dy);
    d = std::min(dx, dy);
  }

  // The minor-axis steps taken in the first k steps (k in 0 .. n).
  int64_t MinorSteps(int64_t k) const {
    if (n == 0) return 0;
    // k and d are below 2^32, so k * d fits in 64 unsigned bits.
    const uint64_t kd = static_cast<uint64_t>(k) * static_cast<uint64_t>(d);
    const int64_t r = static_cast<int64_t>(kd % static_cast<uint64_t>(n));
    const int64_t whole = static_cast<int64_t>(kd / static_cast<uint64_t>(n));
    const int64_t q0 = n - d, low = (n + 1) / 2 - d;
    const int64_t q = low + (((q0 - low - r) % n) + n) % n;
    return (q - q0 + r) / n + whole;
  }

  int64_t X(int64_t k) const { return x0 + sx * (xMajor ? k : MinorSteps(k)); }
  int64_t Y(int64_t k) const { return y0 + sy * (xMajor ? MinorSteps(k) : k); }

  // The indices k in [from, to] whose coordinate along an axis lies in [lo, hi], as
  // [from, to] narrowed (empty when from > to). The major coordinate moves every step; the
  // minor one never goes back, so the minor steps within range form an interval too.
  void Narrow(int64_t& from, int64_t& to, bool alongX, int64_t lo, int64_t hi) const {
    const int64_t start = alongX ? x0 : y0, sign = alongX ? sx : sy;
    // The range of the steps taken along this axis that keep the coordinate in [lo, hi].
    const int64_t stepsLo = sign > 0 ? lo - start : start - hi, stepsHi = sign > 0 ? hi - start : start - lo;
    if (alongX == xMajor) {
      from = std::max(from, stepsLo);
      to = std::min(to, stepsHi);
      return;
    }
    // The first k with MinorSteps(k) >= stepsLo, and the last with MinorSteps(k) <= stepsHi.
    auto firstAtLeast = [&](int64_t m) {
      int64_t a = 0, b = n + 1;  // answer in [a, b]; n + 1: none
      while (a < b) {
        const int64_t mid = a + (b - a) / 2;
        if (MinorSteps(mid) >= m)
          b = mid;
        else
          a = mid + 1;
      }
      return a;
    };
    from = std::max(from, firstAtLeast(stepsLo));
    to = std::min(to, firstAtLeast(stepsHi + 1) - 1);
  }
};

// Calls stamp(x, y) at the stamped points of the walk from `start` to `end` whose x lies in
// [box[0], box[1]] and y in [box[2], box[3]], in walk order.
template <class Stamp>
inline void StampsWithin(PointF start, PointF end, int brushSize, const int64_t (&box)[4], Stamp&& stamp) {
  const Walk w(TruncateToInt(start.x), TruncateToInt(start.y), TruncateToInt(end.x), TruncateToInt(end.y));
  int64_t from = 0, to = w.n;
  w.Narrow(from, to, true, box[0], box[1]);
  w.Narrow(from, to, false, box[2], box[3]);
  if (from > to) return;
  // A counter stamps when it passes half and restarts at 0: the points of index half,
  // 2 half + 1, ... (every point when half is 0 or less).
  const int64_t half = brushSize >> 1;
  const int64_t every = half > 0 ? half + 1 : 1, first = half > 0 ? half : 0;
  for (int64_t k = from + ((first - from % every) % every + every) % every; k <= to; k += every)
    stamp(static_cast<int>(w.X(k)), static_cast<int>(w.Y(k)));
}

}  // namespace detail

// Calls stamp(x, y) at the stamped points of the stroke walk from `start` to `end`: the ends
// truncated toward zero (saturating), then Bresenham with diagonal steps, which visits
// max(dx, dy) + 1 points from start to end inclusive; the stamp falls on the visited points
// of index half, 2 half + 1, 3 half + 2, ... (every half + 1 points, half = brushSize >> 1;
// every point when half is 0 or less). Each stamp costs O(1), however long the line.
template <class Stamp>
inline void StrokeWalk(PointF start, PointF end, int brushSize, Stamp&& stamp) {
  // Every point of the walk is an int: this box holds them all.
  constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  constexpr int64_t kAll[4] = {kMin, kMax, kMin, kMax};
  detail::StampsWithin(start, end, brushSize, kAll, stamp);
}

// The same walk for a round stamp of radius brushSize on `t`: only the stamps that can
// reach a pixel of the picture are made (a disc of radius r reaches r - 1 pixels from its
// centre), so the picture gets exactly the pixels of the whole walk, and a line from a
// script millions of pixels long costs what its part across the picture costs. A size of 0
// or less paints nothing.
template <class Stamp>
inline void StrokeWalk(const PaintTarget& t, PointF start, PointF end, int brushSize, Stamp&& stamp) {
  if (brushSize <= 0 || t.width <= 0 || t.height <= 0) return;
  const int64_t r = brushSize;
  const int64_t box[4] = {-r, t.width - 1 + r, -r, t.height - 1 + r};
  detail::StampsWithin(start, end, brushSize, box, stamp);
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
