/*
 * Supplies the pixel writers for the header's walks: a line stamps a whole disc at each stamped
 * point, so where neighbouring discs overlap the marker blends the same pixel again.
 */
#include "brushes/round_brush.h"

namespace brushes {

void DrawCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color) {
  uint8_t* px = t.pixels;
  DiscWalk(t, x, y, brushSize, [&](int p) { DrawPoint(px, p, color); });
}

void DrawAdditiveCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color) {
  // The blend weights depend on the colour alone, so one blend object serves the whole disc.
  const MarkerBlend blend(color);
  uint8_t* px = t.pixels;
  DiscWalk(t, x, y, brushSize, [&](int p) { blend(px + p); });
}

void DrawLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color) {
  StrokeWalk(t, start, end, brushSize, [&](int x, int y) { DrawCircle(t, x, y, brushSize, color); });
}

void DrawAdditiveLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color) {
  StrokeWalk(t, start, end, brushSize, [&](int x, int y) { DrawAdditiveCircle(t, x, y, brushSize, color); });
}

}  // namespace brushes
