// Decoding untrusted image files: every PNG colour type to the same RGBA, files cut or lying
// about their lengths refused at once (never read past their end), a JPEG's size taken from
// libjpeg itself, and picture paths that are not regular files refused without waiting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image_bytes.h"
#include "platform/log.h"
#include "platform/net/image_download.h"
#include "platform/texture.h"
#include "support/hang_guard.h"

namespace rendertest {
namespace {

using namespace platform;
using imagebytes::Bytes;
using imagebytes::Chunk;
using imagebytes::ChunksOf;
using testsupport::HangGuard;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Feeds image files built in memory to the decoder and checks both the pixels and the refusals.
// Decode passes bytes straight to DecodeTexture, while WriteFile and LoadTextureFile take the way
// through a file on disk. Damaged files are judged by two things: no texture comes back, or the
// whole picture does, and where a message matters LinesWith counts it in the captured log. That
// log is shared by the whole process, so SetUp clears it, and loops that count messages per case
// clear it again. Decoded textures keep their bottom row first, the reverse of the files.
constexpr ImageLimits kGenerous{kMaxImageSide, kMaxImageSide, 4096 * 4096};

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() /
          ("render_decode_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Counts lines, not occurrences, so an expected 1 fails both when the message is absent and when
  // it is logged twice.
  static int LinesWith(const std::string& text) {
    int n = 0;
    for (auto& line : Log::captured()) n += line.find(text) != std::string::npos;
    return n;
  }
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  void WriteFile(const std::string& name, const Bytes& bytes) const {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before anything opens it.
    std::ofstream(PathOf(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The size is given apart from the bytes so that a test can decode just the first part of a file
  // without copying it.
  static TexturePtr Decode(const Bytes& bytes, size_t size, ImageLimits limits = kGenerous) {
    return DecodeTexture(bytes.data(), size, "test image", limits);
  }
  static bool SameImage(const Texture& a, const Texture& b) {
    // The sides are compared first because memcmp takes its length from `a` alone.
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.rawData(), b.rawData(), a.byteSize()) == 0;
  }
  // Times are printed for the reader and never checked; a decode that hangs is the HangGuard's
  // business.
  static double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }

  std::filesystem::path dir;
};

// A small RGBA picture, top row first, every pixel different.
Bytes Pixels(int w, int h) {
  Bytes px(size_t(w) * h * 4);
  // 37 is odd, so the values run through all 256 bytes before they repeat. That makes 64 different
  // pixels, enough for the 7 x 5 picture, the largest used here.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37 + 11);
  return px;
}

Bytes TextChunkData() {
  const char text[] = "Title\0hello";  // keyword, separator, text: 11 bytes
  // The array has 12 bytes with its closing zero, which is left off. Copying by range keeps the
  // zero in the middle, where a C string would end.
  return Bytes(text, text + sizeof text - 1);
}

TEST_F(DecodeTest, EveryPngColourTypeComesOutAsRgba) {
  struct Case {
    const char* name;
    int colorType, bitDepth;
    // One value for each channel the file stores: one for grey or palette, two with grey and
    // alpha, three or four for colour.
    std::vector<int> a, b;  // the file's samples of the two kinds of pixel
    Rgba wantA, wantB;
    std::vector<png_color> palette = {};
    std::vector<png_byte> paletteAlpha = {};
    std::optional<png_color_16> transparent = std::nullopt;
  };
  // png_color_16 lists index, red, green, blue and grey in that order, so the grey level goes
  // last.
  auto grey = [](uint16_t g) { return png_color_16{0, 0, 0, 0, g}; };
  auto rgb = [](uint16_t r, uint16_t g, uint16_t b) { return png_color_16{0, r, g, b, 0}; };
  const std::vector<png_color> palette = {{10, 20, 30}, {200, 210, 220}, {7, 8, 9}};
  // Low depths are stretched to the full range: 1 of 3 becomes 85, and 3 of 15 becomes 51.
  // Sixteen-bit samples keep their high byte, so 0x1234 and 0x1235 both become 0x12; the tRNS
  // match has to happen before that, or both would turn clear. A palette entry beyond the end of
  // its alpha list is opaque, as entry 2 is under {0, 128}.
  const Case cases[] = {
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, {0}, {1}, {0, 0, 0, 255}, {255, 255, 255, 255}},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2, {1}, {2}, {85, 85, 85, 255}, {170, 170, 170, 255}},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, {3}, {15}, {51, 51, 51, 255}, {255, 255, 255, 255}},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, {20}, {240}, {20, 20, 20, 255}, {240, 240, 240, 255}},
      {"grey 16 keeps the high byte",
       PNG_COLOR_TYPE_GRAY,
       16,
       {0x1234},
       {0xFFEE},
       {0x12, 0x12, 0x12, 255},
       {0xFF, 0xFF, 0xFF, 255}},
      {"grey 8, tRNS",
       PNG_COLOR_TYPE_GRAY,
       8,
       {20},
       {240},
       {20, 20, 20, 0},
       {240, 240, 240, 255},
       {},
       {},
       grey(20)},
      {"grey 2, tRNS",
       PNG_COLOR_TYPE_GRAY,
       2,
       {1},
       {2},
       {85, 85, 85, 0},
       {170, 170, 170, 255},
       {},
       {},
       grey(1)},
      {"grey 16, tRNS matches all 16 bits",
       PNG_COLOR_TYPE_GRAY,
       16,
       {0x1234},
       {0x1235},
       {0x12, 0x12, 0x12, 0},
       {0x12, 0x12, 0x12, 255},
       {},
       {},
       grey(0x1234)},
      {"grey+alpha 8",
       PNG_COLOR_TYPE_GRAY_ALPHA,
       8,
       {10, 200},
       {250, 0},
       {10, 10, 10, 200},
       {250, 250, 250, 0}},
      {"grey+alpha 16",
       PNG_COLOR_TYPE_GRAY_ALPHA,
       16,
       {0x0A00, 0xC8FF},
       {0xFA01, 0},
       {10, 10, 10, 200},
       {250, 250, 250, 0}},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {250, 251, 252}, {1, 2, 3, 255}, {250, 251, 252, 255}},
      {"rgb 8, tRNS",
       PNG_COLOR_TYPE_RGB,
       8,
       {1, 2, 3},
       {1, 2, 4},
       {1, 2, 3, 0},
       {1, 2, 4, 255},
       {},
       {},
       rgb(1, 2, 3)},
      {"rgb 16",
       PNG_COLOR_TYPE_RGB,
       16,
       {0x0102, 0x0304, 0x0506},
       {0xFF00, 0x00FF, 0x8080},
       {1, 3, 5, 255},
       {255, 0, 128, 255}},
      {"rgb 16, tRNS matches all 16 bits",
       PNG_COLOR_TYPE_RGB,
       16,
       {0x0102, 0x0304, 0x0506},
       {0x0102, 0x0304, 0x0507},
       {1, 3, 5, 0},
       {1, 3, 5, 255},
       {},
       {},
       rgb(0x0102, 0x0304, 0x0506)},
      {"rgba 8",
       PNG_COLOR_TYPE_RGBA,
       8,
       {1, 2, 3, 4},
       {250, 251, 252, 253},
       {1, 2, 3, 4},
       {250, 251, 252, 253}},
      {"rgba 16",
       PNG_COLOR_TYPE_RGBA,
       16,
       {0x0100, 0x0200, 0x0300, 0x04FF},
       {0xFFFF, 0, 0x7F7F, 0x8000},
       {1, 2, 3, 4},
       {255, 0, 127, 128}},
      {"palette 1",
       PNG_COLOR_TYPE_PALETTE,
       1,
       {0},
       {1},
       {10, 20, 30, 255},
       {200, 210, 220, 255},
       {palette[0], palette[1]}},
      {"palette 4, partial alpha",
       PNG_COLOR_TYPE_PALETTE,
       4,
       {1},
       {2},
       {200, 210, 220, 128},
       {7, 8, 9, 255},
       palette,
       {0, 128}},
      {"palette 8, one clear entry",
       PNG_COLOR_TYPE_PALETTE,
       8,
       {1},
       {0},
       {200, 210, 220, 0},
       {10, 20, 30, 255},
       palette,
       {255, 0}},
  };
  constexpr int kW = 9, kH = 5;  // every Adam7 pass has pixels
  for (const Case& c : cases)
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
      // The top row and every other pixel below it are `a`: the rows' order shows too.
      auto isA = [](int x, int y) { return y == 0 || (x + y) % 2 == 0; };
      imagebytes::PngImage image;
      image.width = kW;
      image.height = kH;
      image.colorType = c.colorType;
      image.bitDepth = c.bitDepth;
      image.interlaced = interlaced;
      // An empty palette or alpha list, or no transparent colour, makes WritePng leave that chunk
      // out.
      image.palette = c.palette;
      image.paletteAlpha = c.paletteAlpha;
      image.transparent = c.transparent;
      image.sample = [&](int x, int y) { return isA(x, y) ? c.a : c.b; };
      const Bytes file = imagebytes::WritePng(image);
      TexturePtr t = Decode(file, file.size());
      ASSERT_TRUE(t);
      ASSERT_EQ(t->width(), kW);
      ASSERT_EQ(t->height(), kH);
      EXPECT_EQ(t->format(), TextureFormat::RGBA8);
      // File row y is texture row 4 - y, so the file's top row is looked up at texture row 4.
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          ASSERT_EQ(t->GetPixel32(x, kH - 1 - y), isA(x, y) ? c.wantA : c.wantB)
              << "file pixel " << x << ", " << y;
    }
}

TEST_F(DecodeTest, CutOrLyingPngsAreRefusedAtOnce) {
  HangGuard guard(seconds(60), "decoding cut and lying PNGs");
  const int w = 4, h = 3;
  const Bytes px = Pixels(w, h);
  const Bytes good = imagebytes::Png(w, h, px, {{"tEXt", TextChunkData()}});
  const TexturePtr want = Decode(good, good.size());
  ASSERT_TRUE(want);
  const auto chunks = ChunksOf(good);  // IHDR, tEXt, IDAT, IEND
  ASSERT_EQ(chunks.size(), 4u);
  // 8 bytes of signature and 25 of IHDR, 33 in all: a start that is valid in itself for the broken
  // files below.
  const Bytes head(good.begin(), good.begin() + chunks[1].offset);  // signature and IHDR

  // Overwrites just the four length bytes, most significant first. The data and the CRC stay where
  // they were, so a reader that believes the length looks for the next chunk far past the end of
  // the file.
  auto withChunkLength = [&](size_t chunk, uint32_t length) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[chunks[chunk].offset + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    return b;
  };
  // Builds the same picture again with a chosen error in each CRC; 0 leaves that CRC right. The
  // image data equals that of `good`, so the variants that decode can be compared with `want`.
  auto rebuilt = [&](uint32_t ihdrFix, uint32_t textFix, uint32_t idatFix, bool iend) {
    Bytes b = imagebytes::PngSignature();
    Chunk(b, "IHDR", imagebytes::Ihdr(w, h), ihdrFix);
    Chunk(b, "tEXt", TextChunkData(), textFix);
    Chunk(b, "IDAT", imagebytes::Deflate(imagebytes::RgbaScanlines(w, h, px)), idatFix);
    if (iend) Chunk(b, "IEND", {});
    return b;
  };
  Bytes textThenEnd = head;  // the smallest hang of SDL_image's reader
  Chunk(textThenEnd, "tEXt", TextChunkData());
  // 33 bytes of head, plus 12 of chunk framing and 11 of text.
  ASSERT_EQ(textThenEnd.size(), 56u);
  Bytes noImageData = head;
  Chunk(noImageData, "IEND", {});
  Bytes unknownCritical = head;
  // A capital first letter marks a PNG chunk as critical: a decoder that does not know it may not
  // skip it.
  Chunk(unknownCritical, "XYZW", {1, 2, 3});
  Bytes cutInIend = good;
  // IEND takes 12 bytes; 7 remain, its length field and three letters of its type.
  cutInIend.resize(good.size() - 5);

  struct Case {
    const char* name;
    Bytes bytes;
    bool decodes;  // to the whole picture
  };
  const Case cases[] = {
      {"text-then-end.png", textThenEnd, false},
      {"text-longer-than-file.png", withChunkLength(1, 1000), false},
      {"image-data-longer-than-file.png", withChunkLength(2, 1 << 20), false},
      {"image-data-cut.png", Bytes(good.begin(), good.begin() + chunks[2].offset + 20), false},
      {"no-image-data.png", noImageData, false},
      {"unknown-critical-chunk.png", unknownCritical, false},
      {"bad-header-crc.png", rebuilt(1, 0, 0, true), false},
      {"bad-image-data-crc.png", rebuilt(0, 0, 1, true), false},
      // An ancillary chunk's bad CRC only drops that chunk (libpng's rule); a missing or cut
      // IEND leaves every pixel decoded, and the picture is kept.
      {"bad-text-crc.png", rebuilt(0, 1, 0, true), true},
      {"no-end-chunk.png", rebuilt(0, 0, 0, false), true},
      {"end-chunk-cut.png", cutInIend, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::ClearCaptured();
    // These cases go through a file because LoadTextureFile is what reports the failure, with the
    // path in its message.
    WriteFile(c.name, c.bytes);
    const auto t0 = Clock::now();
    TexturePtr t = LoadTextureFile(PathOf(c.name));
    std::printf("[ decode   ] %-32s %5zu bytes: %s in %.3f ms\n", c.name, c.bytes.size(),
                t ? "decoded" : "refused", MsSince(t0));
    if (c.decodes) {
      ASSERT_TRUE(t);
      EXPECT_TRUE(SameImage(*t, *want));
    } else {
      EXPECT_FALSE(t);
      // A refusal has to be reported exactly once, under the name of the file that caused it.
      EXPECT_EQ(LinesWith("LoadTextureFile: cannot decode " + PathOf(c.name)), 1);
    }
  }
}

TEST_F(DecodeTest, EveryCutOfAPngFailsOrGivesTheWholePicture) {
  HangGuard guard(seconds(120), "decoding every cut of two PNGs");
  // Three IDAT chunks put some of the cuts between pieces of image data and not just inside them.
  const Bytes plain = imagebytes::Png(7, 5, Pixels(7, 5), {{"tEXt", TextChunkData()}}, 3);
  imagebytes::PngImage image;
  image.width = 7;
  image.height = 5;
  image.colorType = PNG_COLOR_TYPE_PALETTE;
  image.bitDepth = 4;
  image.interlaced = true;
  image.palette = {{1, 2, 3}, {40, 50, 60}, {250, 240, 230}};
  image.paletteAlpha = {255, 100};
  image.sample = [](int x, int y) { return std::vector<int>{(x * 3 + y) % 3}; };
  const Bytes interlaced = imagebytes::WritePng(image);
  for (const Bytes* file : {&plain, &interlaced}) {
    const TexturePtr whole = Decode(*file, file->size());
    ASSERT_TRUE(whole);
    const size_t imageEnd = ChunksOf(*file).back().offset;  // IEND follows the last IDAT
    // `cut` is the number of bytes kept, starting from 0, an empty input. Below imageEnd at least
    // one byte of the last IDAT chunk is missing, be it just part of its CRC, and nothing may come
    // back. From imageEnd on every pixel is there, so the result must be the whole picture, never
    // a partly filled one.
    for (size_t cut = 0; cut < file->size(); ++cut) {
      TexturePtr t = Decode(*file, cut);
      if (cut < imageEnd) {
        EXPECT_FALSE(t) << "cut at " << cut << " of " << file->size();
      } else {
        ASSERT_TRUE(t) << "cut at " << cut << ", in IEND";
        EXPECT_TRUE(SameImage(*t, *whole)) << "cut at " << cut;
      }
    }
  }
}

// A JPEG whose first bytes after SOI are FF 00 (stray bytes to libjpeg, which skips them)
// and a length word; a scan that takes FF 00 for a segment jumps by that length straight
// into an APP1 segment holding a small, fake frame header, while libjpeg skips APP1 and
// reads the real frame header further on.
Bytes WithHiddenFrame(const Bytes& real) {
  // The lengths have to fit exactly. Counting from offset 4, the word 00 06 leads to offset 10,
  // where `fake` begins; 00 15 is 21, two bytes for the length itself and the 19 of `fake`.
  // Changing the size of `fake` means changing that length too.
  Bytes out = {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0xE1, 0x00, 0x15};
  const Bytes fake = {0xFF, 0xC0, 0x00, 0x11, 8, 0, 8, 0, 8, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};  // 8 x 8
  out.insert(out.end(), fake.begin(), fake.end());
  // Leaves out the real file's own SOI, as one has already been written.
  out.insert(out.end(), real.begin() + 2, real.end());
  return out;
}

TEST_F(DecodeTest, AJpegIsSizedByLibjpegNotByAScanOfOurOwn) {
  auto flat = [](int, int) { return std::array<uint8_t, 3>{128, 128, 128}; };
  struct Case {
    const char* name;
    int w, h;
    ImageLimits limits;
    const char* logged;
  };
  // Each case breaks one kind of limit: 1100 x 1000 is 1,100,000 pixels, too many for an icon,
  // while 4100 x 8 is just 32,800 pixels but has too long a side. The expected message names the
  // real size; a decoder that believed the hidden header would see 8 x 8 and let it pass.
  const Case cases[] = {
      {"over the icon pixel count", 1100, 1000, kIconLimits, "declares 1100 x 1000"},
      {"over the longest side", kMaxImageSide + 4, 8, kGenerous, "declares 4100 x 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::ClearCaptured();
    const Bytes hidden = WithHiddenFrame(imagebytes::WriteJpeg(c.w, c.h, 1, flat));
    const auto t0 = Clock::now();
    EXPECT_FALSE(Decode(hidden, hidden.size(), c.limits));
    std::printf("[ decode   ] FF 00 JPEG of %d x %d, %zu bytes: refused in %.3f ms\n", c.w, c.h,
                hidden.size(), MsSince(t0));
    EXPECT_EQ(LinesWith(c.logged), 1);
    // The same file is a valid JPEG of the real size, to libjpeg.
    TexturePtr t = Decode(hidden, hidden.size(), {c.w, c.h, int64_t{c.w} * c.h});
    // Limits of exactly the picture's own size still accept it, so the refusal above came from the
    // limits and not from the odd bytes at the start.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), c.w);
    EXPECT_EQ(t->height(), c.h);
  }
}

TEST_F(DecodeTest, JpegsDecodeBottomRowFirstAndOpaque) {
  // Top half one colour, bottom half another, as stored in the file.
  const std::array<uint8_t, 3> top = {200, 40, 30}, bottom = {30, 60, 210};
  auto halves = [&](int, int y) { return y < 8 ? top : bottom; };
  struct Case {
    const char* name;
    int components;
    bool progressive;
  };
  const Case cases[] = {
      {"grey", 1, false}, {"colour", 3, false}, {"progressive colour", 3, true}, {"Adobe CMYK", 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = imagebytes::WriteJpeg(20, 16, c.components, halves, c.progressive, 100);
    TexturePtr t = Decode(file, file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 20);
    EXPECT_EQ(t->height(), 16);
    // JPEG is lossy, so each channel may be off by up to 12. A grey file stores just the red of
    // the wanted colour, which then has to appear in all three channels. The CMYK file has no
    // black ink, so its C, M and Y come out as the red, green and blue given.
    auto near = [&](Rgba got, std::array<uint8_t, 3> want) {
      const int channels[3] = {got.r, got.g, got.b};
      for (int k = 0; k < 3; ++k)
        if (std::abs(channels[k] - (c.components == 1 ? want[0] : want[k])) > 12) return false;
      return got.a == 255;
    };
    // In a picture 16 rows high, texture row 13 is file row 2 and texture row 2 is file row 13.
    // Both lie well away from the seam at row 8, where compression may mix the two colours.
    for (int x = 0; x < 20; x += 3) {
      EXPECT_TRUE(near(t->GetPixel32(x, 13), top)) << "x " << x << ": the file's top is the texture's top";
      EXPECT_TRUE(near(t->GetPixel32(x, 2), bottom)) << "x " << x;
    }
  }
}

TEST_F(DecodeTest, EveryCutOfAJpegFailsOrGivesTheWholePicture) {
  HangGuard guard(seconds(120), "decoding every cut of two JPEGs");
  auto colours = [](int x, int y) {
    // The blue value wraps: at (23, 15) it is 255 - 345 = -90, stored as 166. The sharp jumps give
    // the scans detail that a partly decoded picture would lack.
    return std::array<uint8_t, 3>{uint8_t(x * 10), uint8_t(y * 15), uint8_t(255 - x * y)};
  };
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const Bytes file = imagebytes::WriteJpeg(24, 16, 3, colours, progressive);
    const TexturePtr whole = Decode(file, file.size());
    ASSERT_TRUE(whole);
    int kept = 0;
    for (size_t cut = 0; cut < file.size(); ++cut)
      if (TexturePtr t = Decode(file, cut)) {
        ++kept;
        EXPECT_TRUE(SameImage(*t, *whole)) << "cut at " << cut;
      }
    // The end marker is two bytes long, so a cut can remove one of them or both. A kept picture
    // from any earlier cut would have lost image data.
    EXPECT_LE(kept, 2) << "only a cut in the end marker may keep the picture";
  }
}

TEST_F(DecodeTest, AJpegOfEndlessScansIsRefused) {
  // A progressive file with its last scan repeated: libjpeg only warns about the repeats, and
  // each one is another pass over the whole picture.
  auto colours = [](int x, int y) { return std::array<uint8_t, 3>{uint8_t(x * 16), uint8_t(y * 16), 90}; };
  const Bytes file = imagebytes::WriteJpeg(16, 16, 3, colours, true);
  size_t lastScan = 0;
  for (size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) lastScan = i;  // entropy data never holds FF DA
  ASSERT_GT(lastScan, 0u);
  // Starts at the scan's own marker and stops before the end marker. Tables defined earlier in the
  // file stay in force, so the copies need none of their own.
  const Bytes scan(file.begin() + lastScan, file.end() - 2);  // up to the end marker
  // Returns the file with n more copies of its last scan and a new end marker; n = 0 would give
  // the file back unchanged.
  auto withRepeats = [&](int n) {
    Bytes b(file.begin(), file.end() - 2);
    for (int i = 0; i < n; ++i) b.insert(b.end(), scan.begin(), scan.end());
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
  };
  // The two counts lie on either side of the decoder's limit, so this test holds for a limit
  // anywhere between them.
  const Bytes some = withRepeats(20), endless = withRepeats(1000);
  EXPECT_TRUE(Decode(some, some.size())) << "a few extra scans are still a picture";
  EXPECT_FALSE(Decode(endless, endless.size()));
  // The log is not cleared between the two decodes, so this also shows that the accepted file drew
  // no such complaint.
  EXPECT_EQ(LinesWith("scans"), 1);
}

TEST_F(DecodeTest, PathsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  // A FIFO put where a picture was listed: opening it for reading the usual way waits for a
  // writer that never comes.
  HangGuard guard(seconds(30), "opening a FIFO as a picture");
  ASSERT_EQ(::mkfifo(PathOf("pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directory(PathOf("folder.png"));
  // Both names end in .png, so it is the kind of file that gets them refused and not the
  // extension. The message must say so too, which tells this refusal from a failed decode.
  for (const char* name : {"pipe.png", "folder.png"}) {
    SCOPED_TRACE(name);
    Log::ClearCaptured();
    EXPECT_FALSE(LoadTextureFile(PathOf(name)));
    EXPECT_EQ(LinesWith("LoadTextureFile: cannot read " + PathOf(name) + ": not a regular file"), 1);
  }
}

TEST_F(DecodeTest, AFileNameWithControlCharactersLogsOneLine) {
  // The contents are no image, so that loading fails and the name ends up in the log. The name
  // holds a real line break and a real escape character, which could otherwise split the line or
  // steer a terminal.
  WriteFile("two\nlines\x1b[2J.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  EXPECT_FALSE(LoadTextureFile(PathOf("two\nlines\x1b[2J.png")));
  // Fatal, because the next line takes the first entry.
  ASSERT_EQ(Log::captured().size(), 1u);
  const std::string& line = Log::captured()[0];
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  // The name is still readable: the control characters appear as backslash sequences, written out
  // in plain letters.
  EXPECT_NE(line.find("two\\nlines\\x1b[2J.png"), std::string::npos) << line;
}

}  // namespace
}  // namespace rendertest
