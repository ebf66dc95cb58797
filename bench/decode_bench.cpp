// Image decoding from memory, as the game meets it: one of our 1024 x 576 line-art pictures
// (the size of a player's picture and of the canvas) and a 512 x 512 promotion icon, as PNG
// and as JPEG. The files are made once in a folder under $TMPDIR (else /tmp) and read into
// memory, so only the decode is timed.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/net/image_download.h"
#include "platform/texture.h"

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
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = c.image_height = 512;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < 512; ++y) {
    JSAMPROW row = &rgb[size_t(y) * 512 * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

void BM_DecodeIconJpeg(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = IconJpeg();
  Decode(state, bytes, platform::kIconLimits);
}
BENCHMARK(BM_DecodeIconJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
