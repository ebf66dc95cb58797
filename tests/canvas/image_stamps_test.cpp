// The canvas's image utilities (scale, rotation, mirror) and the stamp builders, on tiny
// images written out in the test.
#include <cstring>
#include <vector>

#include "canvas_fixture.h"
#include "platform/time.h"

using namespace platform;

namespace {

// A w x h RGBA image whose pixel (x, y) is (x, y, tag, alpha): every pixel tells where it came
// from.
TexturePtr Numbered(int w, int h, uint8_t tag = 7, uint8_t alpha = 255) {
  // Coordinates are stored in single bytes, so they name a position uniquely only while both sides
  // are at most 256 pixels. The largest image built here is 64 x 64.
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, Rgba{uint8_t(x), uint8_t(y), tag, alpha});
  return t;
}

// Two pointers select the vector's range constructor, so this copies the whole raw buffer. The
// copy does not change when the texture does, which lets a test compare an image before and after
// a call.
std::vector<uint8_t> Bytes(const Texture& t) { return {t.rawData(), t.rawData() + t.byteSize()}; }

// The index counts pixels, not bytes: index 19 reads bytes 76 to 79. Nothing checks the range, so
// callers make sure of the stamp's size first.
Rgba StampPixel(const std::vector<uint8_t>& bytes, size_t index) {
  const uint8_t* p = &bytes[index * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Images from Numbered with the default alpha of 255 contain no such pixel, so in a rotated result
// this value can only mean that no source pixel landed there.
constexpr Rgba kClear{0, 0, 0, 0};

using ImageUtilsTest = CanvasTest;

TEST_F(ImageUtilsTest, RotationByZeroIsAnExactCopy) {
  ColoringBookManager& c = Open();
  auto src = Numbered(5, 3);
  src->SetPixel32(2, 1, Rgba{1, 2, 3, 0});  // alpha travels unchanged too
  // Taken before the call, so that one snapshot serves for both the result and the untouched
  // source.
  const auto before = Bytes(*src);
  auto out = c.RotateTexture(*src, 0);
  EXPECT_EQ(Bytes(*out), before);
  EXPECT_EQ(Bytes(*src), before) << "the source is left as it was";
  // This compares the pointers: even a turn by zero must hand back a new texture, which callers
  // may change without touching the source.
  EXPECT_NE(out, src);
}

TEST_F(ImageUtilsTest, FourByFourTurnedNinetyDegreesSamplesOneRowAboveForColumnZero) {
  ColoringBookManager& c = Open();
  auto src = Numbered(4, 4);
  auto out = c.RotateTexture(*src, 90);
  ASSERT_EQ(out->width(), 4);
  ASSERT_EQ(out->height(), 4);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(out->GetPixel32(0, y), kClear) << "y " << y;
    // Output (x, y) comes from source (y, 4 - x). For (1, 0) that is (0, 3). Column 0 would need
    // row 4, which does not exist, so it stays clear, and source row 0 appears nowhere.
    for (int x = 1; x < 4; ++x) EXPECT_EQ(out->GetPixel32(x, y), src->GetPixel32(y, 4 - x)) << x << "," << y;
  }
}

TEST_F(ImageUtilsTest, RotationLeavesUncoveredCornersTransparentAndTakesWholePixels) {
  ColoringBookManager& c = Open();
  auto src = Numbered(9, 9);
  auto out = c.RotateTexture(*src, 45);
  // A corner lies 4 * 1.41 = 5.7 pixels from the centre (4, 4). Turned by 45 degrees it falls on
  // an axis, where the source ends about 4 pixels out, so nothing covers it.
  EXPECT_EQ(out->GetPixel32(0, 0), kClear);
  EXPECT_EQ(out->GetPixel32(8, 8), kClear);
  EXPECT_EQ(out->GetPixel32(4, 4), src->GetPixel32(4, 4)) << "the centre stays";
  // Every covered pixel is one source pixel unchanged (nearest sample, no blending).
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const Rgba p = out->GetPixel32(x, y);
      if (p == kClear) continue;
      // Red and green hold the source coordinates, so each output pixel names the source pixel it
      // must equal. An edge faded into the transparent surround would differ in alpha and fail.
      EXPECT_EQ(p, src->GetPixel32(p.r, p.g));
    }
}

TEST_F(ImageUtilsTest, RgbSourcesComeOutOpaqueRgba) {
  ColoringBookManager& c = Open();
  Texture rgb(2, 2, TextureFormat::RGB8);
  // The alpha of 0 has nowhere to go in a three-channel texture, so the results below must read as
  // 255.
  rgb.SetPixel32(1, 0, Rgba{9, 8, 7, 0});
  for (const TexturePtr& out :
       {c.RotateTexture(rgb, 0), c.FlipTexture(rgb, false), c.ResizeTexture(rgb, 2, 2)}) {
    EXPECT_EQ(out->format(), TextureFormat::RGBA8);
    EXPECT_EQ(out->GetPixel32(0, 0).a, 255);
  }
  // The mirror brings column 1 to column 0, so the pixel written at (1, 0) is expected at (0, 0).
  EXPECT_EQ(c.FlipTexture(rgb, false)->GetPixel32(0, 0), (Rgba{9, 8, 7, 255}));
}

TEST_F(ImageUtilsTest, LeftRightMirrorTwiceGivesTheSourceBack) {
  ColoringBookManager& c = Open();
  auto src = Numbered(3, 2);
  auto once = c.FlipTexture(*src, false);
  // With a width of 3, columns 0 and 2 change places and column 1 stays.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(once->GetPixel32(2 - x, y), src->GetPixel32(x, y));
  EXPECT_EQ(Bytes(*c.FlipTexture(*once, false)), Bytes(*src));
}

TEST_F(ImageUtilsTest, UpsideDownMirrorsTopToBottomAlsoWhenNotSquare) {
  ColoringBookManager& c = Open();
  // The sizes cover odd and even heights, with and without a middle row, and both wide and tall
  // images, so mixing up width and height would show.
  for (auto [w, h] : {std::pair{3, 3}, std::pair{3, 2}, std::pair{2, 5}}) {
    auto src = Numbered(w, h);
    auto out = c.FlipTexture(*src, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(out->GetPixel32(x, h - 1 - y), src->GetPixel32(x, y))
            << w << "x" << h << " " << x << "," << y;
  }
}

TEST_F(ImageUtilsTest, ResizeStretchesEachAxisSmoothly) {
  ColoringBookManager& c = Open();
  Texture src(2, 1);
  src.SetPixel32(0, 0, Rgba{0, 0, 0, 255});
  src.SetPixel32(1, 0, Rgba{255, 255, 255, 255});
  auto out = c.ResizeTexture(src, 8, 3);
  ASSERT_EQ(out->width(), 8);
  ASSERT_EQ(out->height(), 3);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(out->GetPixel32(0, y).r, 0);
    EXPECT_EQ(out->GetPixel32(7, y).r, 255);
    // Bilinear, not nearest: the middle columns blend the two source pixels.
    const uint8_t mid = out->GetPixel32(4, y).r;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);
    // Brightness may never fall from left to right. The loop starts at 1 because each column is
    // compared with its left neighbour.
    for (int x = 1; x < 8; ++x) EXPECT_GE(out->GetPixel32(x, y).r, out->GetPixel32(x - 1, y).r);
  }
  // The same size is an exact copy; no size at all an empty image.
  auto numbered = Numbered(4, 3);
  EXPECT_EQ(Bytes(*c.ResizeTexture(*numbered, 4, 3)), Bytes(*numbered));
  for (auto [w, h] : {std::pair{0, 5}, std::pair{-3, 4}, std::pair{0, 0}}) {
    // A zero or negative side must still give a texture, not null, since the result is
    // dereferenced at once.
    auto empty = c.ResizeTexture(*numbered, w, h);
    EXPECT_EQ(empty->byteSize(), 0u) << w << "x" << h;
  }
}

using StampBuilderTest = CanvasTest;

TEST_F(StampBuilderTest, BrushSizeTenGivesFiftyPixelStickersAndTwentyPixelSpray) {
  ColoringBookManager& c = Open();
  // The source sizes do not matter: a sticker stamp is 5 times the brush size and a spray stamp
  // twice, so 10 gives 50 and 20.
  c.stickers = {Numbered(16, 16)};
  c.sprayModeBrush = Numbered(32, 32);
  c.brushSize = 10;
  c.BuildStickerStamp();
  c.ReadSprayModeTexture();
  EXPECT_EQ(c.stickerWidth, 50);
  EXPECT_EQ(c.stickerHeight, 50);
  EXPECT_EQ(c.stickerWidthHalf, 25);
  EXPECT_EQ(c.stickerBytes.size(), 50u * 50 * 4);
  EXPECT_EQ(c.texWidthMinusStickerWidth, 1024 - 50);
  EXPECT_EQ(c.texHeightMinusStickerHeight, 576 - 50);
  EXPECT_EQ(c.sprayModeWidth, 20);
  EXPECT_EQ(c.sprayModeHeight, 20);
  EXPECT_EQ(c.sprayModeWidthHalf, 10);
  EXPECT_EQ(c.sprayModeBrushBytes.size(), 20u * 20 * 4);
  EXPECT_EQ(c.texWidthMinusSprayModeWidth, 1024 - 20);
  EXPECT_EQ(c.texHeightMinusSprayModeHeight, 576 - 20);
}

TEST_F(StampBuilderTest, StickerStampIsRowByRowFromTheBottom) {
  ColoringBookManager& c = Open();
  // Tag and alpha differ between the two stickers, so a stamp built from the wrong one cannot
  // match.
  c.stickers = {Numbered(4, 4, 1), Numbered(5, 5, 2, 200)};
  c.selectedSticker = 1;
  c.brushSize = 1;  // 5 x 5: the sticker's own size, so no scaling
  c.BuildStickerStamp();
  ASSERT_EQ(c.stickerWidth, 5);
  EXPECT_EQ(c.stickerWidthHalf, 2);
  // Pixel (x, y) sits at index x + 5y, so (3, 2) is pixel 13.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(StampPixel(c.stickerBytes, size_t(x) + size_t(y) * 5),
                (Rgba{uint8_t(x), uint8_t(y), 2, 200}));
}

TEST_F(StampBuilderTest, ANonSquareStickerIsStretchedToASquare) {
  ColoringBookManager& c = Open();
  // 8 x 2: left half red, right half blue.
  auto wide = std::make_shared<Texture>(8, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) wide->SetPixel32(x, y, x < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
  c.stickers = {wide};
  c.brushSize = 4;
  c.BuildStickerStamp();
  ASSERT_EQ(c.stickerWidth, 20);
  ASSERT_EQ(c.stickerHeight, 20);
  // Only the first and last columns are checked, because smooth scaling may blend red and blue
  // near the middle.
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(StampPixel(c.stickerBytes, size_t(y) * 20), (Rgba{255, 0, 0, 255})) << "row " << y;
    EXPECT_EQ(StampPixel(c.stickerBytes, 19 + size_t(y) * 20), (Rgba{0, 0, 255, 255})) << "row " << y;
  }
}

TEST_F(StampBuilderTest, PatternTileIsColumnByColumnAtThePatternsOwnSize) {
  ColoringBookManager& c = Open();
  c.customPatterns = {Numbered(2, 2), Numbered(3, 2, 5, 99)};
  c.selectedPattern = 1;
  c.brushSize = 40;  // the tile does not follow the brush size
  c.BuildPatternTile();
  EXPECT_EQ(c.customPatternWidth, 3);
  EXPECT_EQ(c.customPatternHeight, 2);
  ASSERT_EQ(c.patternBrushBytes.size(), 3u * 2 * 4);
  // Here the column is the outer step: pixel (x, y) sits at index 2x + y, so (2, 0) is number 4.
  // The sticker stamp runs the other way, row by row.
  const std::pair<int, int> order[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(StampPixel(c.patternBrushBytes, i),
              (Rgba{uint8_t(order[i].first), uint8_t(order[i].second), 5, 99}))
        << "tile pixel " << i;
}

TEST_F(StampBuilderTest, SprayStampIsTheResizedImageMirroredAndTurnedByTheSharedGenerator) {
  ColoringBookManager& c = Open();
  c.sprayModeBrush = Numbered(12, 12, 3, 200);
  c.brushSize = 6;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // The expected stamp, with the two random draws taken in their fixed order (mirror, then angle).
    Random::Seed(seed);
    const bool mirror = Random::Range(0, 2) == 1;
    const int angle = Random::Range(-40, 40);
    TexturePtr img = c.ResizeTexture(*c.sprayModeBrush, 12, 12);
    // Mirror and turn cannot be swapped: turning first would give the same picture as mirroring
    // and then turning by the opposite angle.
    if (mirror) img = c.FlipTexture(*img, false);
    img = c.RotateTexture(*img, static_cast<float>(angle));

    // Seeding again rewinds the generator, so the builder draws the same two numbers as the lines
    // above.
    Random::Seed(seed);
    c.ReadSprayModeTexture();
    EXPECT_EQ(c.sprayModeBrushBytes, Bytes(*img)) << "seed " << seed;
  }
}

TEST_F(StampBuilderTest, ARebuildPerDabLeavesNoImagesBehind) {
  ColoringBookManager& c = Open();
  c.sprayModeBrush = Numbered(64, 64);
  c.stickers = {Numbered(30, 20)};
  c.customPatterns = {Numbered(7, 5)};
  c.brushSize = 16;
  // One build comes before the measurements, so the byte buffer already has its full size of 32 x
  // 32 x 4 and later builds have no reason to grow it.
  c.ReadSprayModeTexture();
  const int64_t live = Texture::liveCount();
  const size_t capacity = c.sprayModeBrushBytes.capacity();
  for (int i = 0; i < 1000; ++i) c.ReadSprayModeTexture();
  c.BuildStickerStamp();
  c.BuildPatternTile();
  EXPECT_EQ(Texture::liveCount(), live);
  EXPECT_EQ(c.sprayModeBrushBytes.capacity(), capacity) << "the stamp's bytes are reused, not regrown";
}

TEST_F(StampBuilderTest, NoBrushSizeOrNoImageBuildsEmptyStamps) {
  ColoringBookManager& c = Open();
  c.sprayModeBrush = Numbered(8, 8);
  c.stickers = {Numbered(8, 8)};
  c.customPatterns = {Numbered(4, 4)};
  auto expectEmpty = [&](const std::string& why) {
    EXPECT_EQ(c.stickerWidth, 0) << why;
    EXPECT_EQ(c.stickerHeight, 0) << why;
    EXPECT_TRUE(c.stickerBytes.empty()) << why;
    EXPECT_EQ(c.texWidthMinusStickerWidth, c.texWidth) << why;
    EXPECT_EQ(c.sprayModeWidth, 0) << why;
    EXPECT_EQ(c.sprayModeWidthHalf, 0) << why;
    EXPECT_TRUE(c.sprayModeBrushBytes.empty()) << why;
  };
  // The last size tests overflow: 2 * 2^30 is already one more than a 32-bit int can hold, and 5
  // times it is far beyond.
  for (int size : {0, -1, -7, 1 << 30}) {
    // A valid stamp is built first, so the check proves that old bytes and sizes are cleared, not
    // merely never set.
    c.brushSize = 2;
    c.BuildStickerStamp();
    c.ReadSprayModeTexture();
    c.brushSize = size;
    c.BuildStickerStamp();
    c.ReadSprayModeTexture();
    expectEmpty("brush size " + std::to_string(size));
  }
  // The size is valid again, so only the missing images can empty the stamps: index 1 is just past
  // a list of one, and the spray image is null.
  c.brushSize = 2;
  c.selectedSticker = 1;
  c.sprayModeBrush = nullptr;
  c.BuildStickerStamp();
  c.ReadSprayModeTexture();
  expectEmpty("no image");

  c.BuildPatternTile();
  ASSERT_EQ(c.customPatternWidth, 4);
  // The indexes lie on either side of the only valid one, 0.
  for (int index : {-1, 1}) {
    c.selectedPattern = index;
    c.BuildPatternTile();
    EXPECT_EQ(c.customPatternWidth, 0);
    EXPECT_EQ(c.customPatternHeight, 0);
    EXPECT_TRUE(c.patternBrushBytes.empty());
  }
}

}  // namespace
