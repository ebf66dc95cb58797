// CPU textures: pixel access, raw loads, scaling, render-target reads and image files.
#include "platform/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "image_bytes.h"
#include "platform/log.h"

namespace rendertest {
namespace {

using namespace platform;

// Checks textures and render targets that live in plain memory, and the image files they are
// loaded from and written to. Scaling is compared with a simple reference sampler, copies are
// compared byte by byte, and file tests write their input into a scratch directory that lasts for
// one test. Pixel rows run bottom to top in memory while image files store the top row first, so
// many expected values depend on that flip.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    // The process id and test name keep tests that run in parallel from sharing, or deleting, each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("render_texture_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static bool Logged(const std::string& text) {
    for (auto& line : Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a test loads it. Binary mode keeps the bytes unchanged on platforms that translate line ends.
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::filesystem::path dir;
};

// The same seed gives the same bytes on every run, so a failure can be repeated. It fills
// byteSize() bytes, which is three per pixel for RGB8 and four for RGBA8.
void FillRandom(Texture& t, uint32_t seed) {
  std::mt19937 rng(seed);
  for (size_t i = 0; i < t.byteSize(); ++i) t.rawData()[i] = static_cast<uint8_t>(rng());
}

// PNG files made byte by byte (image_bytes.h), so file orientation is checked against bytes
// written independently of the decoder.
using imagebytes::Png;
using imagebytes::PngHeaderOnly;

TEST_F(TextureTest, PixelsAreAddressedFromTheBottomLeftAndClamped) {
  Texture t(3, 2);
  t.SetPixel32(0, 0, {1, 2, 3, 4});
  t.SetPixel32(2, 1, {5, 6, 7, 8});
  EXPECT_EQ(std::vector<uint8_t>(t.rawData(), t.rawData() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Pixel (2, 1) of a texture 3 wide starts at byte (1 * 3 + 2) * 4 = 20.
  EXPECT_EQ(t.rawData()[(1 * 3 + 2) * 4], 5) << "row 1 follows row 0 in memory";
  EXPECT_EQ(t.GetPixel32(-5, -1), (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(t.GetPixel32(99, 99), (Rgba{5, 6, 7, 8}));
  t.SetPixel32(7, -3, {9, 9, 9, 9});  // clamps to (2, 0)
  EXPECT_EQ(t.GetPixel32(2, 0), (Rgba{9, 9, 9, 9}));
  ColorF f = t.GetPixel(0, 0);
  EXPECT_FLOAT_EQ(f.r, 1 / 255.0f);
  EXPECT_FLOAT_EQ(f.a, 4 / 255.0f);

  Texture rgb(2, 2, TextureFormat::RGB8);
  // 2 * 2 pixels of 3 bytes each, with no padding at the row ends.
  EXPECT_EQ(rgb.byteSize(), 12u);
  rgb.SetPixel32(1, 1, {10, 20, 30, 40});
  EXPECT_EQ(rgb.GetPixel32(1, 1), (Rgba{10, 20, 30, 255})) << "RGB8 has no alpha to keep";
  EXPECT_EQ(reinterpret_cast<uintptr_t>(rgb.rawData()) % PageBuffer::kAlign, 0u);
}

TEST_F(TextureTest, RawLoadsMustMatchTheSizeExactly) {
  Texture t(2, 2);
  std::vector<uint8_t> bytes(16, 7);
  // A 2 x 2 RGBA8 texture holds 2 * 2 * 4 = 16 bytes. One byte less is refused, and the pixel
  // check after it shows that the refused load wrote nothing.
  EXPECT_FALSE(t.LoadRawTextureData(bytes.data(), 15));
  EXPECT_TRUE(Logged("LoadRawTextureData"));
  EXPECT_EQ(t.GetPixel32(0, 0), (Rgba{}));
  EXPECT_TRUE(t.LoadRawTextureData(bytes.data(), 16));
  EXPECT_EQ(t.GetPixel32(1, 1), (Rgba{7, 7, 7, 7}));
}

TEST_F(TextureTest, ApplyWithoutADeviceOnlyCounts) {
  Texture t(4, 4);
  t.Apply();
  t.Apply();
  // Apply only raises the counter here; gpuHandle stays null without a device.
  EXPECT_EQ(t.uploadCount(), 2);
  EXPECT_EQ(t.gpuHandle, nullptr);
}

// The slow twin of the bilinear scaler: sample positions at pixel centres, in doubles.
Rgba SlowBilinear(const Texture& src, int dw, int dh, int x, int y) {
  auto at = [](int d, int dstSize, int srcSize) {
    // Maps the centre of a target pixel to a source position and clamps it to the outer pixel
    // centres. Going from 2 to 4 pixels, d = 0 gives 0.5 * 2 / 4 - 0.5 = -0.25, clamped to 0, and
    // d = 1 gives 0.25.
    return std::clamp((d + 0.5) * srcSize / dstSize - 0.5, 0.0, srcSize - 1.0);
  };
  double sx = at(x, dw, src.width()), sy = at(y, dh, src.height());
  int x0 = int(sx), y0 = int(sy);
  // On the last column or row the neighbour is the pixel itself, so a 1 x 1 source blends one
  // pixel with itself.
  int x1 = std::min(x0 + 1, src.width() - 1), y1 = std::min(y0 + 1, src.height() - 1);
  double fx = sx - x0, fy = sy - y0;
  auto ch = [&](int px, int py, int c) {
    Rgba p = src.GetPixel32(px, py);
    return double(c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a);
  };
  uint8_t v[4];
  for (int c = 0; c < 4; ++c) {
    // Blend along x in the two rows first, then between the rows along y. Here top is row y0, the
    // earlier one in memory.
    double top = ch(x0, y0, c) * (1 - fx) + ch(x1, y0, c) * fx;
    double bottom = ch(x0, y1, c) * (1 - fx) + ch(x1, y1, c) * fx;
    v[c] = uint8_t(std::lround(top * (1 - fy) + bottom * fy));
  }
  return {v[0], v[1], v[2], v[3]};
}

TEST_F(TextureTest, ScaledCopiesMatchTheSlowBilinearTwin) {
  struct Case {
    int sw, sh, dw, dh;
    TextureFormat format;
  };
  // Covers growing, shrinking, a change of height alone from RGB8, and a single-pixel source.
  // Shrinking 40 x 30 to 9 x 11 still blends at most four source pixels per result, as the twin
  // does; averaging the whole covered area would fail.
  const Case cases[] = {{13, 7, 29, 17, TextureFormat::RGBA8},
                        {40, 30, 9, 11, TextureFormat::RGBA8},
                        {5, 5, 5, 12, TextureFormat::RGB8},
                        {1, 1, 3, 3, TextureFormat::RGBA8}};
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    Texture src(c.sw, c.sh, c.format);
    FillRandom(src, seed++);
    TexturePtr scaled = Graphics::ScaledCopy(src, c.dw, c.dh);
    RenderTexture rt(c.dw, c.dh);
    // Blit is held to the same expected values as ScaledCopy, so the two must agree in their
    // sampling.
    Graphics::Blit(src, rt);
    ASSERT_EQ(scaled->width(), c.dw);
    ASSERT_EQ(scaled->format(), TextureFormat::RGBA8);
    int worst = 0;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) {
        Rgba want = SlowBilinear(src, c.dw, c.dh, x, y), got = scaled->GetPixel32(x, y);
        const uint8_t* blit = rt.pixels.data() + (y * c.dw + x) * 4;
        for (int k = 0; k < 4; ++k) {
          // Steps through r, g, b, a as consecutive bytes, the same order as in the render
          // target's pixels. Changing the field order of Rgba would break this comparison.
          uint8_t w = (&want.r)[k];
          worst = std::max({worst, std::abs((&got.r)[k] - w), std::abs(blit[k] - w)});
        }
      }
    // One step of difference per channel is allowed, since the scaler may round differently from
    // the twin's doubles.
    EXPECT_LE(worst, 1);
  }
}

TEST_F(TextureTest, BilinearInterpolatesBetweenPixelCentres) {
  Texture src(2, 1);
  src.SetPixel32(0, 0, {0, 0, 0, 255});
  src.SetPixel32(1, 0, {255, 255, 255, 255});
  TexturePtr wide = Graphics::ScaledCopy(src, 4, 1);
  // 0.25 * 255 = 63.75 rounds to 64, and 0.75 * 255 = 191.25 rounds to 191.
  const uint8_t want[4] = {0, 64, 191, 255};  // centres at -0.25 (clamped), 0.25, 0.75, 1.25 (clamped)
  for (int x = 0; x < 4; ++x) EXPECT_EQ(wide->GetPixel32(x, 0).r, want[x]) << x;
}

// With equal sizes each sample falls exactly on a pixel centre, (d + 0.5) * n / n - 0.5 = d, so
// nothing is blended and the bytes must match without tolerance.
TEST_F(TextureTest, SameSizeCopiesAreExact) {
  Texture src(31, 17);
  FillRandom(src, 9);
  RenderTexture rt(31, 17);
  Graphics::Blit(src, rt);
  EXPECT_EQ(0, std::memcmp(rt.pixels.data(), src.rawData(), src.byteSize()));
  TexturePtr copy = Graphics::ScaledCopy(src, 31, 17);
  EXPECT_EQ(0, std::memcmp(copy->rawData(), src.rawData(), src.byteSize()));

  Texture rgb(3, 2, TextureFormat::RGB8);
  FillRandom(rgb, 4);
  RenderTexture rt2(3, 2);
  Graphics::Blit(rgb, rt2);
  // The target has four bytes per pixel and the source three, so the offsets advance differently
  // and the added alpha must be opaque.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(0, std::memcmp(rt2.pixels.data() + i * 4, rgb.rawData() + i * 3, 3));
    EXPECT_EQ(rt2.pixels[i * 4 + 3], 255);
  }
}

TEST_F(TextureTest, ReadPixelsCopiesARectangleOfTheActiveTarget) {
  RenderTexture rt(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = rt.pixels.data() + (y * 8 + x) * 4;
      // Red and green hold the pixel's own coordinates, so a copied pixel shows where it was read
      // from.
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 100;
      p[3] = 200;
    }
  Graphics::SetActive(&rt);
  ASSERT_EQ(Graphics::active(), &rt);
  Texture dst(5, 4);
  // A marker just outside the 4 x 3 area that is about to be written.
  dst.SetPixel32(4, 3, {1, 1, 1, 1});
  Graphics::ReadPixels(dst, 2, 1, 4, 3);
  // The active target is shared state that points at the local rt, so it is cleared again before
  // rt goes away.
  Graphics::SetActive(nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dst.GetPixel32(x, y), (Rgba{uint8_t(2 + x), uint8_t(1 + y), 100, 200}));
  EXPECT_EQ(dst.GetPixel32(4, 3), (Rgba{1, 1, 1, 1})) << "outside the rectangle: untouched";

  Texture rgb(2, 2, TextureFormat::RGB8);
  Graphics::SetActive(&rt);
  Graphics::ReadPixels(rgb, 7, 5, 2, 2);  // half outside the target
  Graphics::SetActive(nullptr);
  // Only (7, 5), the target's last pixel, lies inside. Pixel (1, 1) would come from (8, 6) and
  // reads black, opaque because RGB8 stores no alpha.
  EXPECT_EQ(rgb.GetPixel32(0, 0), (Rgba{7, 5, 100, 255}));
  EXPECT_EQ(rgb.GetPixel32(1, 1), (Rgba{0, 0, 0, 255}));
}

TEST_F(TextureTest, FilesLoadBottomRowFirstAndWriteBackUpright) {
  // 2 x 3, top row red, middle green, bottom blue (as stored in the file).
  std::vector<uint8_t> top = {255, 0,   0, 255, 255, 0, 0,   128, 0, 255, 0,   255,
                              0,   255, 0, 255, 0,   0, 255, 255, 0, 0,   255, 255};
  WriteFile("rows.png", Png(2, 3, top));
  TexturePtr t = LoadTextureFile(PathOf("rows.png"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 3);
  EXPECT_EQ(t->format(), TextureFormat::RGBA8);
  EXPECT_EQ(t->GetPixel32(0, 0), (Rgba{0, 0, 255, 255})) << "row 0 is the picture's bottom";
  EXPECT_EQ(t->GetPixel32(0, 1), (Rgba{0, 255, 0, 255}));
  // The file's top right pixel, the only one with alpha 128, ends up in the highest row.
  EXPECT_EQ(t->GetPixel32(1, 2), (Rgba{255, 0, 0, 128}));

  // WritePng takes rows bottom first, just as rawData() holds them, so writing and loading again
  // must give identical bytes. The last argument selects four bytes per pixel; false, used below,
  // means three.
  ASSERT_TRUE(WritePng(PathOf("again.png"), t->rawData(), 2, 3, true));
  TexturePtr back = LoadTextureFile(PathOf("again.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(0, std::memcmp(back->rawData(), t->rawData(), t->byteSize()));

  // RGB bytes (a screen capture) come back opaque.
  std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};  // 1 x 2, bottom row first
  ASSERT_TRUE(WritePng(PathOf("rgb.png"), rgb.data(), 1, 2, false));
  TexturePtr screen = LoadTextureFile(PathOf("rgb.png"));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->GetPixel32(0, 0), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(screen->GetPixel32(0, 1), (Rgba{4, 5, 6, 255}));
}

TEST_F(TextureTest, PngCompressionLevelIsHonouredAndLossless) {
  // A noisy gradient compresses differently at levels 0 and 9; both decode to the same bytes.
  std::vector<uint8_t> picture(64 * 64 * 4);
  // The first term is the column, 0 to 63, and the second shifts each channel by 50. The largest
  // value is 63 + 150 = 213, so nothing wraps, and all rows are equal, which compresses well.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i / 4 % 64 + (i % 4) * 50);
  ASSERT_TRUE(WritePng(PathOf("stored.png"), picture.data(), 64, 64, true, 0));
  ASSERT_TRUE(WritePng(PathOf("packed.png"), picture.data(), 64, 64, true, 9));
  // The raw picture takes 64 * 64 * 4 = 16384 bytes. The factor of two fails if the level is
  // ignored and both files come out alike.
  EXPECT_GT(std::filesystem::file_size(PathOf("stored.png")),
            2 * std::filesystem::file_size(PathOf("packed.png")));
  for (const char* name : {"stored.png", "packed.png"}) {
    TexturePtr t = LoadTextureFile(PathOf(name));
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(0, std::memcmp(t->rawData(), picture.data(), picture.size())) << name;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with("packed.png.part"))
        << "no temporary file left behind";
}

TEST_F(TextureTest, OversizedOrBrokenFilesAreRefusedAndLogged) {
  std::vector<uint8_t> small(4 * 4 * 4, 200);
  WriteFile("small.png", Png(4, 4, small));
  // The second argument limits the number of pixels, and the limit itself is allowed: 4 * 4 = 16
  // is refused at 15 and loads at 16.
  EXPECT_FALSE(LoadTextureFile(PathOf("small.png"), 15));
  EXPECT_TRUE(Logged("refused"));
  EXPECT_TRUE(LoadTextureFile(PathOf("small.png"), 16));

  // The log is emptied before each new refusal, otherwise an earlier message would satisfy the
  // check.
  Log::ClearCaptured();
  WriteFile("huge.png", PngHeaderOnly(100000, 100000));  // a header promising 40 GB
  EXPECT_FALSE(LoadTextureFile(PathOf("huge.png")));
  EXPECT_TRUE(Logged("refused"));

  Log::ClearCaptured();
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                               0,    1,    1,    0,    0,    1,    0,    1,    0,    0,
                               0xFF, 0xC0, 0x00, 0x11, 8,    0x9C, 0x40, 0x9C, 0x40, 3};  // 40000 x 40000
  WriteFile("huge.jpg", jpeg);
  EXPECT_FALSE(LoadTextureFile(PathOf("huge.jpg")));
  EXPECT_TRUE(Logged("refused"));

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> truncated = Png(4, 4, small);
  // The file still begins like a valid PNG but ends too early, so the failure has to come from
  // reading past the header.
  truncated.resize(truncated.size() - 30);
  const Case broken[] = {{"text.png", {'h', 'e', 'l', 'l', 'o'}}, {"empty.png", {}}, {"cut.png", truncated}};
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    Log::ClearCaptured();
    WriteFile(c.name, c.bytes);
    EXPECT_FALSE(LoadTextureFile(PathOf(c.name)));
    EXPECT_TRUE(Logged("LoadTextureFile"));
  }
  EXPECT_FALSE(LoadTextureFile(PathOf("missing.png")));
  // Writing reports failure through its result, both for missing pixels and for a directory that
  // does not exist.
  EXPECT_FALSE(WritePng(PathOf("none.png"), nullptr, 4, 4, true));
  EXPECT_FALSE(WritePng((dir / "no such dir" / "x.png").string(), small.data(), 4, 4, true));
}

}  // namespace
}  // namespace rendertest
