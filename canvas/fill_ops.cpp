// The canvas's region fills: thin members over brushes/region_fill.h. The fills keep their
// span stack and their record of the marked lock in fillScratch_, so a fill costs what its
// region covers, not the whole picture.
#include "brushes/region_fill.h"
#include "canvas/coloring_book_manager.h"

brushes::FillView ColoringBookManager::FillOver(const platform::PageBuffer& reference) {
  // The lock exists from start-up with a mask image; a blank sheet gets it at its first fill.
  if (lockMaskPixels.size() != PictureBytes()) lockMaskPixels = platform::PageBuffer(PictureBytes());
  return brushes::FillView{reference.data(), texWidth, texHeight, lockMaskPixels.data()};
}

void ColoringBookManager::FloodFillWithTreshold(int x, int y) {
  if (pixels.size() != PictureBytes()) return;
  brushes::BucketFill(FillOver(pixels), pixels.data(), x, y, paintColor, fillScratch_);
}

void ColoringBookManager::FloodFillMaskOnlyWithThreshold(int x, int y) {
  if (maskPixels.size() != PictureBytes() || pixels.size() != PictureBytes()) return;  // no mask image
  brushes::BucketFill(FillOver(maskPixels), pixels.data(), x, y, paintColor, fillScratch_);
}

void ColoringBookManager::LockAreaFillWithThresholdMaskOnly(int x, int y) {
  if (maskPixels.size() != PictureBytes()) return;
  brushes::FillRegion(FillOver(maskPixels), x, y, nullptr, fillScratch_);
}

void ColoringBookManager::LockMaskFillWithThreshold(int x, int y) {
  if (pixels.size() != PictureBytes()) return;
  brushes::FillRegion(FillOver(pixels), x, y, &paintColor, fillScratch_);
}

void ColoringBookManager::CreateAreaLockMask(int x, int y) {
  if (maskTex)
    LockAreaFillWithThresholdMaskOnly(x, y);
  else
    LockMaskFillWithThreshold(x, y);
}

bool ColoringBookManager::CompareThreshold(uint8_t a, uint8_t b) const {
  return brushes::CompareThreshold(a, b);
}
