// The magic brush: the round disc of the pencil, where each pixel through the paint gate
// draws one bit, in disc-walk order: 1 gives the marker blend of the magic colour, 0 the
// magic colour itself, alpha included.
#pragma once

#include "brushes/round_brush.h"

namespace brushes {

template <class RandomBit>
inline void DrawMagicCircle(const PaintTarget& t, int x, int y, int brushSize, Rgba color, RandomBit&& bit) {
  const MarkerBlend blend(color);
  uint8_t* pixels = t.pixels;
  DiscWalk(t, x, y, brushSize, [&](int p) {
    if (bit() == 1)
      blend(pixels + p);
    else
      DrawPoint(pixels, p, color);
  });
}

template <class RandomBit>
inline void DrawMagicLine(const PaintTarget& t, PointF start, PointF end, int brushSize, Rgba color,
                          RandomBit&& bit) {
  StrokeWalk(t, start, end, brushSize,
             [&](int x, int y) { DrawMagicCircle(t, x, y, brushSize, color, bit); });
}

}  // namespace brushes
