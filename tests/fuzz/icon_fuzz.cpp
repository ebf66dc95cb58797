// Downloaded icons: whatever a promotion server sends as an icon is decoded with kIconLimits.
// It may fail, but never crash, hang or hand back an icon larger than those limits.
#include "fuzz_check.h"
#include "platform/log.h"
#include "platform/net/image_download.h"
#include "platform/texture.h"

#ifdef COLORING_LIBFUZZER
#include "png_mutator.h"
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  return fuzz::MutatePng(data, size, maxSize, seed);
}
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::kIconLimits;
  platform::Log::ClearCaptured();
  // DecodeDownloadedImage hands a finished request's body to this same call.
  platform::TexturePtr icon = platform::DecodeTexture(data, size, "http://127.0.0.1/icon", kIconLimits);
  if (!icon) return 0;
  fuzz::CheckDecoded(*icon, kIconLimits);
  return 0;
}
