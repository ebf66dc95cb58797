// The pattern tool on a loaded canvas, through the pointer: strokes and the pattern bucket.
#include "canvas_fixture.h"

using namespace platform;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A w x h pattern image whose pixel (x, y) is (40 x, 40 y, 200, 255): no two alike.
TexturePtr PatternImage(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, Rgba{uint8_t(40 * x), uint8_t(40 * y), 200, 255});
  return t;
}

// A 200 x 100 mask with a black band at x = 100..101, so two white regions side by side.
int TwoRegionMask() {
  auto mask = std::make_shared<Texture>(200, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) mask->SetPixel32(x, y, x == 100 || x == 101 ? kBlack : kWhite);
  return app::AddMaskImage(mask);
}

class PatternTest : public CanvasTest {
 protected:
  ColoringBookManager& OpenWithPattern(int w, int h, const std::string& id = "0", int mask = -1) {
    ColoringBookManager& c = Open(id, mask);
    c.customPatterns = {PatternImage(w, h)};
    c.BuildPatternTile();
    c.drawMode = DrawMode::Pattern;
    return c;
  }
  static Rgba PatternPixel(int x, int y, int w, int h) {
    return {uint8_t(40 * (x % w)), uint8_t(40 * (y % h)), 200, 255};
  }
  int CountNot(Rgba colour) {
    const auto& px = Canvas().pixels;
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) n += Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]} != colour;
    return n;
  }
  int LockCount() {
    const auto& lock = Canvas().lockMaskPixels;
    int n = 0;
    for (size_t i = 0; i < lock.size(); i += 4) n += lock[i] == 1;
    return n;
  }
};

TEST_F(PatternTest, AStrokePaintsThePatternAnchoredToThePicture) {
  ColoringBookManager& c = OpenWithPattern(3, 4);
  c.brushSize = 6;
  Down(100, 100);
  Move(180, 130);
  Up(180, 130);
  int painted = 0;
  for (int y = 80; y < 150; ++y)
    for (int x = 80; x < 200; ++x) {
      const Rgba p = Pixel(x, y);
      if (p == kWhite) continue;
      ++painted;
      ASSERT_EQ(p, PatternPixel(x, y, 3, 4)) << x << "," << y;
    }
  EXPECT_GT(painted, 80 * 11) << "the line joined the two stamps";
  EXPECT_EQ(CountNot(kWhite), painted);
}

TEST_F(PatternTest, TheBucketFillsTheTouchedRegionOfTheMaskAndAgainWithAnotherPattern) {
  ColoringBookManager& c = OpenWithPattern(4, 2, "ColoringList6", TwoRegionMask());
  c.paintBucketMode = true;
  Down(30, 40);
  Up(30, 40);
  EXPECT_EQ(CountNot(kWhite), 100 * 100);
  EXPECT_EQ(LockCount(), 100 * 100) << "the lock holds the filled region";
  EXPECT_EQ(Pixel(6, 3), PatternPixel(6, 3, 4, 2));
  EXPECT_EQ(Pixel(99, 99), PatternPixel(99, 99, 4, 2));
  EXPECT_EQ(Pixel(100, 50), kWhite);
  EXPECT_EQ(Pixel(150, 50), kWhite);

  // The mask decides, not what is painted: the same region takes a new pattern whole.
  c.customPatterns = {PatternImage(5, 3)};
  c.BuildPatternTile();
  Down(60, 10);
  Up(60, 10);
  EXPECT_EQ(Pixel(6, 3), PatternPixel(6, 3, 5, 3));
  EXPECT_EQ(CountNot(kWhite), 100 * 100);
}

TEST_F(PatternTest, OnABlankSheetTheBucketRunsAgainOnItsOwnPattern) {
  // Columns alternately black and white: after the first fill the white columns are regions
  // of their own (the black ones differ by more than 128).
  ColoringBookManager& c = Open();
  auto stripes = std::make_shared<Texture>(2, 1);
  stripes->SetPixel32(0, 0, kBlack);
  stripes->SetPixel32(1, 0, kWhite);
  c.customPatterns = {stripes};
  c.BuildPatternTile();
  c.drawMode = DrawMode::Pattern;
  c.paintBucketMode = true;
  Down(300, 200);
  Up(300, 200);
  EXPECT_EQ(CountNot(kWhite), 512 * 576) << "every even column black";
  EXPECT_EQ(Pixel(300, 0), kBlack);
  EXPECT_EQ(Pixel(301, 0), kWhite);

  // Now a second pattern at a white column: no early return, and the region is that column.
  c.customPatterns = {PatternImage(1, 1)};  // (0, 0, 200, 255)
  c.BuildPatternTile();
  Down(301, 200);
  Up(301, 200);
  EXPECT_EQ(LockCount(), 576);
  EXPECT_EQ(Pixel(301, 0), (Rgba{0, 0, 200, 255}));
  EXPECT_EQ(Pixel(303, 0), kWhite);
  EXPECT_EQ(Pixel(300, 0), kBlack);
}

TEST_F(PatternTest, WithoutATileThePatternToolPaintsNothing) {
  ColoringBookManager& c = Open();
  c.drawMode = DrawMode::Pattern;
  c.selectedPattern = static_cast<int>(c.customPatterns.size()) + 3;  // not in the list
  c.BuildPatternTile();
  Down(100, 100);
  Move(300, 200);
  Up(300, 200);
  c.paintBucketMode = true;
  Down(100, 100);
  Up(100, 100);
  c.DrawPatternPaintBucketCircle(5, 5);
  EXPECT_TRUE(AllWhite());
}

}  // namespace
