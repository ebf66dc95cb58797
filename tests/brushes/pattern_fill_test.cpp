// The pattern bucket fill, held to the reference queue fill on generated pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "brushes/pattern_brush.h"
#include "tests/brushes/fill_pictures.h"
#include "tests/brushes/queue_fill_oracle.h"

namespace {

using fillpics::kBlack;
using fillpics::kWhite;

struct Board {
  int w, h;
  std::vector<uint8_t> pixels, mask, lock;
  Board(const fillpics::Picture& picture, const fillpics::Picture& maskImage)
      : w(picture.w), h(picture.h), pixels(picture.px), mask(maskImage.px), lock(pixels.size(), 0) {}
};

// A pattern of random bytes, column by column.
struct Pattern {
  int w, h;
  std::vector<uint8_t> bytes;
  Pattern(int w_, int h_, std::mt19937& rng) : w(w_), h(h_), bytes(size_t(w_) * h_ * 4) {
    for (auto& b : bytes) b = uint8_t(fillpics::Uniform(rng, 0, 255));
  }
  brushes::PatternTile Tile() const { return {bytes.data(), w, h}; }
};

int64_t Fast(Board& b, brushes::FillScratch& s, bool onMask, int x, int y, const Pattern& p) {
  const brushes::FillView view{onMask ? b.mask.data() : b.pixels.data(), b.w, b.h, b.lock.data()};
  return brushes::PatternBucketFill(view, b.pixels.data(), x, y, p.Tile(), s);
}

// The reference pattern fill: the queue fill on the reference colours, each pixel it accepts
// marked and then given its pattern pixel. The fill compares only pixels it has not marked
// and marks every pixel it writes, so it decides on the colours from before the fill: taking
// the queue fill's region first and writing the pattern over it afterwards is the same.
void Slow(Board& b, bool onMask, int x, int y, const Pattern& p) {
  const std::vector<uint8_t> reference = onMask ? b.mask : b.pixels;
  std::vector<uint8_t> unused;
  oracle::QueueFill(oracle::Fill::LockMask, unused, reference, b.lock, b.w, b.h, std::clamp(x, 0, b.w - 1),
                    std::clamp(y, 0, b.h - 1), Rgba{});
  for (int py = 0; py < b.h; ++py)
    for (int px = 0; px < b.w; ++px) {
      const size_t at = (size_t(px) + size_t(py) * b.w) * 4;
      if (b.lock[at] != 1) continue;
      const size_t from = (size_t(px % p.w) * p.h + size_t(py % p.h)) * 4;
      std::copy_n(&p.bytes[from], 4, &b.pixels[at]);
    }
}

TEST(PatternBucketFill, MatchesTheQueueFillOnGeneratedPictures) {
  std::mt19937 rng(2024);
  using fillpics::Uniform;
  for (fillpics::Kind kind : fillpics::kAllKinds) {
    for (int round = 0; round < 30; ++round) {
      const int w = Uniform(rng, 1, 60), h = Uniform(rng, 1, 50);
      const auto picture =
          Uniform(rng, 0, 2) ? fillpics::Make(kind, w, h, rng) : fillpics::Picture(w, h, kWhite);
      Board fast(picture, fillpics::Make(kind, w, h, rng)), slow = fast;
      brushes::FillScratch scratch;
      // Several fills in a row on the same picture and lock, as a held pointer gives them.
      for (int step = 0; step < 6; ++step) {
        const Pattern pattern(Uniform(rng, 1, 5), Uniform(rng, 1, 5), rng);
        const bool onMask = Uniform(rng, 0, 1);
        const int x = Uniform(rng, 0, w), y = Uniform(rng, 0, h);  // w or h: the far edge
        const int64_t taken = Fast(fast, scratch, onMask, x, y, pattern);
        Slow(slow, onMask, x, y, pattern);
        ASSERT_EQ(fast.pixels, slow.pixels)
            << fillpics::Name(kind) << " " << w << "x" << h << " step " << step;
        ASSERT_EQ(fast.lock, slow.lock) << fillpics::Name(kind) << " " << w << "x" << h << " step " << step;
        EXPECT_EQ(taken, std::count(slow.lock.begin(), slow.lock.end(), uint8_t{1}));
      }
    }
  }
}

TEST(PatternBucketFill, RunsWhateverTheStartColour) {
  // The plain bucket stops on a start already in its colour; the pattern bucket does not.
  std::mt19937 rng(5);
  Pattern p(1, 1, rng);
  const Rgba shown{p.bytes[0], p.bytes[1], p.bytes[2], p.bytes[3]};
  Board b(fillpics::Picture(6, 4, shown), fillpics::Picture(6, 4, shown));
  brushes::FillScratch scratch;
  EXPECT_EQ(Fast(b, scratch, false, 2, 2, p), 24);
  EXPECT_EQ(std::count(b.lock.begin(), b.lock.end(), uint8_t{1}), 24);
}

TEST(PatternBucketFill, AStartWithNoMatchingNeighbourPaintsNothingAndEmptiesTheLock) {
  fillpics::Picture pic(3, 3, kBlack);
  pic.Set(1, 1, kWhite);
  Board b(pic, pic);
  b.lock.assign(b.lock.size(), 0);
  b.lock[0] = 1;  // an old lock
  std::mt19937 rng(1);
  const Pattern p(2, 2, rng);
  brushes::FillScratch scratch;
  EXPECT_EQ(Fast(b, scratch, true, 1, 1, p), 0);
  EXPECT_EQ(b.pixels, pic.px);
  EXPECT_EQ(std::count(b.lock.begin(), b.lock.end(), uint8_t{1}), 0);
}

TEST(PatternBucketFill, WithoutATileNothingHappens) {
  const fillpics::Picture pic(4, 4, kWhite);
  Board b(pic, pic);
  b.lock[0] = 1;
  brushes::FillScratch scratch;
  const brushes::FillView view{b.pixels.data(), 4, 4, b.lock.data()};
  EXPECT_EQ(brushes::PatternBucketFill(view, b.pixels.data(), 1, 1, brushes::PatternTile{}, scratch), 0);
  EXPECT_EQ(b.pixels, pic.px);
  EXPECT_EQ(b.lock[0], 1) << "the lock is left as it was";
}

}  // namespace
