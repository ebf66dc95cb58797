// The three stamp builders: the sticker stamp and the spray stamp (square, row by row from
// the bottom) and the pattern tile (the pattern's own size, column by column). Each replaces
// its bytes and sizes whole; the images made on the way are released before it returns, so
// the spray's rebuild before every dab leaves nothing behind.
#include <cstring>

#include "canvas/coloring_book_manager.h"
#include "platform/log.h"
#include "platform/time.h"

using namespace platform;

namespace {

// Sides beyond this are refused, the cap of the image loader: a brush size from the scene is
// a few dozen pixels, and 5 x an absurd size would otherwise allocate without bound.
constexpr int64_t kMaxStampSide = 4096;

// The side of a square stamp of `factor` x `brushSize` pixels; 0 (an empty stamp) for a
// brush size of 0 or less and for sides past the cap.
int StampSide(int32_t brushSize, int factor) {
  const int64_t side = int64_t{brushSize} * factor;
  if (side <= 0) return 0;
  if (side > kMaxStampSide) {
    Log::Info("Brush size " + std::to_string(brushSize) + " is too large for a stamp");
    return 0;
  }
  return static_cast<int>(side);
}

// Item `index` of a scene list, or nullptr (with a log line naming `what`) when it is not there.
const Texture* ListItem(const std::vector<TexturePtr>& list, int32_t index, const char* what) {
  if (index >= 0 && static_cast<size_t>(index) < list.size() && list[index]) return list[index].get();
  Log::Info(std::string(what) + " " + std::to_string(index) + " is not in the list");
  return nullptr;
}

// An RGBA8 image's bytes, row by row from the bottom: the texture's own layout.
void CopyRows(const TexturePtr& img, std::vector<uint8_t>& bytes) {
  if (img)
    bytes.assign(img->rawData(), img->rawData() + img->byteSize());
  else
    bytes.clear();
}

}  // namespace

void ColoringBookManager::ReadSprayModeTexture() {
  TexturePtr img;
  if (const int side = StampSide(brushSize, 2); side > 0 && sprayModeBrush) {
    img = ResizeTexture(*DuplicateTexture(*sprayModeBrush), side, side);
    // Each dab is mirrored with probability one half and turned by -40 .. 39 degrees, drawn
    // in this order from the shared generator.
    if (Random::Range(0, 2) == 1) img = FlipTexture(*img, false);
    img = RotateTexture(*img, static_cast<float>(Random::Range(-40, 40)));
  }
  sprayModeWidth = img ? img->width() : 0;
  sprayModeHeight = img ? img->height() : 0;
  CopyRows(img, sprayModeBrushBytes);
  sprayModeWidthHalf = static_cast<int32_t>(sprayModeWidth * 0.5);
  texWidthMinusSprayModeWidth = texWidth - sprayModeWidth;
  texHeightMinusSprayModeHeight = texHeight - sprayModeHeight;
}

void ColoringBookManager::BuildStickerStamp() {
  TexturePtr img;
  if (const int side = StampSide(brushSize, 5); side > 0)
    if (const Texture* sticker = ListItem(stickers, selectedSticker, "Sticker"))
      img = ResizeTexture(*DuplicateTexture(*sticker), side, side);  // stretched to a square
  stickerWidth = img ? img->width() : 0;
  stickerHeight = img ? img->height() : 0;
  CopyRows(img, stickerBytes);
  stickerWidthHalf = static_cast<int32_t>(stickerWidth * 0.5);
  texWidthMinusStickerWidth = texWidth - stickerWidth;
  texHeightMinusStickerHeight = texHeight - stickerHeight;
}

void ColoringBookManager::BuildPatternTile() {
  TexturePtr img;
  if (const Texture* pattern = ListItem(customPatterns, selectedPattern, "Pattern"))
    img = DuplicateTexture(*pattern);  // the pattern's own size
  const int w = img ? img->width() : 0;
  const int h = img ? img->height() : 0;
  customPatternWidth = w;
  customPatternHeight = h;
  // Column by column: pixel (x, y) at (x * height + y) * 4, the order the pattern lookup reads.
  patternBrushBytes.assign(size_t(w) * size_t(h) * 4, 0);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      std::memcpy(&patternBrushBytes[(size_t(x) * h + y) * 4], img->rawData() + (size_t(y) * w + x) * 4, 4);
}
