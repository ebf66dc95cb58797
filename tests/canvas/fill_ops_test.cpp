// The bucket and the area lock on a loaded canvas, through the pointer as a player uses them.
#include <limits>

#include "canvas_fixture.h"

using namespace platform;

namespace {

constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// An 800 x 600 line-art mask: a black band at x = 400..401 from bottom to top and one at
// y = 300..301 left of it, so three white regions: bottom left, top left, and the right half.
int MaskWithThreeRegions() {
  auto mask = std::make_shared<Texture>(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool line = x == 400 || x == 401 || (x < 400 && (y == 300 || y == 301));
      mask->SetPixel32(x, y, line ? kBlack : kWhite);
    }
  mask->Apply();
  return app::AddMaskImage(mask);
}

class FillTest : public CanvasTest {
 protected:
  uint8_t LockAt(int x, int y) {
    return Canvas().lockMaskPixels[(size_t(x) + size_t(y) * Canvas().texWidth) * 4];
  }
  int CountNot(Rgba c) {
    const auto& px = Canvas().pixels;
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) n += Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]} != c;
    return n;
  }
  int LockCount() {
    const auto& lock = Canvas().lockMaskPixels;
    int n = 0;
    for (size_t i = 0; i < lock.size(); ++i) n += lock[i] != 0;
    return n;
  }
};

TEST_F(FillTest, TheBucketFillsTheTouchedRegionOfTheMaskOnly) {
  ColoringBookManager& c = Open("ColoringList5", MaskWithThreeRegions());
  c.paintColor = kBlue;
  c.paintBucketMode = true;
  Down(100, 100);
  Up(100, 100);
  EXPECT_EQ(Pixel(100, 100), kBlue);
  EXPECT_EQ(Pixel(399, 299), kBlue);
  EXPECT_EQ(Pixel(0, 0), kBlue);
  EXPECT_EQ(Pixel(399, 300), kWhite) << "the outline itself is not part of the region";
  EXPECT_EQ(Pixel(100, 302), kWhite);
  EXPECT_EQ(Pixel(402, 100), kWhite);
  EXPECT_EQ(CountNot(kWhite), 400 * 300);
  EXPECT_EQ(LockCount(), 400 * 300) << "the lock holds the filled region";
  EXPECT_EQ(c.undoPixels->count(), 2u);

  // A second region, filled beside the first.
  Down(600, 500);
  Up(600, 500);
  EXPECT_EQ(Pixel(799, 599), kBlue);
  EXPECT_EQ(CountNot(kWhite), 400 * 300 + 398 * 600);
}

TEST_F(FillTest, TheBucketOnABlankSheetFollowsThePaintedLines) {
  ColoringBookManager& c = Open();
  c.paintColor = kBlack;
  c.brushSize = 3;
  c.DrawLine({500, 0}, {500, 575});
  c.paintColor = kBlue;
  c.paintBucketMode = true;
  Down(100, 100);
  Frames(2);  // held: the start is blue now, so the refills stop at once
  Up(100, 100);
  EXPECT_EQ(Pixel(0, 575), kBlue);
  EXPECT_EQ(Pixel(497, 300), kBlue);
  EXPECT_EQ(Pixel(498, 300), kBlack);
  EXPECT_EQ(Pixel(503, 300), kWhite);
  EXPECT_EQ(LockAt(100, 100), 1);
  EXPECT_EQ(LockAt(503, 300), 0);
  EXPECT_EQ(LockCount(), 498 * 576);
}

TEST_F(FillTest, StrokesStayInTheRegionWhereTheyBegan) {
  for (DrawMode mode : {DrawMode::Pencil, DrawMode::Marker}) {
    ColoringBookManager& c = Open("ColoringList5", MaskWithThreeRegions());
    c.drawMode = mode;
    c.brushSize = 24;
    c.paintColor = kBlack;
    // Across the vertical line, back, and up across the horizontal one.
    Down(300, 100);
    for (int x = 320; x <= 700; x += 20) Move(float(x), 100);
    Move(300, 250);
    Move(300, 500);
    Move(200, 400);
    Up(200, 400);
    int crossed = 0, inside = 0;
    const uint8_t* px = c.pixels.data();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x, px += 4) {
        const bool painted = Rgba{px[0], px[1], px[2], px[3]} != kWhite;
        const bool home = x < 400 && y < 300;
        crossed += painted && !home;
        inside += painted && home;
      }
    EXPECT_EQ(crossed, 0) << DrawModeName(mode);
    EXPECT_GT(inside, 1000) << DrawModeName(mode);
  }
}

// The pointer mapping gives x = texWidth or y = texHeight for a touch on the very edge of the
// board; the fills take the last pixel there instead of reading past the picture.
TEST_F(FillTest, AStartOnTheFarEdgesCountsAsTheLastPixel) {
  ColoringBookManager& c = Open("ColoringList5", MaskWithThreeRegions());
  c.CreateAreaLockMask(800, 600);
  EXPECT_EQ(LockAt(799, 599), 1);
  EXPECT_EQ(LockAt(100, 100), 0);
  EXPECT_EQ(LockCount(), 398 * 600);
  c.LockAreaFillWithThresholdMaskOnly(0, 600);
  EXPECT_EQ(LockAt(0, 599), 1);
  EXPECT_EQ(LockCount(), 400 * 298);
  c.paintColor = kBlue;
  c.FloodFillMaskOnlyWithThreshold(800, 0);
  EXPECT_EQ(Pixel(799, 0), kBlue);
  EXPECT_EQ(CountNot(kWhite), 398 * 600);

  ColoringBookManager& blank = Open();
  blank.paintColor = kBlue;
  blank.FloodFillWithTreshold(1024, 576);
  EXPECT_EQ(CountNot(kBlue), 0);
  blank.paintColor = kWhite;
  blank.LockMaskFillWithThreshold(1024, 576);
  EXPECT_EQ(LockAt(1023, 575), 1);
  EXPECT_EQ(LockCount(), 1024 * 576);
}

TEST_F(FillTest, CreateAreaLockMaskUsesTheCanvasWithoutAMask) {
  ColoringBookManager& c = Open();
  c.paintColor = kBlack;
  c.brushSize = 3;
  c.DrawLine({500, 0}, {500, 575});
  // The canvas lock lets pixels near the paint colour in: with black paint the line joins.
  c.CreateAreaLockMask(100, 100);
  EXPECT_EQ(LockCount(), 1024 * 576);
  c.paintColor = kBlue;
  c.CreateAreaLockMask(100, 100);
  EXPECT_EQ(LockCount(), 498 * 576);
  EXPECT_EQ(CountNot(kWhite), 5 * 576) << "a lock paints nothing";
}

TEST_F(FillTest, ABrushSizeOfZeroOrLessPaintsNothing) {
  for (int size : {0, -1, -40, std::numeric_limits<int>::min()}) {
    for (DrawMode mode : {DrawMode::Pencil, DrawMode::Marker, DrawMode::Magic}) {
      ColoringBookManager& c = Open();
      c.brushSize = size;
      c.drawMode = mode;
      Stroke(100, 100, 600, 400);
      EXPECT_TRUE(AllWhite()) << size << " " << DrawModeName(mode);
    }
  }
}

}  // namespace
