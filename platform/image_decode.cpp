// PNG with libpng and JPEG with libjpeg, from memory. Both libraries report errors by
// calling back into us, and we leave them with longjmp: the functions that call setjmp
// (PngReadHeader, PngReadRows, JpegReadHeader, JpegReadRows) hold no object with a
// destructor, and everything they fill is owned by their caller.
#include "platform/image_decode.h"

// jpeglib.h needs <cstdio> first.
// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <cstring>
#include <vector>

namespace platform {

namespace {

// ---- PNG -------------------------------------------------------------------------------

struct PngInput {
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;
  ImageLimits limits{};
  png_infop info = nullptr;
  bool sizeChecked = false, tooLarge = false;
  png_uint_32 width = 0, height = 0;
  std::string error;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  static_cast<PngInput*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // benign: a bad ancillary CRC, extra data

// Called when libpng has read IHDR (it sets the image size before it asks for the next
// chunk), so an oversized image is refused before any other chunk is even read.
void CheckPngSize(png_structp png, PngInput& in) {
  if (in.sizeChecked) return;
  const png_uint_32 w = png_get_image_width(png, in.info), h = png_get_image_height(png, in.info);
  if (w == 0) return;  // IHDR not read yet (libpng refuses a zero width itself)
  in.sizeChecked = true;
  in.width = w;
  in.height = h;
  if (!WithinLimits(w, h, in.limits)) {
    in.tooLarge = true;
    png_error(png, "the image is larger than allowed");
  }
}

// libpng's read callback. SDL_image's ignores the end of its stream, and libpng then reads a
// stale chunk header and skips the same chunk for ever; here the end of the bytes is an error.
void ReadPngBytes(png_structp png, png_bytep out, size_t n) {
  auto& in = *static_cast<PngInput*>(png_get_io_ptr(png));
  CheckPngSize(png, in);
  if (n > in.size - in.at) png_error(png, "the file ends early");
  std::memcpy(out, in.data + in.at, n);
  in.at += n;
}

// Reads up to the first image data and sets the transformations that turn every colour
// type into 8-bit RGBA. False on a libpng error.
bool PngReadHeader(png_structp png, png_infop info, PngInput& in) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &in, ReadPngBytes);
  // The sides are checked against our own limits (above); libpng's default cap of a million
  // would answer first with an error that does not say the image is too large.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Only IHDR, PLTE, tRNS, IDAT and IEND change the pixels we produce: every other chunk is
  // skipped unread (no text or colour-profile inflation for a file we only draw).
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  CheckPngSize(png, in);
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparentColour) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);  // the high byte, as SDL_image gave
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !transparentColour)
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
      png_get_rowbytes(png, info) != size_t{in.width} * 4)
    png_error(png, "unexpected pixel layout after conversion");
  return true;
}

// Reads every pass of every row. IEND is not read: an image whose rows all decoded is kept
// even when the file's last chunk is missing or cut (as SDL_image did).
bool PngReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// ---- JPEG ------------------------------------------------------------------------------

// A progressive JPEG has about ten scans; every scan is a pass over the whole image, so a
// small file of thousands of tiny scans would take minutes. libjpeg-turbo's djpeg offers the
// same guard (-maxscans).
constexpr int kMaxJpegScans = 500;

struct JpegErrors {
  jpeg_error_mgr mgr;  // first: libjpeg hands back a pointer to it
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool endOfData = false;
  char message[JMSG_LENGTH_MAX] = {};
};

JpegErrors& ErrorsOf(j_common_ptr c) { return *reinterpret_cast<JpegErrors*>(c->err); }

// libjpeg's default error_exit calls exit().
[[noreturn]] void OnJpegError(j_common_ptr c) {
  (*c->err->format_message)(c, ErrorsOf(c).message);
  std::longjmp(ErrorsOf(c).jump, 1);
}

// Warnings stay quiet (stray bytes before a marker are common in camera files), but the end
// of the data is noted: libjpeg then makes up an end marker and grey rows.
void OnJpegMessage(j_common_ptr c, int level) {
  if (level >= 0) return;  // trace messages
  ++c->err->num_warnings;
  if (c->err->msg_code == JWRN_JPEG_EOF) ErrorsOf(c).endOfData = true;
}

void OnJpegProgress(j_common_ptr c) {
  if (!c->is_decompressor || reinterpret_cast<j_decompress_ptr>(c)->input_scan_number <= kMaxJpegScans)
    return;
  std::snprintf(ErrorsOf(c).message, sizeof ErrorsOf(c).message, "more than %d scans", kMaxJpegScans);
  std::longjmp(ErrorsOf(c).jump, 1);
}

bool JpegReadHeader(jpeg_decompress_struct& c, JpegErrors& errors, const uint8_t* bytes, size_t size) {
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&c, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&c, TRUE);
  if (errors.endOfData) {
    std::snprintf(errors.message, sizeof errors.message, "the file ends early");
    return false;
  }
  // Four-channel files (Adobe CMYK) come out as CMYK and are converted below; libjpeg-turbo
  // writes every other colour space straight as RGBA with opaque alpha.
  const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  return true;
}

// Photoshop writes CMYK JPEGs inverted (0 is full ink) and marks them with an Adobe segment.
void CmykRowToRgba(uint8_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x, row += 4) {
    int c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = static_cast<uint8_t>((c * k + 127) / 255);
    row[1] = static_cast<uint8_t>((m * k + 127) / 255);
    row[2] = static_cast<uint8_t>((y * k + 127) / 255);
    row[3] = 255;
  }
}

// `rows[i]` receives the image's row i from the top.
bool JpegReadRows(jpeg_decompress_struct& c, JpegErrors& errors, uint8_t* const* rows) {
  if (setjmp(errors.jump)) return false;
  jpeg_start_decompress(&c);
  if (c.output_components != 4) {
    std::snprintf(errors.message, sizeof errors.message, "unexpected pixel layout after conversion");
    return false;
  }
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = rows[c.output_scanline];
    if (jpeg_read_scanlines(&c, &row, 1) != 1) break;
    if (c.out_color_space == JCS_CMYK)
      CmykRowToRgba(row, static_cast<int>(c.output_width), c.saw_Adobe_marker);
  }
  // A file cut inside its scans decodes to grey rows past the cut: refused, like a cut PNG.
  if (errors.endOfData) {
    std::snprintf(errors.message, sizeof errors.message, "the file ends early");
    return false;
  }
  return c.output_scanline == c.output_height;
}

// Row pointers into a bottom-row-first texture, top row of the image first.
std::vector<uint8_t*> TopFirstRows(Texture& t) {
  std::vector<uint8_t*> rows(static_cast<size_t>(t.height()));
  uint8_t* base = t.rawData();
  const size_t rowBytes = static_cast<size_t>(t.width()) * 4;
  for (int y = 0; y < t.height(); ++y) rows[y] = base + static_cast<size_t>(t.height() - 1 - y) * rowBytes;
  return rows;
}

}  // namespace

bool WithinLimits(int64_t width, int64_t height, ImageLimits limits) {
  return width > 0 && height > 0 && width <= limits.maxWidth && height <= limits.maxHeight &&
         width * height <= limits.maxPixels;
}

ImageKind SniffImageKind(const uint8_t* bytes, size_t size) {
  if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) return ImageKind::Png;
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageKind::Jpeg;
  return ImageKind::None;
}

DecodedImage DecodePng(const uint8_t* bytes, size_t size, ImageLimits limits) {
  DecodedImage out;
  PngInput in;
  in.data = bytes;
  in.size = size;
  in.limits = limits;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    out.error = "out of memory";
    return out;
  }
  in.info = info;
  bool ok = PngReadHeader(png, info, in);
  if (ok) {
    auto texture = std::make_shared<Texture>(static_cast<int>(in.width), static_cast<int>(in.height));
    std::vector<uint8_t*> rows = TopFirstRows(*texture);
    ok = PngReadRows(png, rows.data());
    if (ok) out.texture = std::move(texture);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  out.tooLarge = in.tooLarge;
  out.width = in.width;
  out.height = in.height;
  if (!ok) out.error = in.error.empty() ? "libpng failed" : in.error;
  return out;
}

DecodedImage DecodeJpeg(const uint8_t* bytes, size_t size, ImageLimits limits) {
  DecodedImage out;
  jpeg_decompress_struct c{};
  JpegErrors errors{};
  c.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = OnJpegError;
  errors.mgr.emit_message = OnJpegMessage;
  errors.progress.progress_monitor = OnJpegProgress;
  jpeg_create_decompress(&c);
  c.progress = &errors.progress;
  bool ok = JpegReadHeader(c, errors, bytes, size);
  // libjpeg sets the size when it reads the frame header (jpeg_create_decompress zeroed it),
  // so a file that declares too much and then fails before its scan is refused for its size.
  out.width = c.image_width;
  out.height = c.image_height;
  if ((ok || out.width > 0) && !WithinLimits(out.width, out.height, limits)) {
    out.tooLarge = true;
    ok = false;
  }
  if (ok) {
    auto texture =
        std::make_shared<Texture>(static_cast<int>(c.image_width), static_cast<int>(c.image_height));
    std::vector<uint8_t*> rows = TopFirstRows(*texture);
    ok = JpegReadRows(c, errors, rows.data());
    if (ok) out.texture = std::move(texture);
  }
  jpeg_destroy_decompress(&c);  // also ends a decompression left half-way
  if (!ok && !out.tooLarge) out.error = errors.message[0] ? errors.message : "libjpeg failed";
  return out;
}

}  // namespace platform
