// Tools whose pixel work has not been written yet. The stroke input already calls them by
// their final names, so adding a tool means filling in its body here and nothing else:
//  - pattern painting (disc, line and the pattern bucket fills), spray and sticker stamps:
//    they need their stamps built from images first, so those tools paint nothing yet;
//  - the magic colour timer: the magic brush keeps its first colour.
#include "canvas/coloring_book_manager.h"

void ColoringBookManager::DrawPatternCircle(int, int) {}
void ColoringBookManager::FloodFillPatternWithTreshold(int, int) {}
void ColoringBookManager::FloodFillPatternMaskOnlyWithThreshold(int, int) {}
void ColoringBookManager::DrawLineWithPattern(platform::Vec2, platform::Vec2) {}
void ColoringBookManager::DrawSprayBrush(int, int) {}
void ColoringBookManager::DrawSticker(int, int) {}
void ColoringBookManager::ChangeMagicColor() {}
