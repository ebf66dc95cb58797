// The pattern brush: a round stamp that paints a tiled image anchored to the picture. A
// canvas pixel (px, py) always receives pattern pixel (px mod width, py mod height) of an
// endless tiling that starts at the picture's pixel (0, 0), so overlapping stamps, strokes
// and fills join without seams. The pattern's bytes are copied unchanged, alpha included:
// a transparent pattern pixel makes the picture transparent there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "brushes/paint_target.h"
#include "brushes/region_fill.h"
#include "brushes/round_brush.h"

namespace brushes {

// The pattern tile, stored column by column: pattern pixel (i, j) at (i * height + j) * 4,
// j = 0 the pattern's bottom row.
struct PatternTile {
  const uint8_t* bytes = nullptr;
  int width = 0, height = 0;
  bool usable() const { return bytes && width > 0 && height > 0; }
};

// Writes the pattern pixel of canvas pixel (px, py), both non-negative, at byte p of `pixels`.
inline void WritePatternPixel(uint8_t* pixels, int p, int px, int py, const PatternTile& tile) {
  const size_t i = static_cast<size_t>(px % tile.width), j = static_cast<size_t>(py % tile.height);
  std::memcpy(pixels + p, tile.bytes + (i * static_cast<size_t>(tile.height) + j) * 4, 4);
}

// The disc walk and paint gate of the pencil; every pixel through the gate gets its pattern
// pixel. An unusable tile paints nothing.
void DrawPatternCircle(const PaintTarget& t, int x, int y, int brushSize, const PatternTile& tile);
// The stroke walk of the pencil, stamping DrawPatternCircle.
void DrawLineWithPattern(const PaintTarget& t, PointF start, PointF end, int brushSize,
                         const PatternTile& tile);
// The single pixel (x, y) through the paint gate: the disc walk of radius 1.
void DrawPatternPaintBucketCircle(const PaintTarget& t, int x, int y, const PatternTile& tile);

// The pattern bucket: the region fill around (x, y) on the view's reference colours, with no
// early return whatever the start colour, each region pixel of `paint` (the picture, which may
// be the reference itself) receiving its pattern pixel. Replaces the view's lock with the
// region, as every fill does. Answers the number of pixels filled; without a usable tile it
// does nothing at all.
int64_t PatternBucketFill(const FillView& view, uint8_t* paint, int x, int y, const PatternTile& tile,
                          FillScratch& scratch);

}  // namespace brushes
