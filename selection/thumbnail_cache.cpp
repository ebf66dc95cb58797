/*
 * Works out how large a thumbnail may be and averages a picture's pixels down to such a size. The
 * two functions share no state: the size from ThumbnailSize can go straight to ShrinkRgba, whose
 * destination buffer needs four bytes per pixel of it. Sizes that are not positive give {0, 0}
 * from the first and leave the destination untouched in the second.
 */
#include "selection/thumbnail_cache.h"

#include <cmath>

namespace selection {

std::pair<int, int> ThumbnailSize(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0};
  if (width <= kThumbnailMaxWidth && height <= kThumbnailMaxHeight) return {width, height};
  // The tighter side decides: 4096 x 4096 gives min(0.264, 0.148), hence 608 x 608.
  const double fit = std::min(double(kThumbnailMaxWidth) / width, double(kThumbnailMaxHeight) / height);
  return {std::clamp(static_cast<int>(std::lround(width * fit)), 1, kThumbnailMaxWidth),
          std::clamp(static_cast<int>(std::lround(height * fit)), 1, kThumbnailMaxHeight)};
}

void ShrinkRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw || dh > sh) return;
  // Destination column d covers source columns [d * sw / dw, (d + 1) * sw / dw): whole
  // pixels, boxes differing by at most one pixel.
  std::vector<int> columnOf(static_cast<size_t>(sw));
  std::vector<uint32_t> width(static_cast<size_t>(dw), 0);
  for (int d = 0; d < dw; ++d) {
    const int x0 = int(int64_t(d) * sw / dw), x1 = int(int64_t(d + 1) * sw / dw);
    for (int x = x0; x < x1; ++x) columnOf[static_cast<size_t>(x)] = d;
    width[static_cast<size_t>(d)] = static_cast<uint32_t>(x1 - x0);
  }
  std::vector<uint64_t> sums(static_cast<size_t>(dw) * 4);
  const size_t srcPitch = size_t(sw) * 4;
  for (int d = 0; d < dh; ++d) {
    const int y0 = int(int64_t(d) * sh / dh), y1 = int(int64_t(d + 1) * sh / dh);
    std::fill(sums.begin(), sums.end(), 0);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = src + size_t(y) * srcPitch;
      for (int x = 0; x < sw; ++x, p += 4) {
        uint64_t* s = &sums[size_t(columnOf[static_cast<size_t>(x)]) * 4];
        s[0] += p[0];
        s[1] += p[1];
        s[2] += p[2];
        s[3] += p[3];
      }
    }
    uint8_t* out = dst + size_t(d) * dw * 4;
    const uint64_t rows = static_cast<uint64_t>(y1 - y0);
    for (int x = 0; x < dw; ++x) {
      // At least 1, because a destination no larger than the source gives each box a pixel: 5
      // columns onto 2 make boxes of 2 and 3. Adding n / 2 below rounds to nearest.
      const uint64_t n = rows * width[static_cast<size_t>(x)];
      for (int c = 0; c < 4; ++c)
        out[x * 4 + c] = static_cast<uint8_t>((sums[size_t(x) * 4 + c] + n / 2) / n);
    }
  }
}

}  // namespace selection
