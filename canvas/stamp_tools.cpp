// The sticker and spray tools and the magic brush's colour timer: thin members over the
// pixel code in brushes/. Random draws come from the one shared generator (Random), so a
// seeded run repeats exactly.
#include "brushes/stamp_brush.h"
#include "canvas/coloring_book_manager.h"
#include "platform/time.h"

using namespace platform;

namespace {

brushes::Stamp StampOf(const std::vector<uint8_t>& bytes, int w, int h, int half, int maxX, int maxY) {
  // A stamp whose bytes do not cover its size (never built) is drawn as no stamp at all.
  if (w < 1 || h < 1 || bytes.size() < size_t(w) * size_t(h) * 4) return {};
  return {bytes.data(), w, h, half, maxX, maxY};
}

}  // namespace

int ColoringBookManager::RandomBit() { return Random::Range(0, 2); }

void ColoringBookManager::DrawSticker(int px, int py) {
  brushes::DrawSticker(Target(),
                       StampOf(stickerBytes, stickerWidth, stickerHeight, stickerWidthHalf,
                               texWidthMinusStickerWidth, texHeightMinusStickerHeight),
                       px, py);
}

void ColoringBookManager::DrawSprayBrush(int px, int py) {
  ReadSprayModeTexture();  // every dab has its own mirror and turn
  brushes::DrawSprayDab(Target(),
                        StampOf(sprayModeBrushBytes, sprayModeWidth, sprayModeHeight, sprayModeWidthHalf,
                                texWidthMinusSprayModeWidth, texHeightMinusSprayModeHeight),
                        px, py, paintColor, RandomBit);
}

void ColoringBookManager::ChangeMagicColor() {
  // The frame clock as a float, as the field holds it; the colour changes on the first
  // frame more than a tenth of a second after the last change.
  const float now = static_cast<float>(Time::time());
  if (!(now - changeMagicColorTime > 0.1f)) return;
  changeMagicColorTime = now;
  if (!paintColors.empty()) magicColor = paintColors[Random::Range(0, static_cast<int>(paintColors.size()))];
  if (drawMode == DrawMode::Magic && brushColorImage) {
    brushColorImage->sprite = nullptr;
    brushColorImage->color = ColorF::From(magicColor);
  }
}
