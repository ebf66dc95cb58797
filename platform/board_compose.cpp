#include "platform/board_compose.h"

#include <cstring>

namespace platform {

namespace {

// x / 255 for x in 0..65025 (every product of two bytes), without a division.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// One board pixel; `a` is the line art's alpha after the tint's.
inline void Blend(const uint8_t* main, unsigned mainA, const uint8_t* mask, unsigned a, const uint8_t mod[3],
                  uint8_t* out) {
  for (int c = 0; c < 3; ++c) {
    const unsigned d = Div255(main[c] * unsigned{mod[c]});  // the painting layer, drawn unblended
    unsigned s = Div255(mask[c] * unsigned{mod[c]});
    if (a < 255) s = Div255(s * a);
    out[c] = static_cast<uint8_t>(s + Div255((255 - a) * d));
  }
  out[3] = static_cast<uint8_t>(a + Div255((255 - a) * mainA));
}

// One board row from a painting row and a line-art row (either RGBA8 or RGB8). Answers
// whether a painting pixel of the row is translucent.
bool ComposeRow(const uint8_t* main, int mainBpp, const uint8_t* mask, int maskBpp, uint8_t* out, int width,
                const uint8_t mod[3], unsigned tintAlpha) {
  uint8_t allMainA = 255;
  if (mainBpp == 4 && maskBpp == 4 && tintAlpha == 255 && mod[0] == 255 && mod[1] == 255 && mod[2] == 255) {
    // The game's case: an untinted board. Line art is mostly fully clear or fully inked,
    // where the blend reduces to a copy of one layer.
    for (int x = 0; x < width; ++x, main += 4, mask += 4, out += 4) {
      const unsigned a = mask[3];
      allMainA &= main[3];
      if (a == 0) {
        std::memcpy(out, main, 3);
        out[3] = main[3];
      } else if (a == 255) {
        std::memcpy(out, mask, 3);
        out[3] = 255;
      } else {
        Blend(main, main[3], mask, a, mod, out);
      }
    }
    return allMainA != 255;
  }
  for (int x = 0; x < width; ++x, main += mainBpp, mask += maskBpp, out += 4) {
    const unsigned mainA = mainBpp == 4 ? main[3] : 255u;
    allMainA &= static_cast<uint8_t>(mainA);
    const unsigned a = Div255((maskBpp == 4 ? mask[3] : 255u) * tintAlpha);
    Blend(main, mainA, mask, a, mod, out);
  }
  return allMainA != 255;
}

}  // namespace

bool BoardComposer::Fits(const Texture* main, const Texture* mask) {
  return main && mask && main->width() > 0 && main->height() > 0 && main->width() == mask->width() &&
         main->height() == mask->height() && main->filterMode == FilterMode::Point &&
         mask->filterMode == FilterMode::Point;
}

RowSpan BoardComposer::Update(const TexturePtr& main, const TexturePtr& mask, Rgba tint) {
  if (!Fits(main.get(), mask.get())) return {};
  const bool same = !main_.expired() && main_.lock() == main && !mask_.expired() && mask_.lock() == mask &&
                    width_ == main->width() && height_ == main->height() && mod_[0] == tint.r &&
                    mod_[1] == tint.g && mod_[2] == tint.b && tintAlpha_ == tint.a;
  RowSpan rows;
  if (!same) {
    main_ = main;
    mask_ = mask;
    width_ = main->width();
    height_ = main->height();
    mod_[0] = tint.r;
    mod_[1] = tint.g;
    mod_[2] = tint.b;
    tintAlpha_ = tint.a;
    pixels_ = PageBuffer(static_cast<size_t>(width_) * height_ * 4);
    rowTranslucent_ = PageBuffer(static_cast<size_t>(height_));
    translucentRows_ = 0;
    rows = {0, height_};
  } else {
    rows = main->ChangedRowsSince(mainSeen_);
    // New line art is rare (a new picture); it changes everything it covers.
    if (!mask->ChangedRowsSince(maskSeen_).empty()) rows = {0, height_};
  }
  mainSeen_ = main->uploadCount();
  maskSeen_ = mask->uploadCount();
  if (!rows.empty()) ComposeRows(*main, *mask, rows);
  return rows;
}

void BoardComposer::ComposeRows(const Texture& main, const Texture& mask, RowSpan rows) {
  const size_t mainPitch = static_cast<size_t>(width_) * main.bytesPerPixel();
  const size_t maskPitch = static_cast<size_t>(width_) * mask.bytesPerPixel();
  const size_t outPitch = static_cast<size_t>(width_) * 4;
  for (int y = rows.begin; y < rows.end; ++y) {
    const bool translucent =
        ComposeRow(main.rawData() + y * mainPitch, main.bytesPerPixel(), mask.rawData() + y * maskPitch,
                   mask.bytesPerPixel(), pixels_.data() + y * outPitch, width_, mod_, tintAlpha_);
    translucentRows_ += int{translucent} - int{rowTranslucent_[y]};
    rowTranslucent_[y] = translucent;
  }
  rowsComposed_ += rows.count();
}

}  // namespace platform
