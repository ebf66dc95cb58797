#include "brushes/pattern_brush.h"

namespace brushes {

void DrawPatternCircle(const PaintTarget& t, int x, int y, int brushSize, const PatternTile& tile) {
  if (!tile.usable()) return;
  uint8_t* pixels = t.pixels;
  DiscWalk(t, x, y, brushSize, [&](int p, int px, int py) { WritePatternPixel(pixels, p, px, py, tile); });
}

void DrawLineWithPattern(const PaintTarget& t, PointF start, PointF end, int brushSize,
                         const PatternTile& tile) {
  if (!tile.usable()) return;
  StrokeWalk(start, end, brushSize, [&](int x, int y) { DrawPatternCircle(t, x, y, brushSize, tile); });
}

void DrawPatternPaintBucketCircle(const PaintTarget& t, int x, int y, const PatternTile& tile) {
  DrawPatternCircle(t, x, y, 1, tile);
}

}  // namespace brushes
