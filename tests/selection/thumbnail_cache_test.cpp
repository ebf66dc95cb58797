// The pieces behind the lists' memory bound: the thumbnail size, the box filter that scales
// pictures down, and the use order that drops the least recently shown thumbnails.
#include "selection/thumbnail_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

TEST(ThumbnailSizeTest, PicturesFitTheLargestCardKeepingTheirShape) {
  struct Case {
    int w, h, tw, th;
  };
  const Case cases[] = {
      {1024, 576, 1024, 576},  // fits: as it is
      {800, 600, 800, 600},    {1080, 608, 1080, 608}, {1, 1, 1, 1}, {4096, 4096, 608, 608},  // too tall
      {4096, 2304, 1080, 608}, {2000, 600, 1080, 324},                                        // too wide
      {4096, 1, 1080, 1},      {1, 4096, 1, 608},  // never below one pixel
      {0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_EQ(selection::ThumbnailSize(c.w, c.h), (std::pair{c.tw, c.th}));
  }
}

// RGBA pixels of one grey level each, opaque.
std::vector<uint8_t> Grey(const std::vector<int>& levels) {
  std::vector<uint8_t> out;
  for (int v : levels) out.insert(out.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
  return out;
}

TEST(ShrinkRgbaTest, EachPixelAveragesTheBoxItCovers) {
  // 4 x 2 to 2 x 1: boxes of 2 x 2; 5 x 1 to 2 x 1: boxes of 2 and 3 columns.
  const std::vector<uint8_t> a = Grey({0, 10, 100, 200, 20, 30, 100, 0});
  std::vector<uint8_t> out(2 * 4);
  selection::ShrinkRgba(a.data(), 4, 2, out.data(), 2, 1);
  EXPECT_EQ(out, Grey({15, 100}));
  const std::vector<uint8_t> b = Grey({0, 1, 30, 60, 90});
  selection::ShrinkRgba(b.data(), 5, 1, out.data(), 2, 1);
  EXPECT_EQ(out, Grey({1, 60}));  // (0 + 1) / 2 rounded up, (30 + 60 + 90) / 3
  // The same size copies.
  std::vector<uint8_t> same(a.size());
  selection::ShrinkRgba(a.data(), 4, 2, same.data(), 4, 2);
  EXPECT_EQ(same, a);
}

TEST(ShrinkRgbaTest, AThinOutlineSurvivesScalingDown) {
  // A one-pixel black line down column 5 of an 8 x 8 white picture, to 2 x 2: the boxes on
  // its side turn grey (a quarter dark), where sampling one pixel a box would miss it.
  std::vector<int> levels(64, 255);
  for (int y = 0; y < 8; ++y) levels[y * 8 + 5] = 0;
  const std::vector<uint8_t> in = Grey(levels);
  std::vector<uint8_t> out(2 * 2 * 4);
  selection::ShrinkRgba(in.data(), 8, 8, out.data(), 2, 2);
  EXPECT_EQ(out, Grey({255, 191, 255, 191}));
}

TEST(UseOrderTest, DropsTheLeastRecentlyUsedUnheldEntriesDownToTheBudget) {
  std::unordered_map<std::string, std::shared_ptr<int>> cache;
  selection::UseOrder use;
  for (const char* key : {"a", "b", "c", "d"}) {
    cache[key] = std::make_shared<int>(1);
    use.Touch(key);
  }
  use.Touch("a");                                // now the most recent
  const std::shared_ptr<int> held = cache["b"];  // shown on a card
  auto bytes = [](const std::shared_ptr<int>& p) { return size_t(*p); };
  use.Trim(cache, 2, bytes);  // unheld a, c, d: c goes
  EXPECT_EQ(cache.count("c"), 0u);
  EXPECT_EQ(cache.size(), 3u);
  use.Trim(cache, 0, bytes);  // every unheld one goes, the held one stays
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.count("b"), 1u);
  // An entry cleared from the cache by others (a test, a new visit) is forgotten.
  cache.clear();
  use.Trim(cache, 0, bytes);
  EXPECT_TRUE(cache.empty());
}

}  // namespace
