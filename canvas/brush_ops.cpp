// The canvas's round brushes: thin members over the pixel code in brushes/.
#include "brushes/magic_brush.h"
#include "brushes/pattern_brush.h"
#include "brushes/round_brush.h"
#include "canvas/coloring_book_manager.h"

namespace {
brushes::PointF ToPoint(platform::Vec2 v) { return {v.x, v.y}; }
}  // namespace

brushes::PatternTile ColoringBookManager::CurrentPatternTile() const {
  // A tile whose bytes do not cover its size (never built) paints nothing.
  const int w = customPatternWidth, h = customPatternHeight;
  if (w < 1 || h < 1 || patternBrushBytes.size() < size_t(w) * size_t(h) * 4) return {};
  return {patternBrushBytes.data(), w, h};
}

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

// The pattern brush: each pixel gets the pattern pixel at its own place in the tiling.
void ColoringBookManager::DrawPatternCircle(int x, int y) {
  brushes::DrawPatternCircle(Target(), x, y, brushSize, CurrentPatternTile());
}

void ColoringBookManager::DrawLineWithPattern(platform::Vec2 start, platform::Vec2 end) {
  brushes::DrawLineWithPattern(Target(), ToPoint(start), ToPoint(end), brushSize, CurrentPatternTile());
}

void ColoringBookManager::DrawPatternPaintBucketCircle(int x, int y) {
  brushes::DrawPatternPaintBucketCircle(Target(), x, y, CurrentPatternTile());
}
