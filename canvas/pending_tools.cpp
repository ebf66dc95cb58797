// Tools whose pixel work has not been written yet. The stroke input already calls them by
// their final names, so adding a tool means filling in its body here and nothing else:
//  - the pattern bucket fills, which grow their region with the region fill.
#include "canvas/coloring_book_manager.h"

void ColoringBookManager::FloodFillPatternWithTreshold(int, int) {}
void ColoringBookManager::FloodFillPatternMaskOnlyWithThreshold(int, int) {}
