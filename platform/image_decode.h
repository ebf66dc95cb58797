// PNG and JPEG decoding from memory into RGBA8 textures (bottom row first), with libpng and
// libjpeg called directly. The size an image declares is read by the library that decodes
// it and checked against the caller's limits before any pixel is decoded; the end of the
// bytes is an error to both libraries, so a cut or lying file fails at once instead of
// being read past its end. Used by LoadTextureFile and DecodeTexture (texture.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/texture.h"

namespace platform {

enum class ImageKind { None, Png, Jpeg };

// The kind the first bytes announce: the PNG signature, or a JPEG's start-of-image marker.
ImageKind SniffImageKind(const uint8_t* bytes, size_t size);

struct DecodedImage {
  TexturePtr texture;     // null on failure
  bool tooLarge = false;  // refused by the limits: `width` x `height` is what the file declares
  int64_t width = 0, height = 0;
  std::string error;  // why there is no texture (the library's own words)
};

DecodedImage DecodePng(const uint8_t* bytes, size_t size, ImageLimits limits);
DecodedImage DecodeJpeg(const uint8_t* bytes, size_t size, ImageLimits limits);

// Whether a declared size lies within `limits` (both sides at least 1).
bool WithinLimits(int64_t width, int64_t height, ImageLimits limits);

}  // namespace platform
