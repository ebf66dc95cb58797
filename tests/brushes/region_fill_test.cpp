#include "brushes/region_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brushes/span_scan.h"
#include "tests/brushes/fill_pictures.h"
#include "tests/brushes/queue_fill_oracle.h"

namespace {

using fillpics::kBlack;
using fillpics::kWhite;
using oracle::Fill;

constexpr Fill kAllFills[] = {Fill::BucketCanvas, Fill::BucketMask, Fill::LockMask, Fill::LockCanvas};

// The buffers of one picture as the canvas holds them.
struct Board {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels, mask, lock;
  Board(const fillpics::Picture& picture, const fillpics::Picture& maskImage)
      : w(picture.w), h(picture.h), pixels(picture.px), mask(maskImage.px), lock(pixels.size(), 0) {}
  uint8_t LockAt(int x, int y) const { return lock[(size_t(x) + size_t(y) * w) * 4]; }
};

// The span fill, called the way the canvas members call it.
int64_t Fast(Board& b, brushes::FillScratch& s, Fill fill, int x, int y, Rgba paint) {
  const brushes::FillView onPixels{b.pixels.data(), b.w, b.h, b.lock.data()};
  const brushes::FillView onMask{b.mask.data(), b.w, b.h, b.lock.data()};
  switch (fill) {
    case Fill::BucketCanvas:
      return brushes::BucketFill(onPixels, b.pixels.data(), x, y, paint, s);
    case Fill::BucketMask:
      return brushes::BucketFill(onMask, b.pixels.data(), x, y, paint, s);
    case Fill::LockMask:
      return brushes::FillRegion(onMask, x, y, nullptr, s);
    case Fill::LockCanvas:
      return brushes::FillRegion(onPixels, x, y, &paint, s);
  }
  return -1;
}

// The reference queue fill, with a start outside the picture moved inside as the canvas
// does it.
void Slow(Board& b, Fill fill, int x, int y, Rgba paint) {
  oracle::QueueFill(fill, b.pixels, b.mask, b.lock, b.w, b.h, std::clamp(x, 0, b.w - 1),
                    std::clamp(y, 0, b.h - 1), paint);
}

// Empty when equal; otherwise where the first difference lies.
std::string Difference(const char* what, const std::vector<uint8_t>& fast, const std::vector<uint8_t>& slow,
                       int w) {
  if (fast.size() != slow.size()) return std::string(what) + ": sizes differ";
  for (size_t i = 0; i < fast.size(); ++i)
    if (fast[i] != slow[i]) {
      const size_t pixel = i / 4;
      return std::string(what) + " differ first at pixel (" + std::to_string(pixel % w) + ", " +
             std::to_string(pixel / w) + ") byte " + std::to_string(i % 4) + ": span fill " +
             std::to_string(fast[i]) + ", queue fill " + std::to_string(slow[i]);
    }
  return "";
}

std::string Compare(const Board& fast, const Board& slow) {
  std::string d = Difference("pixels", fast.pixels, slow.pixels, fast.w);
  return d.empty() ? Difference("locks", fast.lock, slow.lock, fast.w) : d;
}

Rgba RandomColour(std::mt19937& rng) {
  return {uint8_t(fillpics::Uniform(rng, 0, 255)), uint8_t(fillpics::Uniform(rng, 0, 255)),
          uint8_t(fillpics::Uniform(rng, 0, 255)), uint8_t(fillpics::Uniform(rng, 0, 255))};
}

// Mostly inside, sometimes on an edge or a corner, sometimes past the far edges as a touch
// on the board's very edge gives, or before the near ones.
std::pair<int, int> PickStart(std::mt19937& rng, int w, int h) {
  using fillpics::Uniform;
  switch (Uniform(rng, 0, 9)) {
    case 0:
      return {Uniform(rng, 0, 1) ? w - 1 : 0, Uniform(rng, 0, h - 1)};
    case 1:
      return {Uniform(rng, 0, 1) ? w : 0, Uniform(rng, 0, 1) ? h : h - 1};
    case 2:
      return {Uniform(rng, -3, w + 3), Uniform(rng, -3, h + 3)};
    default:
      return {Uniform(rng, 0, w - 1), Uniform(rng, 0, h - 1)};
  }
}

// The paint colour: often one already in the picture, so the bucket's early return and
// pixels near the paint colour come up as well as plain random colours.
Rgba PickPaint(std::mt19937& rng, const Board& b, const std::vector<uint8_t>& reference) {
  using fillpics::Uniform;
  const size_t p = size_t(Uniform(rng, 0, b.w * b.h - 1)) * 4;
  switch (Uniform(rng, 0, 3)) {
    case 0:
      return {reference[p], reference[p + 1], reference[p + 2], reference[p + 3]};
    case 1:
      return Uniform(rng, 0, 1) ? kWhite : kBlack;
    default:
      return RandomColour(rng);
  }
}

// A sequence of fills on one board, so each fill also has to clear what the last one left.
void RunSequence(fillpics::Kind kind, int w, int h, int steps, std::mt19937& rng) {
  using fillpics::Uniform;
  const auto picture = Uniform(rng, 0, 2) ? fillpics::Make(kind, w, h, rng) : fillpics::Picture(w, h, kWhite);
  const auto maskImage = fillpics::Make(kind, w, h, rng);
  Board fast(picture, maskImage), slow(picture, maskImage);
  brushes::FillScratch scratch;
  for (int step = 0; step < steps; ++step) {
    const Fill fill = kAllFills[Uniform(rng, 0, 3)];
    const bool onMask = fill == Fill::BucketMask || fill == Fill::LockMask;
    const Rgba paint = PickPaint(rng, slow, onMask ? slow.mask : slow.pixels);
    const auto [x, y] = PickStart(rng, w, h);
    Fast(fast, scratch, fill, x, y, paint);
    Slow(slow, fill, x, y, paint);
    const std::string d = Compare(fast, slow);
    ASSERT_TRUE(d.empty()) << fillpics::Name(kind) << " " << w << " x " << h << ", fill " << int(fill)
                           << " at (" << x << ", " << y << "), step " << step << ": " << d;
  }
}

TEST(RegionFill, MatchesTheQueueFillOnGeneratedPictures) {
  std::mt19937 rng(20240611);
  for (fillpics::Kind kind : fillpics::kAllKinds) {
    for (int round = 0; round < 60; ++round) {
      // Narrow and flat pictures too: one column, one row, one pixel.
      const int w = round % 10 == 0 ? 1 : fillpics::Uniform(rng, 1, 90);
      const int h = round % 10 == 5 ? 1 : fillpics::Uniform(rng, 1, 70);
      ASSERT_NO_FATAL_FAILURE(RunSequence(kind, w, h, 6, rng));
    }
  }
}

TEST(RegionFill, MatchesTheQueueFillOnFullSizePictures) {
  std::mt19937 rng(7);
  for (fillpics::Kind kind : {fillpics::Kind::Uniform, fillpics::Kind::Outlines, fillpics::Kind::SoftEdges,
                              fillpics::Kind::PaletteNoise}) {
    ASSERT_NO_FATAL_FAILURE(RunSequence(kind, 1024, 576, 3, rng));
  }
}

// Rows are listed from y = 0 up: '.' white, '#' black.
fillpics::Picture FromRows(std::initializer_list<const char*> rows) {
  const int h = int(rows.size()), w = int(std::strlen(*rows.begin()));
  fillpics::Picture p(w, h, kWhite);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < w; ++x) p.Set(x, y, row[x] == '#' ? kBlack : kWhite);
    ++y;
  }
  return p;
}

std::vector<std::string> LockRows(const Board& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.h; ++y) {
    std::string row;
    for (int x = 0; x < b.w; ++x) row += b.LockAt(x, y) ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

constexpr Rgba kRed{255, 0, 0, 255};

TEST(CompareThreshold, MatchesUpTo128Apart) {
  const struct {
    uint8_t a, b;
    bool match;
  } cases[] = {{0, 0, true},    {0, 128, true},   {128, 0, true},    {0, 129, false},
               {129, 0, false}, {255, 127, true}, {255, 126, false}, {128, 255, true}};
  for (const auto& c : cases)
    EXPECT_EQ(brushes::CompareThreshold(c.a, c.b), c.match) << int(c.a) << " " << int(c.b);
}

TEST(RegionFill, AStepOf128InOneChannelPassesAnd129Stops) {
  const Rgba start{60, 70, 80, 90};
  for (int channel = 0; channel < 4; ++channel) {
    for (int step : {128, 129}) {
      fillpics::Picture p(3, 1, start);
      Rgba moved = start;
      (&moved.r)[channel] += uint8_t(step);
      p.Set(1, 0, moved);
      Board b(p, p);
      brushes::FillScratch s;
      Fast(b, s, Fill::BucketCanvas, 0, 0, kRed);
      // 129 leaves the start without an accepted neighbour: nothing at all.
      EXPECT_EQ(LockRows(b)[0], step == 128 ? "111" : "000") << "channel " << channel << " step " << step;
      EXPECT_EQ(b.pixels[0] == 255, step == 128);
    }
  }
}

TEST(RegionFill, TheStartJoinsOnlyWhenANeighbourDoes) {
  Board alone(FromRows({"###", "#.#", "###"}), FromRows({"###", "#.#", "###"}));
  brushes::FillScratch s;
  EXPECT_EQ(Fast(alone, s, Fill::BucketCanvas, 1, 1, kRed), 0);
  EXPECT_EQ(alone.pixels, FromRows({"###", "#.#", "###"}).px) << "nothing painted, not even the start";
  EXPECT_EQ(LockRows(alone), (std::vector<std::string>{"000", "000", "000"}));

  Board pair(FromRows({"###", "#..", "###"}), FromRows({"###", "#..", "###"}));
  EXPECT_EQ(Fast(pair, s, Fill::BucketCanvas, 1, 1, kRed), 2);
  EXPECT_EQ(LockRows(pair), (std::vector<std::string>{"000", "011", "000"}));
}

TEST(RegionFill, NeverContinuesAcrossARowEndOrACorner) {
  // (0, 1) follows (3, 0) in memory, and (1, 1) touches (2, 0) only at a corner.
  const auto p = FromRows({"##..", "..##"});
  Board b(p, p);
  brushes::FillScratch s;
  Fast(b, s, Fill::LockMask, 0, 1, kRed);
  EXPECT_EQ(LockRows(b), (std::vector<std::string>{"0000", "1100"}));
}

TEST(RegionFill, MidGreyStartAcceptsEveryColourWithAlphaFrom127) {
  fillpics::Picture p(5, 1, Rgba{128, 128, 128, 255});
  p.Set(1, 0, Rgba{0, 255, 0, 127});
  p.Set(2, 0, Rgba{255, 0, 255, 200});
  p.Set(3, 0, Rgba{10, 10, 10, 126});
  Board b(p, p);
  brushes::FillScratch s;
  Fast(b, s, Fill::LockMask, 0, 0, kRed);
  EXPECT_EQ(LockRows(b)[0], "11100");
}

TEST(RegionFill, TheBucketOnThePaintColourChangesNothingAndKeepsTheLock) {
  const auto p = FromRows({"..#..", "..#.."});
  for (Fill bucket : {Fill::BucketCanvas, Fill::BucketMask}) {
    Board b(p, p);
    brushes::FillScratch s;
    Fast(b, s, bucket, 0, 0, kRed);
    const Board before = b;
    // At (1, 1) the canvas bucket stands on its own red; the mask bucket on white mask
    // with white paint.
    const Rgba paint = bucket == Fill::BucketCanvas ? kRed : kWhite;
    EXPECT_EQ(Fast(b, s, bucket, 1, 1, paint), 0);
    EXPECT_EQ(b.pixels, before.pixels);
    EXPECT_EQ(LockRows(b), (std::vector<std::string>{"11000", "11000"})) << "the previous lock stays";
  }
}

TEST(RegionFill, TheCanvasLockAlsoTakesThePaintColour) {
  // Red differs from white by 255 in two channels, yet joins the lock drawn with red paint.
  fillpics::Picture p(4, 1, kWhite);
  p.Set(1, 0, kRed);
  p.Set(2, 0, kBlack);
  Board b(p, p);
  brushes::FillScratch s;
  Fast(b, s, Fill::LockCanvas, 0, 0, kRed);
  EXPECT_EQ(LockRows(b)[0], "1100");
  Fast(b, s, Fill::LockMask, 0, 0, kRed);
  EXPECT_EQ(LockRows(b)[0], "0000") << "the mask lock knows no second colour";
}

TEST(RegionFill, AStartPastTheEdgesCountsAsTheNearestPixelInside) {
  const auto p = FromRows({"...#", "..#.", ".#.."});  // (3, 2) region: the top-right pixels
  const std::pair<int, int> starts[] = {{4, 3}, {4, 2}, {3, 3}, {100, 100}};
  for (auto [x, y] : starts) {
    Board b(p, p);
    brushes::FillScratch s;
    Fast(b, s, Fill::BucketCanvas, x, y, kRed);
    EXPECT_EQ(LockRows(b), (std::vector<std::string>{"0000", "0001", "0011"})) << x << ", " << y;
  }
  Board b(p, p);
  brushes::FillScratch s;
  Fast(b, s, Fill::LockMask, -5, -1, kRed);
  EXPECT_EQ(LockRows(b), (std::vector<std::string>{"1110", "1100", "1000"}));
}

TEST(RegionFill, ALockWrittenByOthersIsZeroedWholeOnceForgotten) {
  const auto p = FromRows({"..#..", "..#.."});
  Board first(p, p), second(p, p);
  brushes::FillScratch s;
  Fast(first, s, Fill::LockMask, 0, 0, kRed);
  // Another buffer, full of stale bytes: the record is about `first`, so it is zeroed whole.
  std::fill(second.lock.begin(), second.lock.end(), uint8_t{7});
  Fast(second, s, Fill::LockMask, 4, 0, kRed);
  Board expected(p, p);
  oracle::QueueFill(Fill::LockMask, expected.pixels, expected.mask, expected.lock, 5, 2, 4, 0, kRed);
  EXPECT_EQ(second.lock, expected.lock);

  // The same buffer scribbled on behind the record's back: ForgetLock makes the next fill exact.
  std::fill(second.lock.begin(), second.lock.end(), uint8_t{9});
  s.ForgetLock();
  Fast(second, s, Fill::LockMask, 4, 0, kRed);
  EXPECT_EQ(second.lock, expected.lock);
}

TEST(RegionFill, AnEmptyViewDoesNothing) {
  brushes::FillScratch s;
  std::vector<uint8_t> lock(16, 3), pixels(16, 0);
  EXPECT_EQ(brushes::FillRegion(brushes::FillView{nullptr, 2, 2, lock.data()}, 0, 0, nullptr, s), 0);
  EXPECT_EQ(brushes::FillRegion(brushes::FillView{pixels.data(), 0, 2, lock.data()}, 0, 0, nullptr, s), 0);
  EXPECT_EQ(
      brushes::BucketFill(brushes::FillView{pixels.data(), 2, 2, nullptr}, pixels.data(), 0, 0, kRed, s), 0);
  EXPECT_EQ(lock, std::vector<uint8_t>(16, 3));
}

#ifdef BRUSHES_SPAN_SCAN_SSE2
// The SSE2 scans against the plain ones, on rows whose channels sit around the threshold, for
// every start and end so that the four- and eight-pixel blocks and the tails all come up.
template <bool kTwo, bool kWant>
void CompareScans(const std::vector<uint8_t>& row, int n, const brushes::scan::Refs& refs) {
  using namespace brushes::scan;
  for (int from = 0; from <= n; ++from)
    for (int to = from; to <= n; ++to) {
      ASSERT_EQ((RightSse2<kTwo, kWant>(row.data(), from, to, refs)),
                (RightPlain<kTwo, kWant>(row.data(), from, to, refs)))
          << "right " << from << ".." << to;
      if (to < n) {
        ASSERT_EQ((LeftSse2<kTwo, kWant>(row.data(), to, from, refs)),
                  (LeftPlain<kTwo, kWant>(row.data(), to, from, refs)))
            << "left " << to << " down to " << from;
      }
    }
}

TEST(SpanScan, Sse2AndPlainScansAgree) {
  std::mt19937 rng(99);
  const uint8_t values[] = {0, 1, 2, 126, 127, 128, 129, 130, 253, 254, 255};
  for (int round = 0; round < 40; ++round) {
    const int n = fillpics::Uniform(rng, 0, 37);
    std::vector<uint8_t> row(size_t(n) * 4);
    for (auto& b : row) b = values[fillpics::Uniform(rng, 0, 10)];
    auto pick = [&] {
      return Rgba{values[fillpics::Uniform(rng, 0, 10)], values[fillpics::Uniform(rng, 0, 10)],
                  values[fillpics::Uniform(rng, 0, 10)], values[fillpics::Uniform(rng, 0, 10)]};
    };
    const brushes::scan::Refs one{pick(), {}}, two{pick(), pick()};
    ASSERT_NO_FATAL_FAILURE((CompareScans<false, false>(row, n, {one.s, one.s})));
    ASSERT_NO_FATAL_FAILURE((CompareScans<false, true>(row, n, {one.s, one.s})));
    ASSERT_NO_FATAL_FAILURE((CompareScans<true, false>(row, n, two)));
    ASSERT_NO_FATAL_FAILURE((CompareScans<true, true>(row, n, two)));
  }
}
#endif

}  // namespace
