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
  StrokeWalk(t, start, end, brushSize, [&](int x, int y) { DrawPatternCircle(t, x, y, brushSize, tile); });
}

void DrawPatternPaintBucketCircle(const PaintTarget& t, int x, int y, const PatternTile& tile) {
  DrawPatternCircle(t, x, y, 1, tile);
}

int64_t PatternBucketFill(const FillView& view, uint8_t* paint, int x, int y, const PatternTile& tile,
                          FillScratch& scratch) {
  if (!tile.usable() || !paint) return 0;
  const size_t stride = size_t(view.width) * 4;
  // The reference pattern fill writes each pixel it accepts through the one-pixel pattern write and its
  // paint gate, right after marking it; the fill here marks a whole span before it hands the
  // span over, so every pixel of it passes that gate (inside the picture, lock byte 1) and
  // the span is written directly. The fill's decisions never read a pixel it has taken, so
  // writing into the reference buffer is safe.
  auto writeSpan = [&](int row, int x0, int x1) {
    uint8_t* out = paint + size_t(row) * stride + size_t(x0) * 4;
    const size_t j = static_cast<size_t>(row % tile.height);
    int i = x0 % tile.width;
    for (int px = x0; px <= x1; ++px, out += 4) {
      std::memcpy(out, tile.bytes + (static_cast<size_t>(i) * static_cast<size_t>(tile.height) + j) * 4, 4);
      if (++i == tile.width) i = 0;
    }
  };
  return FillRegion(view, x, y, nullptr, scratch, SpanAction(writeSpan));
}

}  // namespace brushes
