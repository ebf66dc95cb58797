// PNG encoding through libpng, so the compression level can be chosen: a 1280 x 720 screen
// takes 170-370 ms at libpng's default level and about 60 ms at level 1.
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/texture.h"

namespace platform {

namespace {

// Everything C++ lives outside the setjmp frame below: libpng reports errors by longjmp.
bool EncodeRows(FILE* file, const std::vector<png_bytep>& rows, int width, int height, bool rgba, int level) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, level < 0 ? 0 : level > 9 ? 9 : level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* bytes, int width, int height, bool rgba,
              int compressionLevel, bool topRowFirst) {
  if (!bytes || width <= 0 || height <= 0) {
    Log::Error("WritePng: no picture for " + path);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(width) * (rgba ? 4 : 3);
  // PNG rows run from the top; pictures come bottom row first, screens top row first.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(bytes + static_cast<size_t>(topRowFirst ? y : height - 1 - y) * rowBytes);

  // Written beside the target and renamed over it, so a reader never sees half a file and
  // a failed write (a full disk) leaves the previous file. The name is unique to this
  // process and write: the background writer and the main thread may both be writing.
  static std::atomic<unsigned> counter{0};
  const std::string temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    Log::Error("WritePng: cannot write " + path + ": " + std::generic_category().message(errno));
    return false;
  }
  errno = 0;
  const bool encoded = EncodeRows(file, rows, width, height, rgba, compressionLevel);
  int err = errno;
  const bool closed = std::fclose(file) == 0;
  if (!closed && err == 0) err = errno;
  std::error_code ec;
  if (encoded && closed) std::filesystem::rename(temp, path, ec);
  if (!encoded || !closed || ec) {
    const std::string why = ec    ? ec.message()
                            : err ? std::generic_category().message(err)
                                  : "encoding failed";
    std::filesystem::remove(temp, ec);
    Log::Error("WritePng: cannot write " + path + ": " + why);
    return false;
  }
  return true;
}

}  // namespace platform
