// Image utilities of the canvas: a scaled copy, a rotation about the centre and a mirror.
// Each answers a new RGBA8 image owned by the caller and leaves its argument unchanged; a
// converted copy of a source that is not RGBA8 lives only inside the call.
#include <cmath>
#include <cstring>

#include "canvas/coloring_book_manager.h"

using namespace platform;

namespace {

// The source's pixels as RGBA8 bytes, bottom row first: its own bytes when it is RGBA8,
// otherwise those of a converted copy kept alive in `converted`.
const uint8_t* RgbaBytes(const Texture& source, TexturePtr& converted) {
  if (source.format() == TextureFormat::RGBA8) return source.rawData();
  converted = Graphics::ScaledCopy(source, source.width(), source.height());  // same size: exact
  return converted->rawData();
}

TexturePtr SameSizeImage(const Texture& source) {
  auto out = std::make_shared<Texture>(source.width(), source.height(), TextureFormat::RGBA8);
  out->name = source.name;
  out->filterMode = source.filterMode;
  out->wrapMode = source.wrapMode;
  return out;
}

}  // namespace

TexturePtr ColoringBookManager::ResizeTexture(const Texture& source, int32_t targetX, int32_t targetY) {
  // The platform's scaled blit samples bilinearly at pixel centres, each axis on its own, into
  // a new image; a size of 0 or less gives an empty image.
  auto out = Graphics::ScaledCopy(source, targetX, targetY);
  out->name = source.name;
  return out;
}

TexturePtr ColoringBookManager::RotateTexture(const Texture& source, float eulerAngles) {
  const int w = source.width(), h = source.height();
  auto out = SameSizeImage(source);  // starts transparent black
  TexturePtr converted;
  const uint8_t* src = RgbaBytes(source, converted);
  uint8_t* dst = out->rawData();
  // Degrees to radians with 180 / pi rounded down to a float, all in float, so the samples
  // fall exactly where the reference rotation puts them (a 4 x 4 image turned by 90 degrees
  // leaves its column 0 transparent).
  const float theta = eulerAngles / 57.295776f;
  const float s = std::sin(theta), c = std::cos(theta);
  const int hw = w / 2, hh = h / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = static_cast<float>(x - hw), dy = static_cast<float>(y - hh);
      const float fx = c * dx + s * dy + static_cast<float>(hw);
      const float fy = -s * dx + c * dy + static_cast<float>(hh);
      // Truncation toward zero lands inside exactly when -1 < f < size; testing the floats
      // first also keeps a NaN angle from reaching the integer conversion.
      if (!(fx > -1.0f && fx < static_cast<float>(w) && fy > -1.0f && fy < static_cast<float>(h))) continue;
      const int sx = static_cast<int>(fx), sy = static_cast<int>(fy);
      std::memcpy(dst + (size_t(y) * w + x) * 4, src + (size_t(sy) * w + sx) * 4, 4);
    }
  }
  return out;
}

TexturePtr ColoringBookManager::FlipTexture(const Texture& source, bool upSideDown) {
  const int w = source.width(), h = source.height();
  auto out = SameSizeImage(source);
  TexturePtr converted;
  const uint8_t* src = RgbaBytes(source, converted);
  uint8_t* dst = out->rawData();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Left-right: (x, y) goes to (w - 1 - x, y). Top-bottom: (x, y) goes to (x, h - 1 - y),
      // which on a square image is the reference mirror (y, x) -> (y, w - 1 - x) and, unlike that
      // formula, stays inside an image that is not square.
      const int tx = upSideDown ? x : w - 1 - x;
      const int ty = upSideDown ? h - 1 - y : y;
      std::memcpy(dst + (size_t(ty) * w + tx) * 4, src + (size_t(y) * w + x) * 4, 4);
    }
  }
  return out;
}
