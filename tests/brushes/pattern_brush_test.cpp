// The pattern brush: lookup anchored to the picture, the disc, the stroke and the one-pixel write.
#include "brushes/pattern_brush.h"

#include <gtest/gtest.h>

#include <vector>

#include "brushes/test_picture.h"

namespace {

using brushes::PatternTile;
using brushestest::Picture;

// Draws small repeating patterns into in-memory pictures with the pattern brush and compares the
// resulting bytes with pixels looked up by hand. Each test builds a pattern, passes its tile and a
// picture's target to a draw call, then reads the picture back. White marks an unpainted pixel:
// pictures start white and no pattern pixel here has white's blue value, so counting white pixels
// shows how many were left alone.
constexpr Rgba kWhite{255, 255, 255, 255};

// A w x h pattern stored column by column whose pixel (i, j) is (i, j, 50, 255 - i - j).
struct Pattern {
  int w, h;
  std::vector<uint8_t> bytes;
  Pattern(int w_, int h_) : w(w_), h(h_), bytes(size_t(w_) * h_ * 4) {
    for (int i = 0; i < w; ++i)
      for (int j = 0; j < h; ++j) Set(i, j, Rgba{uint8_t(i), uint8_t(j), 50, uint8_t(255 - i - j)});
  }
  // No bounds check: i must be below w and j below h. Stepping j moves 4 bytes and stepping i
  // moves h * 4, so swapping the two scrambles any pattern that isn't square.
  void Set(int i, int j, Rgba c) {
    uint8_t* p = &bytes[(size_t(i) * h + j) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  Rgba At(int i, int j) const {
    const uint8_t* p = &bytes[(size_t(i) * h + j) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // The tile is built from a pointer into `bytes`, so keep the pattern alive and its vector
  // unresized while the tile is in use.
  PatternTile Tile() const { return {bytes.data(), w, h}; }
};

TEST(PatternBrush, TheTilingStartsAtThePicturesOrigin) {
  const Pattern four(4, 4);
  Picture pic(12, 12);
  brushes::DrawPatternCircle(pic.Target(), 6, 6, 12, four.Tile());  // covers the whole picture
  // All three reduce modulo 4 to (1, 2). Counting from the disc's centre (6, 6) instead would give
  // (3, 0).
  for (auto [x, y] : {std::pair{1, 2}, std::pair{5, 2}, std::pair{1, 6}})
    EXPECT_EQ(pic.At(x, y), four.At(1, 2));

  // A 4 x 2 pattern: canvas pixel (6, 3) is pattern pixel (2, 1), at byte (2 * 2 + 1) * 4.
  const Pattern wide(4, 2);
  Picture other(12, 12);
  brushes::DrawPatternPaintBucketCircle(other.Target(), 6, 3, wide.Tile());
  const uint8_t* b = &wide.bytes[20];
  EXPECT_EQ(other.At(6, 3), (Rgba{b[0], b[1], b[2], b[3]}));
  EXPECT_EQ(other.At(6, 3), (Rgba{2, 1, 50, 252}));
  EXPECT_EQ(other.CountEqual(kWhite), 143) << "one pixel only";
}

TEST(PatternBrush, CopiesPatternBytesWithTheirAlpha) {
  Pattern p(2, 2);
  p.Set(1, 1, Rgba{9, 9, 9, 0});
  Picture pic(4, 4);
  brushes::DrawPatternCircle(pic.Target(), 2, 2, 3, p.Tile());
  // Both (1, 1) and (3, 3) are odd in x and y, so they take the pixel with alpha 0; blending would
  // have left them white.
  EXPECT_EQ(pic.At(1, 1), (Rgba{9, 9, 9, 0}));
  EXPECT_EQ(pic.At(3, 3), (Rgba{9, 9, 9, 0}));
  EXPECT_EQ(pic.At(0, 0), p.At(0, 0));
}

TEST(PatternBrush, OverlappingStampsAndStrokesWriteTheSameBytes) {
  // Unequal sides make a swapped width and height show up.
  const Pattern p(3, 5);
  Picture both(40, 40), alone(40, 40);
  brushes::DrawPatternCircle(both.Target(), 15, 15, 8, p.Tile());
  brushes::DrawPatternCircle(both.Target(), 20, 18, 8, p.Tile());
  brushes::DrawPatternCircle(alone.Target(), 20, 18, 8, p.Tile());
  // Wherever the second disc painted, both pictures agree; elsewhere the first disc's
  // pixels are its pattern pixels too.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const Rgba b = both.At(x, y);
      if (alone.At(x, y) != kWhite) {
        EXPECT_EQ(b, alone.At(x, y));
      }
      if (b != kWhite) {
        EXPECT_EQ(b, p.At(x % 3, y % 5)) << x << "," << y;
      }
    }

  // A stroke covers what the pencil's stroke covers, each pixel with its pattern pixel.
  Picture stroke(40, 40), pencil(40, 40);
  brushes::DrawLineWithPattern(stroke.Target(), {2, 3}, {35, 30}, 4, p.Tile());
  // The pencil's colour only marks which pixels its stroke covers.
  brushes::DrawLine(pencil.Target(), {2, 3}, {35, 30}, 4, Rgba{1, 2, 3, 4});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool painted = pencil.At(x, y) == Rgba{1, 2, 3, 4};
      EXPECT_EQ(stroke.At(x, y), painted ? p.At(x % 3, y % 5) : kWhite) << x << "," << y;
    }
}

TEST(PatternBrush, FollowsThePaintGate) {
  const Pattern p(2, 2);
  Picture pic(8, 8);
  // Only this pixel is unlocked, and Target(true) makes the draw calls heed the lock.
  pic.LockAt(4, 4) = 1;
  brushes::DrawPatternPaintBucketCircle(pic.Target(true), 3, 3, p.Tile());
  EXPECT_EQ(pic.CountEqual(kWhite), 64) << "lock byte 0: nothing";
  brushes::DrawPatternPaintBucketCircle(pic.Target(true), 4, 4, p.Tile());
  EXPECT_EQ(pic.At(4, 4), p.At(0, 0));
  brushes::DrawPatternCircle(pic.Target(true), 4, 4, 3, p.Tile());
  EXPECT_EQ(pic.CountEqual(kWhite), 63) << "the disc too stays in the lock";
  // These use Target() without the lock, so only the bounds can stop them: -1 and 8 are the first
  // columns outside a width of 8.
  brushes::DrawPatternPaintBucketCircle(pic.Target(), -1, 3, p.Tile());
  brushes::DrawPatternPaintBucketCircle(pic.Target(), 8, 3, p.Tile());
  EXPECT_EQ(pic.CountEqual(kWhite), 63) << "outside the picture: nothing";
}

TEST(PatternBrush, NoTileOrNoSizePaintsNothing) {
  const Pattern p(2, 2);
  Picture pic(8, 8);
  brushes::DrawPatternCircle(pic.Target(), 4, 4, 3, PatternTile{});
  // A real pointer with zero width: x % 0 must never be reached.
  brushes::DrawPatternCircle(pic.Target(), 4, 4, 3, PatternTile{p.bytes.data(), 0, 2});
  brushes::DrawLineWithPattern(pic.Target(), {0, 0}, {7, 7}, 2, PatternTile{});
  brushes::DrawPatternCircle(pic.Target(), 4, 4, 0, p.Tile());
  brushes::DrawPatternCircle(pic.Target(), 4, 4, -2, p.Tile());
  brushes::DrawLineWithPattern(pic.Target(), {0, 0}, {7, 7}, -2, p.Tile());
  // One count covers all six calls, since any painted pixel would bring it below 8 * 8.
  EXPECT_EQ(pic.CountEqual(kWhite), 64);
}

}  // namespace
