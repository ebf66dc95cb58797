#include "brushes/round_brush.h"

#include <algorithm>

namespace brushes {

void DrawCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color) {
  uint8_t* px = t.pixels;
  DiscWalk(t, x, y, brushSize, [&](int p) { DrawPoint(px, p, color); });
}

namespace {
// One channel of the marker blend: v = (paint - old) * t + old, t clamped to 0..1, truncated.
inline uint8_t Blend(uint8_t old, uint8_t paint, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float o = static_cast<float>(old);
  return static_cast<uint8_t>((static_cast<float>(paint) - o) * t + o);
}
}  // namespace

void DrawAdditiveCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color) {
  const float colourT = (color.a / 255.0f) * 0.1f;
  // The alpha weight is the paint alpha divided by 255 in integers: 1 only when opaque,
  // so a translucent marker never changes the picture's alpha.
  const float alphaT = static_cast<float>(color.a / 255) * 0.1f;
  uint8_t* px = t.pixels;
  DiscWalk(t, x, y, brushSize, [&](int p) {
    px[p] = Blend(px[p], color.r, colourT);
    px[p + 1] = Blend(px[p + 1], color.g, colourT);
    px[p + 2] = Blend(px[p + 2], color.b, colourT);
    px[p + 3] = Blend(px[p + 3], color.a, alphaT);
  });
}

void DrawLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color) {
  StrokeWalk(start, end, brushSize, [&](int x, int y) { DrawCircle(t, x, y, brushSize, color); });
}

void DrawAdditiveLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color) {
  StrokeWalk(start, end, brushSize, [&](int x, int y) { DrawAdditiveCircle(t, x, y, brushSize, color); });
}

}  // namespace brushes
