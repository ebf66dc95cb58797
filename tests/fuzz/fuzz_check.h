// What the harnesses share: the libFuzzer entry points they define, the check that turns a
// broken promise of the code under test into a crash libFuzzer (or the replay) reports, and
// the promises of the image decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/texture.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Not assert(): it must hold in the Release replay build too.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  __builtin_trap();
}

// What DecodeTexture promises of any image it hands back, whatever the bytes were: a size
// within the limits it decoded with, and RGBA8 pixels.
inline void CheckDecoded(const platform::Texture& image, const platform::ImageLimits& limits) {
  const int64_t w = image.width(), h = image.height();
  Check(w > 0 && h > 0 && w <= limits.maxWidth && h <= limits.maxHeight && w * h <= limits.maxPixels,
        "a decoded image is larger than the limits it was decoded with");
  Check(image.rawData() != nullptr && image.format() == platform::TextureFormat::RGBA8,
        "a decoded image has no RGBA8 pixels");
}

}  // namespace fuzz
