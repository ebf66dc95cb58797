// The player's own pictures: any file in the data folder's "pictures" folder is decoded with
// the limits LoadTextureFile applies to it and turned into line art. Neither may crash, hang,
// or hand back a picture larger than the limits allow.
#include "app/picture_list.h"
#include "fuzz_check.h"
#include "platform/log.h"
#include "platform/texture.h"

#ifdef COLORING_LIBFUZZER
#include "png_mutator.h"
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  return fuzz::MutatePng(data, size, maxSize, seed);
}
#endif

namespace {

// LoadTextureFile's defaults, which the picture list uses for the player's files.
constexpr platform::ImageLimits kPlayerPictureLimits{platform::kMaxImageSide, platform::kMaxImageSide,
                                                     int64_t{4096} * 4096};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::ClearCaptured();
  platform::TexturePtr image = platform::DecodeTexture(data, size, "fuzz picture", kPlayerPictureLimits);
  if (!image) return 0;
  fuzz::CheckDecoded(*image, kPlayerPictureLimits);
  const int64_t w = image->width(), h = image->height();

  platform::TexturePtr art = app::LineArtFromImage(*image);
  fuzz::Check(art && art->width() == w && art->height() == h, "line art has another size than its picture");
  const uint8_t* px = art->rawData();
  for (int64_t i = 0; i < w * h; ++i, px += 4)
    fuzz::Check(px[0] == 0 && px[1] == 0 && px[2] == 0, "line art holds a colour other than black");
  return 0;
}
