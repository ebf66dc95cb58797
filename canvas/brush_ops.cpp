// The canvas's round brushes: thin members over the pixel code in brushes/.
#include "brushes/magic_brush.h"
#include "brushes/round_brush.h"
#include "canvas/coloring_book_manager.h"

namespace {
brushes::PointF ToPoint(platform::Vec2 v) { return {v.x, v.y}; }
}  // namespace

void ColoringBookManager::DrawCircle(int x, int y) {
  brushes::DrawCircle(Target(), x, y, brushSize, paintColor);
}

void ColoringBookManager::DrawAdditiveCircle(int x, int y) {
  brushes::DrawAdditiveCircle(Target(), x, y, brushSize, paintColor);
}

void ColoringBookManager::DrawPoint(int pixel) { brushes::DrawPoint(pixels.data(), pixel, paintColor); }

void ColoringBookManager::DrawLine(platform::Vec2 start, platform::Vec2 end) {
  brushes::DrawLine(Target(), ToPoint(start), ToPoint(end), brushSize, paintColor);
}

void ColoringBookManager::DrawAdditiveLine(platform::Vec2 start, platform::Vec2 end) {
  brushes::DrawAdditiveLine(Target(), ToPoint(start), ToPoint(end), brushSize, paintColor);
}

// The magic brush: a disc whose pixels are, at random, the magic colour or its marker blend.
void ColoringBookManager::DrawMagicCircle(int x, int y) {
  brushes::DrawMagicCircle(Target(), x, y, brushSize, magicColor, RandomBit);
}

void ColoringBookManager::DrawMagicLine(platform::Vec2 start, platform::Vec2 end) {
  brushes::DrawMagicLine(Target(), ToPoint(start), ToPoint(end), brushSize, magicColor, RandomBit);
}
