// Tools whose pixel work has not been written yet. The stroke input already calls them by
// their final names, so adding a tool means filling in its body here and nothing else:
//  - region fills (bucket, area lock): until they exist, a press makes the whole picture the
//    lock area, so a stroke on a picture with line art paints wherever it goes, and the
//    bucket paints nothing;
//  - the pattern bucket fills, which grow their region with the region fill.
#include <cstring>

#include "canvas/coloring_book_manager.h"

void ColoringBookManager::CreateAreaLockMask(int, int) {
  if (lockMaskPixels.size() != PictureBytes()) lockMaskPixels = platform::PageBuffer(PictureBytes());
  uint8_t* lock = lockMaskPixels.data();
  const size_t count = size_t(texWidth) * size_t(texHeight);
  for (size_t i = 0; i < count; ++i) lock[i * 4] = 1;
}

void ColoringBookManager::FloodFillWithTreshold(int, int) {}
void ColoringBookManager::FloodFillMaskOnlyWithThreshold(int, int) {}
void ColoringBookManager::FloodFillPatternWithTreshold(int, int) {}
void ColoringBookManager::FloodFillPatternMaskOnlyWithThreshold(int, int) {}
