// What the history costs: a change costs the tiles it touched, sharing survives removals,
// and the budget drops exactly the oldest entries it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "canvas/picture_history.h"
#include "history_fixtures.h"

namespace {

using canvas::PictureHistory;
using namespace history_test;

// Slack on top of the pixel bytes of the touched tiles: per-tile headers and the like.
constexpr size_t kPerTileSlack = 256;

struct TouchCase {
  const char* name;
  int width, height;
  int x0, y0, x1, y1;  // the changed rectangle
  size_t tiles;        // tiles it touches
  size_t tilePixels;   // pixels of those tiles (edge tiles are smaller)
};

class TouchedTiles : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchedTiles, ChangeCostsTheTilesItTouches) {
  const TouchCase& c = GetParam();
  std::mt19937 rng(7);
  Picture p = NoisePicture(c.width, c.height, rng);
  PictureHistory h(c.width, c.height);
  h.Append(p.data());

  // An unchanged append costs only the entry's pointer grid...
  const size_t m1 = h.memoryBytes();
  h.Append(p.data());
  const size_t grid = h.memoryBytes() - m1;
  EXPECT_LT(grid, 64 + 16 * size_t((c.width + 63) / 64) * size_t((c.height + 63) / 64));

  // ...and a change that grid plus the touched tiles.
  const Picture before = p;
  FillRect(p, c.width, c.x0, c.y0, c.x1, c.y1, 0xFF00FF00u);
  const size_t m2 = h.memoryBytes();
  h.Append(p.data());
  const size_t added = h.memoryBytes() - m2 - grid;
  EXPECT_GE(added, c.tilePixels * 4);
  EXPECT_LE(added, c.tilePixels * 4 + c.tiles * kPerTileSlack);

  // Removing it gives back exactly what it took, and the entries below are untouched.
  h.RemoveLast(1);
  EXPECT_EQ(h.memoryBytes(), m2);
  ASSERT_EQ(h.count(), 2u);
  EXPECT_TRUE(CopyOut(h, 1) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, TouchedTiles,
    ::testing::Values(TouchCase{"OnePixelMidTile", 1024, 576, 100, 100, 101, 101, 1, 64 * 64},
                      TouchCase{"CornerOfFourTiles", 1024, 576, 63, 63, 65, 65, 4, 4 * 64 * 64},
                      TouchCase{"LastTopRightTile", 1024, 576, 1023, 575, 1024, 576, 1, 64 * 64},
                      TouchCase{"EdgeCornerTile", 130, 70, 129, 69, 130, 70, 1, 2 * 6},
                      TouchCase{"BottomRow", 130, 70, 0, 0, 130, 1, 3, (64 + 64 + 2) * 64},
                      TouchCase{"RightColumn", 130, 70, 129, 0, 130, 70, 2, 2 * 64 + 2 * 6},
                      TouchCase{"WholeTinyPicture", 37, 5, 0, 0, 37, 5, 1, 37 * 5}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST(HistoryMemory, FiveHundredSmallStrokesStayUnder40MB) {
  constexpr int kW = 1024, kH = 576, kStrokes = 500, kRadius = 8;
  std::mt19937 rng(2024);
  const Picture start = NoisePicture(kW, kH, rng);
  Picture p = start;
  PictureHistory h(kW, kH);
  h.Append(p.data());
  struct Dab {
    int x, y;
    uint32_t rgba;
  };
  std::vector<Dab> dabs;
  for (int s = 0; s < kStrokes; ++s) {
    dabs.push_back({int(rng() % kW), int(rng() % kH), uint32_t(rng())});
    PaintDisc(p, kW, kH, dabs.back().x, dabs.back().y, kRadius, dabs.back().rgba);
    ASSERT_EQ(h.Append(p.data()), 0u);
  }
  EXPECT_EQ(h.count(), size_t(kStrokes) + 1);
  EXPECT_LT(h.memoryBytes(), size_t{40} << 20);
  // Full copies would need 1.18 GB; the tiles must not have been bought by losing strokes.
  for (size_t i : {size_t{0}, size_t{1}, size_t{137}, size_t{kStrokes / 2}, size_t{kStrokes}}) {
    Picture expected = start;
    for (size_t d = 0; d < i; ++d) PaintDisc(expected, kW, kH, dabs[d].x, dabs[d].y, kRadius, dabs[d].rgba);
    EXPECT_TRUE(CopyOut(h, i) == expected) << "entry " << i;
  }
}

// Three entries A, B (one tile changed), C (= B). Dropping A frees one tile, not a picture:
// the rest of A lives on in B and C.
TEST(HistoryMemory, DroppingAnEntryFreesOnlyWhatNoOtherEntryShares) {
  constexpr int kW = 256, kH = 128;
  std::mt19937 rng(3);
  Picture a = NoisePicture(kW, kH, rng), b = a;
  FillRect(b, kW, 10, 10, 20, 20, 0x11223344u);
  PictureHistory h(kW, kH);
  h.Append(a.data());
  h.Append(b.data());
  h.Append(b.data());
  const size_t full = h.memoryBytes();

  h.SetBudget(full - 1);
  ASSERT_EQ(h.count(), 2u);
  const size_t freed = full - h.memoryBytes();
  EXPECT_GE(freed, size_t{64 * 64 * 4});
  EXPECT_LT(freed, size_t{64 * 64 * 4} + 1024);
  EXPECT_TRUE(CopyOut(h, 0) == b);
  EXPECT_TRUE(CopyOut(h, 1) == b);

  // B and C share everything: removing C frees its pointer grid only.
  const size_t two = h.memoryBytes();
  h.RemoveLast(1);
  EXPECT_GT(h.memoryBytes(), 0u);
  EXPECT_LT(two - h.memoryBytes(), size_t{1024});
  h.RemoveLast(1);
  EXPECT_EQ(h.memoryBytes(), 0u);
}

TEST(HistoryBudget, DropsOnlyWhileOverAndNeverTheNewest) {
  constexpr int kW = 130, kH = 70;
  std::mt19937 rng(11);
  Picture p = NoisePicture(kW, kH, rng);
  PictureHistory h(kW, kH);
  SlowHistory twin;
  for (int i = 0; i < 6; ++i) {
    ChangeRandomRect(p, kW, kH, rng);
    h.Append(p.data());
    twin.Append(p);
  }

  // At the budget exactly nothing goes.
  h.SetBudget(h.memoryBytes());
  EXPECT_EQ(h.count(), 6u);

  // One byte over after an unchanged append: dropping entry 0 frees at least the grid that
  // append added, so exactly one entry goes.
  EXPECT_EQ(h.Append(p.data()), 1u);
  twin.Append(p);
  twin.DropOldest(1);
  ExpectSameEntries(h, twin);

  // Raising the budget brings nothing back and drops nothing.
  h.SetBudget(PictureHistory::kDefaultBudget);
  EXPECT_EQ(h.budget(), PictureHistory::kDefaultBudget);
  ExpectSameEntries(h, twin);

  // No budget at all still keeps the newest entry, whole.
  h.SetBudget(0);
  twin.DropOldest(twin.entries.size() - 1);
  ExpectSameEntries(h, twin);
  ChangeRandomRect(p, kW, kH, rng);
  EXPECT_EQ(h.Append(p.data()), 1u);
  EXPECT_EQ(h.count(), 1u);
  EXPECT_TRUE(CopyOut(h, 0) == p);
}

TEST(HistoryEdges, OutOfRangeCallsLeaveEverythingAsItWas) {
  constexpr int kW = 70, kH = 3;
  std::mt19937 rng(5);
  const Picture p = NoisePicture(kW, kH, rng);
  PictureHistory h(kW, kH);
  h.Append(p.data());
  const size_t m = h.memoryBytes();

  Picture other = NoisePicture(kW, kH, rng);
  h.Replace(1, other.data(), other.size());  // no entry 1
  h.Replace(0, other.data(), 0);             // nothing to copy
  Picture untouched(h.pictureBytes(), 0x5A);
  h.CopyTo(1, untouched.data());
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(h.count(), 1u);
  EXPECT_EQ(h.memoryBytes(), m);
  EXPECT_TRUE(CopyOut(h, 0) == p);

  h.RemoveLast(5);  // more than there are: all go
  EXPECT_EQ(h.count(), 0u);
  EXPECT_EQ(h.memoryBytes(), 0u);

  // After emptying, the next append stores a whole picture again.
  h.Append(other.data());
  EXPECT_EQ(h.memoryBytes(), m);
  EXPECT_TRUE(CopyOut(h, 0) == other);
}

}  // namespace
