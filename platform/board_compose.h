// The painting and its line art as one picture: what the Masked shader draws ("_MaskTex"
// alpha-blended over "_MainTex"), composed on the CPU and kept between frames, so that a
// frame draws one opaque quad and recomposes only the rows that changed.
//
// The blend is the one SDL 2.26's software renderer applies to a textured triangle drawn
// with SDL_BLENDMODE_BLEND (SDL_BlitTriangle_Slow), in the same integer steps, so the
// composed board drawn without blending gives the very pixels the two layers gave:
//   colour mod   s = s * mod / 255
//   premultiply  s = s * a / 255                  (only when a < 255)
//   blend        d = s + (255 - a) * d / 255
// The painting layer itself is drawn without blending (it must be opaque, see exact()).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bytes.h"
#include "platform/color.h"
#include "platform/texture.h"

namespace platform {

class BoardComposer {
 public:
  // Brings the board up to date with the textures' applied state and the tint, and answers
  // the rows that changed (empty: the board is as it was). The two textures must have the
  // same size (see Fits); a painting, line art, size or tint other than last time
  // recomposes every row.
  // `tint` is the material colour as the drawer hands it to SDL (bytes, rounded).
  RowSpan Update(const TexturePtr& main, const TexturePtr& mask, Rgba tint);

  // Whether a pair can be composed at all: both present, of one size and point-sampled
  // (a filtered sample of the composed board is not the blend of two filtered samples).
  static bool Fits(const Texture* main, const Texture* mask);

  // True when drawing the board unblended gives exactly what the two layers gave: every
  // painting pixel opaque (a translucent painting shows what lies beneath it, which the
  // board does not know) and an opaque tint.
  bool exact() const { return translucentRows_ == 0 && tintAlpha_ == 255; }

  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }  // RGBA8, bottom row first
  int64_t rowsComposed() const { return rowsComposed_; }    // since creation (tests, benchmarks)

 private:
  void ComposeRows(const Texture& main, const Texture& mask, RowSpan rows);

  std::weak_ptr<Texture> main_, mask_;  // weak: a new texture at a freed one's address is not it
  int64_t mainSeen_ = -1, maskSeen_ = -1;
  uint8_t mod_[3] = {255, 255, 255};
  uint8_t tintAlpha_ = 255;
  int width_ = 0, height_ = 0;
  PageBuffer pixels_;
  PageBuffer rowTranslucent_;  // per row: 1 when a painting pixel of it is not opaque
  int translucentRows_ = 0;
  int64_t rowsComposed_ = 0;
};

}  // namespace platform
