// The tile history against its slow twin: the same random run of appends, removals and
// replacements on both, then every entry copied back and compared byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "canvas/picture_history.h"
#include "history_fixtures.h"

namespace {

using canvas::PictureHistory;
using namespace history_test;

struct TwinCase {
  const char* name;
  int width, height;
  int steps;
  size_t budget;       // PictureHistory::kDefaultBudget: no drops expected
  int fullCheckEvery;  // every entry compared after this many steps (the newest always)
};

class TwinRun : public ::testing::TestWithParam<TwinCase> {};

// One replacement source: a partial, full or longer buffer, sometimes a neighbour's bytes
// (the sharing path), sometimes a fresh change.
void RandomReplace(PictureHistory& h, SlowHistory& twin, const Picture& current, std::mt19937& rng) {
  const TwinCase& c = TwinRun::GetParam();
  const size_t i = rng() % twin.entries.size();
  Picture src;
  switch (rng() % 3) {
    case 0:  // what a neighbour holds, as when a stored picture equal to it is loaded
      src = twin.entries[i == 0 ? std::min<size_t>(1, twin.entries.size() - 1) : i - 1];
      break;
    case 1:
      src = twin.entries[i];
      ChangeRandomRect(src, c.width, c.height, rng);
      break;
    default:
      src = current;
      ChangeRandomRect(src, c.width, c.height, rng);
      break;
  }
  size_t size = src.size();
  switch (rng() % 4) {
    case 0:  // ends anywhere, also mid-pixel
      size = rng() % (src.size() + 1);
      break;
    case 1:  // longer than a picture: only pictureBytes() are used
      src.resize(src.size() + 37, 0xEE);
      size = src.size();
      break;
    default:
      break;
  }
  h.Replace(i, src.data(), size);
  twin.Replace(i, src.data(), size);
}

TEST_P(TwinRun, MatchesFullCopies) {
  const TwinCase& c = GetParam();
  std::mt19937 rng(uint32_t(c.width * 7919 + c.height));
  PictureHistory h(c.width, c.height, c.budget);
  SlowHistory twin;
  Picture current = NoisePicture(c.width, c.height, rng);

  for (int step = 0; step < c.steps; ++step) {
    const uint32_t op = uint32_t(rng() % 100);
    if (op < 55 || twin.entries.empty()) {
      if (op % 8 != 0) ChangeRandomRect(current, c.width, c.height, rng);  // else unchanged
      const size_t before = h.count();
      const size_t dropped = h.Append(current.data());
      twin.Append(current);
      ASSERT_LE(dropped, before) << "the newest entry must stay";
      twin.DropOldest(dropped);
      EXPECT_TRUE(h.memoryBytes() <= h.budget() || h.count() == 1) << "step " << step;
    } else if (op < 70) {
      const size_t k = rng() % (twin.entries.size() + 1);
      h.RemoveLast(k);
      twin.RemoveLast(k);
      if (!twin.entries.empty()) current = twin.entries.back();  // painting goes on from there
    } else {
      RandomReplace(h, twin, current, rng);
    }

    ASSERT_EQ(h.count(), twin.entries.size()) << "step " << step;
    if (twin.entries.empty()) continue;
    ASSERT_TRUE(CopyOut(h, twin.entries.size() - 1) == twin.entries.back()) << "step " << step;
    if (step % c.fullCheckEvery == 0) {
      ExpectSameEntries(h, twin);
      if (HasFailure()) return;
    }
  }
  ExpectSameEntries(h, twin);

  // Every tile counted in was counted out again.
  h.RemoveLast(h.count());
  EXPECT_EQ(h.memoryBytes(), 0u);
}

const size_t kNoDrops = PictureHistory::kDefaultBudget;

INSTANTIATE_TEST_SUITE_P(
    Sizes, TwinRun,
    ::testing::Values(TwinCase{"Tiny37x5", 37, 5, 400, kNoDrops, 1},
                      TwinCase{"OnePixel", 1, 1, 100, kNoDrops, 1},
                      TwinCase{"ExactTile64x64", 64, 64, 200, kNoDrops, 1},
                      TwinCase{"JustOver65x129", 65, 129, 200, kNoDrops, 1},
                      TwinCase{"Odd130x70", 130, 70, 400, kNoDrops, 1},
                      TwinCase{"Wide800x600", 800, 600, 40, kNoDrops, 10},
                      TwinCase{"Full1024x576", 1024, 576, 60, kNoDrops, 10},
                      // Small budgets: the oldest entries go, and what is left still matches.
                      TwinCase{"Budget130x70", 130, 70, 400, 4 * BytesOf(130, 70), 1},
                      TwinCase{"Budget37x5", 37, 5, 400, 2500, 1},
                      TwinCase{"BudgetBelowOnePicture", 130, 70, 100, 1000, 1}),
    [](const ::testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.name); });

}  // namespace
