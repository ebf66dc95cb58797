#include "brushes/round_brush.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "brushes/magic_brush.h"
#include "brushes/pattern_brush.h"
#include "brushes/test_picture.h"

namespace {

using brushes::PaintTarget;
using brushes::PointF;
using brushestest::Picture;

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

// The stroke walk exactly as it was first written, one point after another: the reference
// the walk by index (and the brushes' clipped walk) must match. 64-bit, so that it is
// defined for any int ends.
Points ReferenceWalk(PointF a, PointF b, int size) {
  Points out;
  int64_t x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y);
  const int64_t x1 = static_cast<int>(b.x), y1 = static_cast<int>(b.y);
  const int64_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int64_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  int64_t err = dx - dy;
  int counter = 0;
  const int half = size >> 1;
  for (;;) {
    if (++counter > half) {
      out.emplace_back(static_cast<int>(x0), static_cast<int>(y0));
      counter = 0;
    }
    const bool atEnd = x0 == x1 && y0 == y1;
    const int64_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
    if (atEnd) break;
  }
  return out;
}

struct Line {
  PointF a, b;
  int size;
};

// Lines of every slope and direction, many starting or ending (or both) outside a 48 x 32
// picture, of sizes 0 to 13; a fixed seed, so a failure names the same line every run.
std::vector<Line> RandomLines(size_t count) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> coord(-90.0f, 130.0f);
  std::uniform_int_distribution<int> size(0, 13);
  std::vector<Line> lines;
  for (size_t i = 0; i < count; ++i)
    lines.push_back({{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, size(rng)});
  // Level, upright and 45-degree lines, single points, and lines that only graze a corner.
  const Line edges[] = {{{-50, 5}, {100, 5}, 3},   {{5, 80}, {5, -80}, 4},     {{-40, -40}, {90, 90}, 2},
                        {{90, -40}, {-40, 90}, 5}, {{20, 10}, {20, 10}, 1},    {{-3, -3}, {-3, -3}, 4},
                        {{-60, 40}, {10, 33}, 6},  {{-10, -10}, {-3, 60}, 12}, {{47, 31}, {48, 32}, 0},
                        {{-200, 0}, {200, 1}, 1},  {{0, -200}, {1, 200}, 9},   {{-7, 35}, {60, 35}, 8}};
  lines.insert(lines.end(), std::begin(edges), std::end(edges));
  return lines;
}

TEST(StrokeWalk, TheWalkByIndexMatchesTheStepByStepWalk) {
  for (const Line& l : RandomLines(3000)) {
    SCOPED_TRACE(testing::Message() << "(" << l.a.x << ", " << l.a.y << ") to (" << l.b.x << ", " << l.b.y
                                    << ") size " << l.size);
    ASSERT_EQ(Stamps(l.a, l.b, l.size), ReferenceWalk(l.a, l.b, l.size));
  }
  // Longer lines, where the error term's arithmetic spans more.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-40000.0f, 40000.0f);
  std::uniform_int_distribution<int> size(0, 300);
  for (int i = 0; i < 200; ++i) {
    const PointF a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
    const int s = size(rng);
    ASSERT_EQ(Stamps(a, b, s), ReferenceWalk(a, b, s)) << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
  // Negative sizes stamp every point, as the counter always passes a negative half.
  EXPECT_EQ(Stamps({0, 0}, {9, 4}, -3), ReferenceWalk({0, 0}, {9, 4}, -3));
}

// The brushes walk only the part of a line whose stamps reach the picture: every brush must
// leave exactly the bytes that the whole walk, stamp by stamp, leaves.
TEST(StrokeWalk, ClippedLinesPaintExactlyWhatTheWholeWalkPaints) {
  constexpr Rgba kPaint{200, 40, 10, 255};
  const std::vector<uint8_t> tileBytes = [] {
    std::vector<uint8_t> b(5 * 3 * 4);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37);
    return b;
  }();
  const brushes::PatternTile tile{tileBytes.data(), 5, 3};
  // The magic brush draws one bit per pixel it paints: the same pixels in the same order
  // must draw the same bits.
  struct Bits {
    uint32_t state = 12345;
    int operator()() { return static_cast<int>((state = state * 1103515245u + 12345u) >> 16) & 1; }
  };
  for (const Line& l : RandomLines(600)) {
    SCOPED_TRACE(testing::Message() << "(" << l.a.x << ", " << l.a.y << ") to (" << l.b.x << ", " << l.b.y
                                    << ") size " << l.size);
    const Points whole = ReferenceWalk(l.a, l.b, l.size);
    Picture pencil(48, 32), pencilRef(48, 32), marker(48, 32), markerRef(48, 32);
    Picture magic(48, 32), magicRef(48, 32), pattern(48, 32), patternRef(48, 32);
    Bits bits, bitsRef;
    brushes::DrawLine(pencil.Target(), l.a, l.b, l.size, kPaint);
    brushes::DrawAdditiveLine(marker.Target(), l.a, l.b, l.size, kPaint);
    brushes::DrawMagicLine(magic.Target(), l.a, l.b, l.size, kPaint, bits);
    brushes::DrawLineWithPattern(pattern.Target(), l.a, l.b, l.size, tile);
    for (auto [x, y] : whole) {
      brushes::DrawCircle(pencilRef.Target(), x, y, l.size, kPaint);
      brushes::DrawAdditiveCircle(markerRef.Target(), x, y, l.size, kPaint);
      brushes::DrawMagicCircle(magicRef.Target(), x, y, l.size, kPaint, bitsRef);
      brushes::DrawPatternCircle(patternRef.Target(), x, y, l.size, tile);
    }
    ASSERT_EQ(pencil.px, pencilRef.px);
    ASSERT_EQ(marker.px, markerRef.px);
    ASSERT_EQ(magic.px, magicRef.px);
    ASSERT_EQ(bits.state, bitsRef.state);
    ASSERT_EQ(pattern.px, patternRef.px);
  }
}

// Ends from a script can be any float: far, past the int range, infinite or NaN.
TEST(StrokeWalk, FarAndNonFiniteEndsAreSafeAndPaintTheLineClippedByHand) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(brushes::TruncateToInt(10.9f), 10);
  EXPECT_EQ(brushes::TruncateToInt(-10.9f), -10);
  EXPECT_EQ(brushes::TruncateToInt(3e9f), std::numeric_limits<int>::max());
  EXPECT_EQ(brushes::TruncateToInt(-3e9f), std::numeric_limits<int>::min());
  EXPECT_EQ(brushes::TruncateToInt(-2147483648.0f), std::numeric_limits<int>::min());
  EXPECT_EQ(brushes::TruncateToInt(kInf), std::numeric_limits<int>::max());
  EXPECT_EQ(brushes::TruncateToInt(kNaN), 0);

  // A diagonal 2e9 pixels long paints what the same diagonal stopped just past the picture
  // paints: the stamps of the walk fall on the same indices from the start.
  for (int size : {1, 2, 7, 40}) {
    Picture huge(96, 64), byHand(96, 64);
    const auto start = std::chrono::steady_clock::now();
    brushes::DrawLine(huge.Target(), {0, 0}, {2e9f, 2e9f}, size, kRed);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0) << "size " << size;  // a hang guard: the walk takes microseconds
    brushes::DrawLine(byHand.Target(), {0, 0}, {200, 200}, size, kRed);
    EXPECT_EQ(huge.px, byHand.px) << "size " << size;
    EXPECT_GT(huge.CountEqual(kRed), 0);
  }
  // From one end of the int range to the other across the picture. Size 3 stamps every
  // second point from index 1: from x = INT_MIN (even) on, the odd columns; by hand, a line
  // from an even column left of the picture stamps the same ones.
  Picture across(96, 64), acrossByHand(96, 64);
  brushes::DrawLine(across.Target(), {-kInf, 20}, {kInf, 20}, 3, kRed);
  brushes::DrawLine(acrossByHand.Target(), {-4, 20}, {200, 20}, 3, kRed);
  EXPECT_EQ(across.px, acrossByHand.px);
  EXPECT_GT(across.CountEqual(kRed), 0);
  Picture nan(16, 16);
  brushes::DrawLine(nan.Target(), {kNaN, kNaN}, {kNaN, 5}, 2, kRed);  // both ends at x = 0
  brushes::DrawLine(nan.Target(), {kInf, -kInf}, {-kInf, kInf}, 2, kRed);
  EXPECT_GT(nan.CountEqual(kRed), 0);
}

}  // namespace
