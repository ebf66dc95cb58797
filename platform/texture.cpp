// Textures, image files and the CPU-side render-target operations.
#include "platform/texture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/device.h"
#include "platform/image_decode.h"
#include "platform/log.h"

namespace platform {

namespace {

size_t PixelBytes(int w, int h, int bpp) {
  return static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * bpp;
}

// Bilinear resampling into an RGBA8 destination, sampling at pixel centres so that the
// picture's edges map onto the destination's edges. Source rows and destination rows keep
// the same order (both bottom first).
void ResampleBilinear(const uint8_t* src, int sw, int sh, int sbpp, uint8_t* dst, int dw, int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  struct Tap {
    int i0, i1;
    float f;
  };
  auto taps = [](int srcSize, int dstSize) {
    std::vector<Tap> t(dstSize);
    float ratio = static_cast<float>(srcSize) / static_cast<float>(dstSize);
    for (int d = 0; d < dstSize; ++d) {
      float s = std::clamp((d + 0.5f) * ratio - 0.5f, 0.0f, static_cast<float>(srcSize - 1));
      int i0 = static_cast<int>(s);
      t[d] = {i0, std::min(i0 + 1, srcSize - 1), s - static_cast<float>(i0)};
    }
    return t;
  };
  std::vector<Tap> xs = taps(sw, dw), ys = taps(sh, dh);
  size_t srcPitch = static_cast<size_t>(sw) * sbpp;
  for (int y = 0; y < dh; ++y) {
    const uint8_t* r0 = src + ys[y].i0 * srcPitch;
    const uint8_t* r1 = src + ys[y].i1 * srcPitch;
    float fy = ys[y].f;
    uint8_t* out = dst + static_cast<size_t>(y) * dw * 4;
    for (int x = 0; x < dw; ++x, out += 4) {
      const Tap& tx = xs[x];
      const uint8_t* p00 = r0 + tx.i0 * sbpp;
      const uint8_t* p10 = r0 + tx.i1 * sbpp;
      const uint8_t* p01 = r1 + tx.i0 * sbpp;
      const uint8_t* p11 = r1 + tx.i1 * sbpp;
      for (int c = 0; c < 4; ++c) {
        if (c == 3 && sbpp == 3) {
          out[3] = 255;
          break;
        }
        float top = p00[c] + (p10[c] - p00[c]) * tx.f;
        float bottom = p01[c] + (p11[c] - p01[c]) * tx.f;
        out[c] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * fy + 0.5f, 0.0f, 255.0f));
      }
    }
  }
}

// Copies a same-size picture into RGBA8, expanding RGB8 with opaque alpha.
void CopyToRgba(const uint8_t* src, int w, int h, int sbpp, uint8_t* dst) {
  size_t n = PixelBytes(w, h, 1);
  if (sbpp == 4) {
    std::memcpy(dst, src, n * 4);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    dst[i * 4 + 0] = src[i * 3 + 0];
    dst[i * 4 + 1] = src[i * 3 + 1];
    dst[i * 4 + 2] = src[i * 3 + 2];
    dst[i * 4 + 3] = 255;
  }
}

// Reads a picture file whole. The folder of the player's pictures is theirs to change at any
// time: a name listed as a file may be a FIFO or a device by the time it is opened, and a
// plain open() of a FIFO waits for a writer for ever. So the file is opened without
// blocking, and the descriptor itself must be a regular file of a sane size.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string& error) {
  // Pictures and icons are a few megabytes; anything this large is not one of ours.
  constexpr off_t kMaxFileBytes = 256 << 20;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::generic_category().message(errno);
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::generic_category().message(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (st.st_size > kMaxFileBytes) {
    error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
  } else {
    // The size from fstat, and one byte more to notice a file that grew meanwhile.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    while (used < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) error = std::generic_category().message(errno);
        break;
      }
      used += static_cast<size_t>(n);
    }
    if (used == bytes.size()) {
      error = "the file changed while it was read";
    } else if (error.empty()) {
      bytes.resize(used);
      out = std::move(bytes);
    }
  }
  ::close(fd);
  return out;
}

RenderTexture* activeTarget = nullptr;
std::atomic<int64_t> liveTextures{0};

// Logs under `who`, the public entry point, so a line names the call that failed.
TexturePtr DecodeImage(const uint8_t* bytes, size_t size, const std::string& what, ImageLimits limits,
                       const std::string& who) {
  const ImageKind kind = SniffImageKind(bytes, size);
  if (kind == ImageKind::None) {
    Log::Error(who + ": not a PNG or JPEG image: " + what);
    return nullptr;
  }
  DecodedImage image =
      kind == ImageKind::Png ? DecodePng(bytes, size, limits) : DecodeJpeg(bytes, size, limits);
  if (image.tooLarge) {
    Log::Error(who + ": refused " + what + ", declares " + std::to_string(image.width) + " x " +
               std::to_string(image.height));
    return nullptr;
  }
  if (!image.texture) {
    Log::Error(who + ": cannot decode " + what + ": " + image.error);
    return nullptr;
  }
  image.texture->name = what;
  return image.texture;
}

std::atomic<uint64_t> nextTextureId{1};  // textures may be made off the main thread (downloads)

}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      format_(format),
      id_(nextTextureId++),
      data_(PixelBytes(width, height, format == TextureFormat::RGBA8 ? 4 : 3)) {
  ++liveTextures;
}

Texture::~Texture() {
  --liveTextures;
  if (gpuHandle)
    if (Device* d = CurrentDevice()) d->Release(*this);
}

int64_t Texture::liveCount() { return liveTextures.load(); }

bool Texture::LoadRawTextureData(const uint8_t* bytes, size_t size) {
  if (size != data_.size() || (!bytes && size)) {
    Log::Error("LoadRawTextureData: " + std::to_string(size) + " bytes for a texture of " +
               std::to_string(data_.size()) + (name.empty() ? "" : " (" + name + ")"));
    return false;
  }
  // Comparing first costs about what the copy would and tells the consumers which rows to
  // take again: a brush stroke changes a band of rows, an undo usually most of them.
  const size_t rowBytes = static_cast<size_t>(width_) * bytesPerPixel();
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = data_.data() + y * rowBytes;
    const uint8_t* in = bytes + y * rowBytes;
    if (std::memcmp(row, in, rowBytes) == 0) continue;
    std::memcpy(row, in, rowBytes);
    pendingRows_.Add(y);
  }
  return true;
}

ColorF Texture::GetPixel(int x, int y) const { return ColorF::From(GetPixel32(x, y)); }

Rgba Texture::GetPixel32(int x, int y) const {
  if (data_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = data_.data() + (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
  return {p[0], p[1], p[2], format_ == TextureFormat::RGBA8 ? p[3] : uint8_t{255}};
}

void Texture::SetPixel32(int x, int y, Rgba c) {
  if (data_.empty()) return;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  uint8_t* p = data_.data() + (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
  pendingRows_.Add(y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  if (format_ == TextureFormat::RGBA8) p[3] = c.a;
}

void Texture::Apply() {
  ++uploads_;
  if (!pendingRows_.empty()) ++contentVersion_;
  appliedRows_ = pendingRows_;
  pendingRows_ = {};
  gpuDirty = true;
  if (Device* d = CurrentDevice()) d->Upload(*this);
}

RowSpan Texture::ChangedRowsSince(int64_t seen) const {
  if (seen == uploads_) return {};
  if (seen == uploads_ - 1) return appliedRows_;
  return {0, height_};
}

TexturePtr LoadTextureFile(const std::string& path, int64_t maxPixels) {
  std::string error;
  auto bytes = ReadWholeFile(path, error);
  if (!bytes) {
    Log::Error("LoadTextureFile: cannot read " + path + ": " + error);
    return nullptr;
  }
  return DecodeImage(bytes->data(), bytes->size(), path, {kMaxImageSide, kMaxImageSide, maxPixels},
                     "LoadTextureFile");
}

TexturePtr DecodeTexture(const uint8_t* bytes, size_t size, const std::string& what, ImageLimits limits) {
  return DecodeImage(bytes, size, what, limits, "DecodeTexture");
}

RenderTexture::RenderTexture(int width, int height)
    : pixels(PixelBytes(width, height, 4)), w_(std::max(width, 0)), h_(std::max(height, 0)) {}

void Graphics::Blit(const Texture& src, RenderTexture& dst) {
  if (src.width() == dst.width() && src.height() == dst.height())
    CopyToRgba(src.rawData(), src.width(), src.height(), src.bytesPerPixel(), dst.pixels.data());
  else
    ResampleBilinear(src.rawData(), src.width(), src.height(), src.bytesPerPixel(), dst.pixels.data(),
                     dst.width(), dst.height());
}

RenderTexture* Graphics::active() { return activeTarget; }
void Graphics::SetActive(RenderTexture* rt) { activeTarget = rt; }

bool Graphics::ReadPixels(Texture& dst, int x, int y, int w, int h) {
  // The source as rows bottom first: the active target directly, or the screen (which the
  // device hands back top row first, so rows are counted from its bottom).
  const uint8_t* src = nullptr;
  int sw = 0, sh = 0, sbpp = 4;
  bool topFirst = false;
  std::vector<uint8_t> screen;
  if (RenderTexture* rt = activeTarget) {
    src = rt->pixels.data();
    sw = rt->width();
    sh = rt->height();
  } else {
    Device* d = CurrentDevice();
    if (!d || !d->ReadScreen(screen, sw, sh)) {
      Log::Error("ReadPixels: no screen to read");
      return false;
    }
    src = screen.data();
    sbpp = 3;
    topFirst = true;
  }
  int dbpp = dst.bytesPerPixel();
  int cols = std::min({w, dst.width(), sw - x});
  for (int j = 0; j < std::min(h, dst.height()); ++j) {
    int sy = y + j;
    if (sy < 0 || sy >= sh) continue;
    const uint8_t* row = src + static_cast<size_t>(topFirst ? sh - 1 - sy : sy) * sw * sbpp;
    uint8_t* out = dst.rawData() + static_cast<size_t>(j) * dst.width() * dbpp;
    const int first = std::max(0, -x);
    if (sbpp == dbpp) {  // the screen into an RGB texture: whole rows (a capture is 2 M pixels)
      if (cols > first)
        std::memcpy(out + static_cast<size_t>(first) * dbpp, row + static_cast<size_t>(x + first) * sbpp,
                    static_cast<size_t>(cols - first) * dbpp);
      continue;
    }
    for (int i = first; i < cols; ++i) {
      const uint8_t* p = row + static_cast<size_t>(x + i) * sbpp;
      uint8_t* q = out + static_cast<size_t>(i) * dbpp;
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
      if (dbpp == 4) q[3] = sbpp == 4 ? p[3] : 255;
    }
  }
  return true;
}

TexturePtr Graphics::ScaledCopy(const Texture& src, int width, int height) {
  auto out = std::make_shared<Texture>(width, height, TextureFormat::RGBA8);
  out->filterMode = src.filterMode;
  out->wrapMode = src.wrapMode;
  if (src.width() == out->width() && src.height() == out->height())
    CopyToRgba(src.rawData(), src.width(), src.height(), src.bytesPerPixel(), out->rawData());
  else
    ResampleBilinear(src.rawData(), src.width(), src.height(), src.bytesPerPixel(), out->rawData(),
                     out->width(), out->height());
  return out;
}

}  // namespace platform
