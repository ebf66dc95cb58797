#include "brushes/round_brush.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

using brushes::PaintTarget;
using brushes::PointF;

struct Picture {
  int w, h;
  std::vector<uint8_t> px, lock;
  Picture(int w_, int h_, uint8_t fill = 255)
      : w(w_), h(h_), px(size_t(w_) * h_ * 4, fill), lock(px.size(), 0) {}
  PaintTarget Target(bool useLock = false) { return {px.data(), w, h, useLock, lock.data()}; }
  Rgba At(int x, int y) const {
    const uint8_t* p = &px[(size_t(x) + size_t(y) * w) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int CountEqual(Rgba c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST(DrawCircle, DiscSizesFollowTheStrictRadiusTest) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 9}, {3, 25}, {4, 45}, {5, 69}, {10, 305}};
  for (auto [radius, pixels] : cases) {
    Picture pic(64, 64);
    brushes::DrawCircle(pic.Target(), 32, 32, radius, kRed);
    EXPECT_EQ(pic.CountEqual(kRed), pixels) << "radius " << radius;
  }
}

TEST(DrawCircle, SizeOneIsTheCentreAndSizeThreeTheFullBlock) {
  Picture one(9, 9);
  brushes::DrawCircle(one.Target(), 4, 5, 1, kRed);
  EXPECT_EQ(one.At(4, 5), kRed);
  EXPECT_EQ(one.CountEqual(kRed), 1);

  Picture three(9, 9);
  brushes::DrawCircle(three.Target(), 4, 4, 3, kRed);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(three.At(x, y) == kRed, x >= 2 && x <= 6 && y >= 2 && y <= 6) << x << "," << y;
}

TEST(DrawCircle, ReplacesAlphaToo) {
  Picture pic(8, 8);
  const Rgba translucent{10, 20, 30, 40};
  brushes::DrawCircle(pic.Target(), 3, 3, 1, translucent);
  EXPECT_EQ(pic.At(3, 3), translucent);
}

TEST(DrawCircle, ClipsAtThePictureEdges) {
  Picture corner(32, 32);
  brushes::DrawCircle(corner.Target(), 0, 0, 5, kRed);
  // The quarter with x, y >= 0 of the 69-pixel disc: offsets 0..4 with dx^2 + dy^2 < 25.
  int quarter = 0;
  for (int dy = 0; dy < 5; ++dy)
    for (int dx = 0; dx < 5; ++dx) quarter += dx * dx + dy * dy < 25;
  EXPECT_EQ(corner.CountEqual(kRed), quarter);

  Picture left(32, 32);
  brushes::DrawCircle(left.Target(), -5, 10, 5, kRed);
  brushes::DrawCircle(left.Target(), 10, 32 + 4, 5, kRed);
  EXPECT_EQ(left.CountEqual(kRed), 0);

  // x = width is one past the last column: the disc's left part still lands.
  Picture right(32, 32);
  brushes::DrawCircle(right.Target(), 32, 16, 3, kRed);
  EXPECT_EQ(right.CountEqual(kRed), 2 * 5);
}

TEST(DrawCircle, TheLockLetsOnlyExactOnesThrough) {
  Picture pic(8, 8);
  auto lockAt = [&](int x, int y) -> uint8_t& { return pic.lock[(size_t(x) + size_t(y) * 8) * 4]; };
  lockAt(3, 3) = 1;
  lockAt(4, 3) = 2;  // anything but 1 is outside
  lockAt(3, 4) = 0;
  pic.lock[(3 + 2 * 8) * 4 + 1] = 1;  // only the first byte of a pixel counts
  brushes::DrawCircle(pic.Target(true), 3, 3, 3, kRed);
  EXPECT_EQ(pic.At(3, 3), kRed);
  EXPECT_EQ(pic.CountEqual(kRed), 1);

  // Without the lock in force the lock bytes are not read.
  brushes::DrawCircle(pic.Target(false), 3, 3, 3, kRed);
  EXPECT_EQ(pic.CountEqual(kRed), 25);
}

Rgba MarkerStamps(Rgba start, Rgba paint, int stamps) {
  Picture pic(4, 4, 0);
  for (int i = 0; i < 16; ++i) brushes::DrawPoint(pic.px.data(), i * 4, start);
  for (int i = 0; i < stamps; ++i) brushes::DrawAdditiveCircle(pic.Target(), 1, 1, 1, paint);
  return pic.At(1, 1);
}

TEST(DrawAdditiveCircle, BlendsATenthOfTheWayAndTruncates) {
  EXPECT_EQ(MarkerStamps(kWhite, kBlack, 1), (Rgba{229, 229, 229, 255}));
  // Darker colours are reached exactly; 37 stamps take white to black, 36 do not.
  EXPECT_EQ(MarkerStamps(kWhite, kBlack, 36).r, 1);
  EXPECT_EQ(MarkerStamps(kWhite, kBlack, 37), kBlack);
  // Brighter colours stop short once the step truncates to zero.
  EXPECT_EQ(MarkerStamps(kBlack, kWhite, 200).r, 246);
  EXPECT_EQ(MarkerStamps(kBlack, kWhite, 400).r, 246);
}

TEST(DrawAdditiveCircle, TranslucentPaintLeavesAlphaAlone) {
  const Rgba halfBlack{0, 0, 0, 128};
  EXPECT_EQ(MarkerStamps(kWhite, halfBlack, 1), (Rgba{242, 242, 242, 255}));
  const Rgba halfAlphaPicture{255, 255, 255, 100};
  EXPECT_EQ(MarkerStamps(halfAlphaPicture, Rgba{0, 0, 0, 254}, 5).a, 100);
  // An opaque marker moves alpha too.
  EXPECT_EQ(MarkerStamps(halfAlphaPicture, kBlack, 1).a, 115);
}

std::vector<std::pair<int, int>> Stamps(PointF a, PointF b, int size) {
  std::vector<std::pair<int, int>> out;
  brushes::StrokeWalk(a, b, size, [&](int x, int y) { out.emplace_back(x, y); });
  return out;
}

using Points = std::vector<std::pair<int, int>>;

TEST(StrokeWalk, StampsEveryHalfPlusOnePoints) {
  EXPECT_EQ(Stamps({0, 0}, {20, 0}, 10), (Points{{5, 0}, {11, 0}, {17, 0}}));
  EXPECT_EQ(Stamps({0, 0}, {3, 7}, 2), (Points{{0, 1}, {1, 3}, {2, 5}, {3, 7}}));
}

TEST(StrokeWalk, VisitsTheBresenhamPointsInclusive) {
  // With half = 0 every visited point is stamped, which shows the walk itself.
  EXPECT_EQ(Stamps({0, 0}, {3, 7}, 0),
            (Points{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}));
  EXPECT_EQ(Stamps({3, 2}, {0, 0}, 1), (Points{{3, 2}, {2, 1}, {1, 1}, {0, 0}}));
  EXPECT_EQ(Stamps({5, 5}, {5, 2}, 0), (Points{{5, 5}, {5, 4}, {5, 3}, {5, 2}}));
}

TEST(StrokeWalk, EndsThatTruncateToOnePixelVisitItOnce) {
  EXPECT_EQ(Stamps({10.9f, 3.2f}, {10.1f, 3.9f}, 1), (Points{{10, 3}}));
  EXPECT_TRUE(Stamps({10.9f, 3.2f}, {10.1f, 3.9f}, 2).empty());
}

TEST(DrawLine, PaintsDiscsAtTheStampedPointsOnly) {
  Picture pic(40, 20);
  brushes::DrawLine(pic.Target(), {0, 10}, {20, 10}, 2, kRed);
  // Size 2: stamps at visited indices 1, 3, 5, ... -> x = 1, 3, ..., 19, each a 3x3 block.
  EXPECT_EQ(pic.At(0, 10), kRed);   // covered by the block around x = 1
  EXPECT_EQ(pic.At(20, 10), kRed);  // covered by the block around x = 19
  EXPECT_NE(pic.At(21, 10), kRed);
  EXPECT_EQ(pic.CountEqual(kRed), 21 * 3);

  Picture marker(40, 20);
  brushes::DrawAdditiveLine(marker.Target(), {0, 10}, {20, 10}, 2, kBlack);
  EXPECT_EQ(marker.At(1, 10).r, 229);  // one stamp covers x = 1's block only once
  EXPECT_EQ(marker.At(2, 10).r, 206);  // x = 2 lies in the blocks of 1 and 3
}

// Brush sizes come from scripts and settings unchecked: 0 or less paints nothing, and no
// size or position overflows the disc walk or makes it run past the picture.
TEST(DrawLine, SizesOfZeroOrLessPaintNothing) {
  for (int size : {0, -1, -2, -7, std::numeric_limits<int>::min()}) {
    Picture pic(16, 16);
    brushes::DrawCircle(pic.Target(), 8, 8, size, kRed);
    brushes::DrawAdditiveCircle(pic.Target(), 8, 8, size, kBlack);
    brushes::DrawLine(pic.Target(), {0, 0}, {15, 15}, size, kRed);
    brushes::DrawAdditiveLine(pic.Target(), {15, 0}, {0, 15}, size, kBlack);
    EXPECT_EQ(pic.CountEqual(kWhite), 16 * 16) << "size " << size;
  }
}

TEST(DrawCircle, HugeSizesAndFarPositionsStayInsideThePicture) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  Picture pic(16, 16);
  brushes::DrawCircle(pic.Target(), 8, 8, kMax, kRed);
  EXPECT_EQ(pic.CountEqual(kRed), 16 * 16);
  Picture far(16, 16);
  brushes::DrawCircle(far.Target(), kMin, kMax, kMax, kRed);
  brushes::DrawCircle(far.Target(), kMax, kMin, 40000, kRed);
  EXPECT_EQ(far.CountEqual(kRed), 0);
}

}  // namespace
