// Textures: a CPU copy in bottom-row-first order (row 0 is the bottom row, texture
// coordinate v = 0) and, once Apply() has run with a device present, a GPU copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/math.h"

namespace platform {

enum class TextureFormat { RGBA8, RGB8 };

// A range of picture rows [begin, end), bottom row 0; empty when begin >= end.
struct RowSpan {
  int begin = 0, end = 0;
  bool empty() const { return begin >= end; }
  int count() const { return empty() ? 0 : end - begin; }
  void Add(int row) { Add(RowSpan{row, row + 1}); }
  void Add(RowSpan o) {
    if (o.empty()) return;
    if (empty()) {
      *this = o;
    } else {
      begin = begin < o.begin ? begin : o.begin;
      end = end > o.end ? end : o.end;
    }
  }
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 3; }
  size_t byteSize() const { return data_.size(); }

  FilterMode filterMode = FilterMode::Point;
  WrapMode wrapMode = WrapMode::Clamp;
  std::string name;

  // Replaces the CPU copy with `size` bytes in this texture's layout (bottom row first).
  // A size other than byteSize() logs a line and changes nothing; answers whether it loaded.
  // Only rows that differ are written, and only they count as changed for the next Apply.
  bool LoadRawTextureData(const uint8_t* bytes, size_t size);
  // Writable access: what a caller does with it is unknown, so the next Apply publishes
  // every row as changed. Read through a const Texture to keep row tracking precise.
  uint8_t* rawData() {
    pendingRows_ = {0, height_};
    return data_.data();
  }
  const uint8_t* rawData() const { return data_.data(); }

  // Pixel reads; (0, 0) is the bottom-left pixel; coordinates are clamped.
  ColorF GetPixel(int x, int y) const;
  Rgba GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Rgba c);  // CPU copy only, until Apply()

  // Publishes the CPU copy to the device, which takes it at the next draw that uses this
  // texture (only the rows changed since then). Without a device it only counts. Every
  // Apply adds one to uploadCount(): consumers of the picture (the GPU copy, composed
  // boards, the redraw check) compare it with the count they last took.
  void Apply();
  int64_t uploadCount() const { return uploads_; }
  // Textures alive in the process: tests and benchmarks check that temporary images are
  // released and nothing piles up.
  static int64_t liveCount();
  // The rows a consumer that took the picture at upload count `seen` must take again:
  // none when it is current, the rows the last Apply published when it is one behind,
  // every row when it is further behind (or new: pass -1).
  RowSpan ChangedRowsSince(int64_t seen) const;
  // Counts the Applies that published a changed row: the redraw check compares it, so an
  // Apply of an unchanged picture (a brush held still) does not make the frame redraw.
  int64_t contentVersion() const { return contentVersion_; }
  // Unique in the process, never reused: a new texture at a freed one's address is told apart.
  uint64_t id() const { return id_; }

  // Back ends keep their GPU object here.
  void* gpuHandle = nullptr;
  bool gpuDirty = true;

 private:
  int width_, height_;
  TextureFormat format_;
  uint64_t id_;
  PageBuffer data_;
  int64_t uploads_ = 0, contentVersion_ = 0;
  RowSpan pendingRows_;  // written since the last Apply
  RowSpan appliedRows_;  // what the last Apply published
};

using TexturePtr = std::shared_ptr<Texture>;

// The longest side of an image file the game loads: the common texture limit of phone GPUs.
inline constexpr int kMaxImageSide = 4096;

// Loads a PNG or JPEG file into an RGBA8 texture (flipped to bottom row first). Files
// declaring a side longer than kMaxImageSide or more than `maxPixels` pixels are refused
// before decoding. Only a regular file is read (a FIFO or a device put in its place is
// refused without waiting). Logs one line and answers nullptr on failure.
TexturePtr LoadTextureFile(const std::string& path, int64_t maxPixels = 4096 * 4096);

// The largest image a decode accepts, checked against the size the decoder itself reads from
// the PNG or JPEG header (libpng's IHDR, libjpeg's frame header) before any pixel is decoded
// (a 255 KB PNG can declare 8192 x 8192: 256 MB).
struct ImageLimits {
  int64_t maxWidth, maxHeight, maxPixels;
};

// Decodes a PNG or JPEG image held in memory, as LoadTextureFile does a file; `what` names
// it in the log (an address, a path). Truncated, broken or oversized images answer nullptr
// quickly: the decoders stop at the end of the bytes. PNG pixels of every colour type come
// out as 8-bit RGBA (16-bit samples keep their high byte, tRNS becomes alpha), JPEG as RGB
// with opaque alpha; a PNG whose rows all decoded is kept even if its IEND chunk is missing.
TexturePtr DecodeTexture(const uint8_t* bytes, size_t size, const std::string& what, ImageLimits limits);

// Writes `width` x `height` RGBA or RGB pixels given bottom row first (or, with
// `topRowFirst`, as a screen hands them back) as an upright PNG. The file is written under a
// temporary name and renamed over `path`: a failed write (logged) leaves the old file.
bool WritePng(const std::string& path, const uint8_t* bytes, int width, int height, bool rgba,
              int compressionLevel = 1, bool topRowFirst = false);

// An off-screen image that the render-target operations draw into.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  PageBuffer pixels;  // RGBA8, bottom row first
 private:
  int w_, h_;
};

class Graphics {
 public:
  // Draws `src` into `dst` at the size of `dst`: an exact copy when the sizes match,
  // bilinear scaling otherwise. Channel values are not converted in any colour space.
  static void Blit(const Texture& src, RenderTexture& dst);
  // The render target that ReadPixels reads from (nullptr: the screen).
  static RenderTexture* active();
  static void SetActive(RenderTexture* rt);
  // Copies the active render target's rectangle (bottom-left origin) into `dst` at (0, 0).
  // False (logged) when there is no screen to read.
  static bool ReadPixels(Texture& dst, int x, int y, int w, int h);
  // Bilinear scaled copy into a new RGBA8 texture.
  static TexturePtr ScaledCopy(const Texture& src, int width, int height);
};

}  // namespace platform
