// Which part of the screen a frame must redraw. The drawer notes every draw call's inputs
// (see SceneDrawer::Changed) together with the screen rectangle the call can touch; two
// frames' notes compared call by call give the rectangle outside which their pictures are
// the same. A stroke on the painting changes one band of its rows, so the frame redraws
// that band of the board and whatever widgets cross it, and keeps the rest of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace platform {

// A texture a draw call samples, as it was when the call was noted.
struct TextureUse {
  const Texture* texture = nullptr;  // followed only while these notes describe the scene as it is
  int64_t version = 0;               // contentVersion()
  int64_t uploads = 0;               // uploadCount()
};

struct DrawnCall {
  size_t begin = 0, end = 0;  // the call's notes in FrameNotes::bytes (texture contents aside)
  Rect bounds;                // the screen pixels the call may touch
  TextureUse textures[2];
  int textureCount = 0;
  // A mesh drawn with its texture spread over it (world calls): screen positions, texture
  // coordinates and triangles, to map changed texture rows onto the screen. Empty for
  // widgets, whose whole rectangle is redrawn when their picture changes.
  std::vector<Vec2> screen, uv;
  std::vector<int> triangles;
};

struct FrameNotes {
  std::string bytes;     // every input but texture contents, which the calls hold
  size_t headerEnd = 0;  // bytes before the first call (screen size, background)
  std::vector<DrawnCall> calls;

  // Both describe the same picture.
  bool SameAs(const FrameNotes& other) const;
  // `now` describes the same picture: take its textures' upload counts, so that rows
  // applied unchanged meanwhile (a brush held still) do not count as changed later.
  void TakeUploadCounts(const FrameNotes& now);
};

// Whole pixels, origin top left, y down.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Damage {
  bool everything = false;
  PixelRect rect;  // when not everything: the pixels to redraw (empty: none)
};

// What must be redrawn on a `width` x `height` screen showing the picture `before`
// describes to show the one `now` describes. `now` must describe the scene as it is (its
// textures are read for the rows that changed).
Damage FindDamage(const FrameNotes& before, const FrameNotes& now, int width, int height);

// The screen rectangle that texture rows `rows` (of a texture `textureHeight` rows high)
// cover when drawn over `call`'s mesh, with a margin of one row and one pixel for sampling
// and rounding. Falls back on the call's bounds for texture coordinates outside [0, 1]
// (a repeated texture).
Rect ScreenOfRows(const DrawnCall& call, RowSpan rows, int textureHeight);

// Pixels touched by `r`, widened by `margin` pixels, within the screen.
PixelRect Covering(const Rect& r, int margin, int width, int height);
PixelRect Union(const PixelRect& a, const PixelRect& b);
bool Overlaps(const Rect& r, const PixelRect& p);

}  // namespace platform
