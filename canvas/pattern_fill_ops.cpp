// The pattern bucket fills: thin members over brushes/pattern_brush.h. Unlike the plain
// bucket they run whatever the start colour, so a press on a region that already shows the
// pattern fills it again.
#include "brushes/pattern_brush.h"
#include "canvas/coloring_book_manager.h"

void ColoringBookManager::FloodFillPatternWithTreshold(int x, int y) {
  if (pixels.size() != PictureBytes()) return;
  brushes::PatternBucketFill(FillOver(pixels), pixels.data(), x, y, CurrentPatternTile(), fillScratch_);
}

void ColoringBookManager::FloodFillPatternMaskOnlyWithThreshold(int x, int y) {
  if (maskPixels.size() != PictureBytes() || pixels.size() != PictureBytes()) return;  // no mask image
  brushes::PatternBucketFill(FillOver(maskPixels), pixels.data(), x, y, CurrentPatternTile(), fillScratch_);
}
