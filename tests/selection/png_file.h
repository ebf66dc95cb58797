// PNG files for the player's pictures folder, written with libpng one row at a time, so a
// 4096 x 4096 picture never sits in memory whole.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <functional>

// Writes a `w` x `h` PNG of `bitDepth` and `colorType` to `path`: `chunks` runs after the
// header is set (a palette, a tRNS chunk), `row(y)` gives file row y (top row first).
inline void WritePngRows(const std::filesystem::path& path, int w, int h, int bitDepth, int colorType,
                         const std::function<void(png_structp, png_infop)>& chunks,
                         const std::function<const png_byte*(int y)>& row) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    FAIL() << "libpng failed writing " << path;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (chunks) chunks(png, info);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}
