// Image files made by the tests themselves: PNG chunks written byte by byte with their CRCs
// (zlib's crc32), PNGs of every colour type from libpng's writer, JPEGs from libjpeg's
// encoder. Everything is built in memory; the decoder tests cut, bend and splice them.
#pragma once

// jpeglib.h needs <cstdio> first.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace imagebytes {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline uint32_t Get32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// One chunk: length, type, data, CRC of type and data. `crcFix` is added to the CRC (a
// non-zero value makes a bad one).
inline void Chunk(Bytes& out, const std::string& type, const Bytes& data, uint32_t crcFix = 0) {
  Put32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))) + crcFix);
}

inline Bytes PngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

inline Bytes Ihdr(uint32_t w, uint32_t h, uint8_t bitDepth = 8, uint8_t colorType = 6,
                  uint8_t interlace = 0) {
  Bytes d;
  Put32(d, w);
  Put32(d, h);
  d.insert(d.end(), {bitDepth, colorType, 0, 0, interlace});
  return d;
}

inline Bytes PngHeaderOnly(uint32_t w, uint32_t h) {
  Bytes out = PngSignature();
  Chunk(out, "IHDR", Ihdr(w, h));
  return out;
}

inline Bytes Deflate(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) std::abort();
  z.resize(size);
  return z;
}

// 8-bit RGBA rows given top row first, as PNG stores them (filter type 0 on every row).
inline Bytes RgbaScanlines(int w, int h, const Bytes& topFirst) {
  const size_t rowBytes = size_t(w) * 4;
  Bytes raw(size_t(h) * (rowBytes + 1), 0);
  for (int y = 0; y < h; ++y)
    std::copy_n(topFirst.begin() + y * rowBytes, rowBytes, raw.begin() + y * (rowBytes + 1) + 1);
  return raw;
}

// An RGBA PNG: IHDR, the chunks `before` (type, data) ahead of the image data, the image
// data split into `idatChunks` IDAT chunks, IEND.
inline Bytes Png(int w, int h, const Bytes& topFirst,
                 const std::vector<std::pair<std::string, Bytes>>& before = {}, int idatChunks = 1) {
  Bytes out = PngSignature();
  Chunk(out, "IHDR", Ihdr(w, h));
  for (const auto& [type, data] : before) Chunk(out, type, data);
  const Bytes z = Deflate(RgbaScanlines(w, h, topFirst));
  const size_t part = (z.size() + idatChunks - 1) / idatChunks;
  for (size_t at = 0; at < z.size(); at += part)
    Chunk(out, "IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + part)));
  Chunk(out, "IEND", {});
  return out;
}

// Where each chunk of a PNG starts (its length field) and its type.
struct ChunkAt {
  size_t offset;
  uint32_t length;
  std::string type;
  size_t end() const { return offset + 12 + length; }
};
inline std::vector<ChunkAt> ChunksOf(const Bytes& png) {
  std::vector<ChunkAt> chunks;
  for (size_t at = 8; at + 8 <= png.size();) {
    ChunkAt c{at, Get32(png, at), std::string(png.begin() + at + 4, png.begin() + at + 8)};
    chunks.push_back(c);
    at = c.end();
  }
  return chunks;
}

// ---- libpng's writer, for every colour type and bit depth.
struct PngImage {
  int width = 1, height = 1, colorType = PNG_COLOR_TYPE_RGBA, bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;                    // the tRNS of a palette image
  std::optional<png_color_16> transparent;               // the tRNS of a grey or RGB image
  std::function<std::vector<int>(int x, int y)> sample;  // channel values at (x, y), y = 0 the top row
};

inline Bytes WritePng(const PngImage& image) {
  struct Sink {
    static void Write(png_structp png, png_bytep data, size_t n) {
      auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
      out->insert(out->end(), data, data + n);
    }
    static void Flush(png_structp) {}
  };
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<Bytes> rows;  // before setjmp: nothing with a destructor is made after it
  std::vector<png_bytep> rowPointers;
  const int perPixel = image.colorType == PNG_COLOR_TYPE_GRAY || image.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                       : image.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                      ? 2
                       : image.colorType == PNG_COLOR_TYPE_RGB                                             ? 3
                                                               : 4;
  const size_t bitsPerRow = size_t(image.width) * perPixel * image.bitDepth;
  for (int y = 0; y < image.height; ++y) {
    Bytes row((bitsPerRow + 7) / 8);
    size_t bit = 0;
    for (int x = 0; x < image.width; ++x)
      for (int v : image.sample(x, y)) {
        for (int b = image.bitDepth - 1; b >= 0; --b, ++bit)  // most significant bit first
          if ((v >> b) & 1) row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      }
    rows.push_back(std::move(row));
  }
  for (Bytes& r : rows) rowPointers.push_back(r.data());
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, Sink::Write, Sink::Flush);
  png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty())
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  if (!image.paletteAlpha.empty())
    png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()), nullptr);
  if (image.transparent) png_set_tRNS(png, info, nullptr, 0, &*image.transparent);
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- libjpeg's encoder. `rgb(x, y)` gives the colour at (x, y), y = 0 the top row; a
// one-component (grey) file takes its red, a four-component one is CMYK with an Adobe marker
// written as Photoshop does (inverted: 255 is no ink), the colour as C, M, Y over K = 255.
inline Bytes WriteJpeg(int w, int h, int components,
                       const std::function<std::array<uint8_t, 3>(int, int)>& rgb, bool progressive = false,
                       int quality = 95) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  Bytes row(size_t(w) * components);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto px = rgb(x, y);
      for (int k = 0; k < components; ++k) row[size_t(x) * components + k] = k < 3 ? px[k] : 255;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

}  // namespace imagebytes
