// Image decoding from memory, as the game meets it: one of our 1024 x 576 line-art pictures
// (the size of a player's picture and of the canvas) and a 512 x 512 promotion icon, as PNG
// and as JPEG, and the refusal of two hostile files. The files are made once (the icon PNG
// through a folder under $TMPDIR, else /tmp) and held in memory, so only the decode is timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/net/image_download.h"
#include "platform/texture.h"
#include "render/image_bytes.h"  // the decoder tests' PNG chunks and JPEG encoder

namespace {

using platform::DecodeTexture;
using platform::ImageLimits;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An icon-like picture: soft colour gradients with a few hard-edged shapes.
std::vector<uint8_t> IconPixels(int side) {
  std::vector<uint8_t> px(size_t(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = &px[(size_t(y) * side + x) * 4];
      const float dx = x - side / 2.0f, dy = y - side / 2.0f;
      const bool disc = dx * dx + dy * dy < side * side / 9.0f;
      p[0] = uint8_t(disc ? 250 : x * 255 / side);
      p[1] = uint8_t(disc ? 200 : y * 255 / side);
      p[2] = uint8_t(128 + 100 * std::sin(x * 0.05f));
      p[3] = 255;
    }
  return px;
}

std::filesystem::path Folder() {
  const char* tmp = getenv("TMPDIR");
  auto dir =
      std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("decode_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<uint8_t> IconPng() {
  const auto path = Folder() / "icon.png";
  const std::vector<uint8_t> px = IconPixels(512);
  if (!platform::WritePng(path.string(), px.data(), 512, 512, true, 6)) std::abort();
  std::vector<uint8_t> bytes = ReadFile(path.string());
  std::filesystem::remove_all(path.parent_path());
  return bytes;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, ImageLimits limits) {
  platform::Log::SetQuiet(true);
  for (auto _ : state) {
    platform::TexturePtr t = DecodeTexture(bytes.data(), bytes.size(), "bench", limits);
    if (!t) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(t.get());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

constexpr ImageLimits kPictureLimits{platform::kMaxImageSide, platform::kMaxImageSide, 4096 * 4096};

void BM_DecodePicturePng(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = ReadFile(COLORING_ASSET_DIR "/pictures/car.png");
  Decode(state, bytes, kPictureLimits);
}
BENCHMARK(BM_DecodePicturePng)->Unit(benchmark::kMillisecond);

void BM_DecodeIconPng(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = IconPng();
  Decode(state, bytes, platform::kIconLimits);
}
BENCHMARK(BM_DecodeIconPng)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> IconJpeg() {
  const std::vector<uint8_t> rgba = IconPixels(512);
  return imagebytes::WriteJpeg(
      512, 512, 3,
      [&](int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * 512 + x) * 4];
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
      },
      false, 85);
}

void BM_DecodeIconJpeg(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = IconJpeg();
  Decode(state, bytes, platform::kIconLimits);
}
BENCHMARK(BM_DecodeIconJpeg)->Unit(benchmark::kMillisecond);

// Refusals of hostile files: the 56-byte PNG cut after a complete tEXt chunk (SDL_image's
// reader looped on it for ever), and a JPEG whose FF 00 bytes after SOI hide its real
// 1100 x 1000 frame header from a scan of our own behind a fake 8 x 8 one (libjpeg reads the
// real one, over the icon limits).
void BM_RefusePngCutAfterText(benchmark::State& state) {
  std::vector<uint8_t> png = imagebytes::PngSignature();
  imagebytes::Chunk(png, "IHDR", imagebytes::Ihdr(64, 64));
  const char text[] = "Title\0hello";
  imagebytes::Chunk(png, "tEXt", std::vector<uint8_t>(text, text + sizeof text - 1));
  if (png.size() != 56) std::abort();
  platform::Log::SetQuiet(true);
  for (auto _ : state) {
    platform::TexturePtr t = DecodeTexture(png.data(), png.size(), "bench", platform::kIconLimits);
    if (t) state.SkipWithError("the cut file decoded");
  }
}
BENCHMARK(BM_RefusePngCutAfterText)->Unit(benchmark::kMicrosecond);

void BM_RefuseJpegWithHiddenFrame(benchmark::State& state) {
  const int w = 1100, h = 1000;
  // libjpeg's default quality, 75.
  const std::vector<uint8_t> real = imagebytes::WriteJpeg(
      w, h, 1,
      [](int, int) {
        return std::array<uint8_t, 3>{128, 128, 128};
      },
      false, 75);
  std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0xE1, 0x00, 0x15,  // FF 00, APP1
                               0xFF, 0xC0, 0x00, 0x11, 8,    0,    8,    0,    8,    3,     // fake 8 x 8
                               1,    0x22, 0,    2,    0x11, 1,    3,    0x11, 1};
  file.insert(file.end(), real.begin() + 2, real.end());
  platform::Log::SetQuiet(true);
  for (auto _ : state) {
    platform::TexturePtr t = DecodeTexture(file.data(), file.size(), "bench", platform::kIconLimits);
    if (t) state.SkipWithError("the hidden frame got past the limits");
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_RefuseJpegWithHiddenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
