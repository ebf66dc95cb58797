// Sticker and spray stamps (placement by moving, the writers) and the magic brush.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <vector>

#include "brushes/magic_brush.h"
#include "brushes/stamp_brush.h"
#include "brushes/test_picture.h"

namespace {

using brushes::Stamp;
using brushes::StampCorner;
using brushestest::Picture;

constexpr Rgba kWhite{255, 255, 255, 255};

// A square stamp of one colour, as the builders would store it for a picture of tw x th.
struct SquareStamp {
  int side;
  std::vector<uint8_t> bytes;
  SquareStamp(int side_, Rgba c) : side(side_), bytes(size_t(side_) * side_ * 4) {
    for (size_t i = 0; i < bytes.size(); i += 4) {
      bytes[i] = c.r;
      bytes[i + 1] = c.g;
      bytes[i + 2] = c.b;
      bytes[i + 3] = c.a;
    }
  }
  void Set(int k, int i, Rgba c) {
    uint8_t* p = &bytes[(size_t(k) + size_t(i) * side) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  Stamp For(int tw, int th) const { return {bytes.data(), side, side, side / 2, tw - side, th - side}; }
};

// Bits handed out in a given order; counts how many were asked for.
struct ScriptedBits {
  std::deque<int> bits;
  int asked = 0;
  int operator()() {
    ++asked;
    if (bits.empty()) return 0;
    const int b = bits.front();
    bits.pop_front();
    return b;
  }
};

TEST(PlaceStamp, MovesTheWholeStampInsideAndNeverOntoRowZero) {
  // A 50 x 50 stamp (brush size 10) on a 100 x 80 picture.
  const SquareStamp s(50, kWhite);
  Picture pic(100, 80);
  struct Case {
    int px, py;
    StampCorner want;
  };
  const Case cases[] = {
      {0, 0, {0, 1}},          // bottom-left corner: Y is raised to 1, not 0
      {99, 79, {50, 30}},      // top-right: moved to picture size minus stamp size
      {50, 40, {25, 15}},      // room all round: centred on the touch
      {30, 26, {5, 1}},        // Y = 1 already
      {30, 25, {5, 1}},        // Y = 0 becomes 1
      {75, 54, {50, 29}},      // X + width = 100, Y + height = 79: right edge exactly reached
      {74, 53, {49, 28}},      // one short of both far edges: unchanged
      {100, 80, {50, 30}},     // one past the picture, as a touch exactly on the edge gives
      {-1000, -1000, {0, 1}},  // far off, either way
      {5000, 5000, {50, 30}}, {INT_MIN, INT_MAX, {0, 30}},
  };
  for (const Case& c : cases) {
    const StampCorner got = brushes::PlaceStamp(pic.Target(), s.For(100, 80), c.px, c.py);
    EXPECT_EQ(got.x, c.want.x) << c.px << "," << c.py;
    EXPECT_EQ(got.y, c.want.y) << c.px << "," << c.py;
  }
}

TEST(DrawSticker, ReplacesBytesWhereTheStampIsNotTransparentAndIgnoresTheLock) {
  Picture pic(16, 16);
  SquareStamp s(4, Rgba{10, 20, 30, 128});
  s.Set(1, 1, Rgba{99, 99, 99, 0});  // transparent: leaves the picture alone
  // The lock is in force and holds nothing: a sticker paints all the same.
  brushes::DrawSticker(pic.Target(true), s.For(16, 16), 8, 8);  // corner (6, 6)
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool covered = x >= 6 && x < 10 && y >= 6 && y < 10 && !(x == 7 && y == 7);
      EXPECT_EQ(pic.At(x, y), covered ? (Rgba{10, 20, 30, 128}) : kWhite) << x << "," << y;
    }
}

TEST(DrawSticker, StampsTheStampRowByRowFromTheBottom) {
  Picture pic(8, 8);
  SquareStamp s(2, kWhite);
  s.Set(0, 0, Rgba{1, 0, 0, 255});
  s.Set(1, 0, Rgba{2, 0, 0, 255});
  s.Set(0, 1, Rgba{3, 0, 0, 255});
  s.Set(1, 1, Rgba{4, 0, 0, 255});
  brushes::DrawSticker(pic.Target(), s.For(8, 8), 4, 4);  // corner (3, 3)
  EXPECT_EQ(pic.At(3, 3).r, 1);
  EXPECT_EQ(pic.At(4, 3).r, 2);
  EXPECT_EQ(pic.At(3, 4).r, 3);
  EXPECT_EQ(pic.At(4, 4).r, 4);
}

TEST(DrawSticker, AStampAsLargeAsThePictureStaysOnItAndOffRowZero) {
  for (int side : {10, 12, 40}) {
    Picture pic(10, 10);
    const SquareStamp s(side, Rgba{1, 2, 3, 255});
    for (auto [px, py] : {std::pair{0, 0}, std::pair{9, 9}, std::pair{5, 5}}) {
      brushes::DrawSticker(pic.Target(), s.For(10, 10), px, py);
      for (int x = 0; x < 10; ++x) EXPECT_EQ(pic.At(x, 0), kWhite) << "side " << side;
    }
    EXPECT_EQ(pic.CountEqual(Rgba{1, 2, 3, 255}), 90) << "side " << side;
  }
}

TEST(DrawSticker, AnEmptyStampPaintsNothing) {
  Picture pic(8, 8);
  const SquareStamp none(0, kWhite);
  brushes::DrawSticker(pic.Target(), none.For(8, 8), 3, 3);
  brushes::DrawSticker(pic.Target(), Stamp{}, 3, 3);
  EXPECT_EQ(pic.CountEqual(kWhite), 64);
}

TEST(DrawSprayDab, SolidDotsAreOpaqueAndBlendedDotsKeepTranslucentPaintsAlpha) {
  Picture pic(8, 8);
  pic.Set(3, 3, Rgba{255, 255, 255, 77});
  pic.Set(4, 3, Rgba{255, 255, 255, 77});
  SquareStamp s(2, kWhite);
  s.Set(0, 1, Rgba{0, 0, 0, 0});  // outside the spray's shape: no bit, no paint
  ScriptedBits bits{{0, 1, 0}};
  const Rgba paint{0, 0, 0, 100};
  brushes::DrawSprayDab(pic.Target(), s.For(8, 8), 4, 4, paint, bits);  // corner (3, 3)
  EXPECT_EQ(bits.asked, 3) << "one bit per shaped pixel";
  EXPECT_EQ(pic.At(3, 3), (Rgba{0, 0, 0, 255})) << "0: the paint's colour, opaque";
  // 1: the marker blend with t = 100/255 * 0.1; a translucent paint leaves alpha alone.
  const uint8_t blended = static_cast<uint8_t>((0.0f - 255.0f) * ((100 / 255.0f) * 0.1f) + 255.0f);
  EXPECT_EQ(pic.At(4, 3), (Rgba{blended, blended, blended, 77}));
  EXPECT_EQ(pic.At(3, 4), kWhite);
  EXPECT_EQ(pic.At(4, 4), (Rgba{0, 0, 0, 255}));
}

TEST(DrawSprayDab, PixelsOutsideTheLockDrawNoBitAndStay) {
  Picture pic(8, 8);
  pic.LockAt(3, 3) = 1;
  pic.LockAt(4, 4) = 1;
  const SquareStamp s(2, kWhite);
  ScriptedBits bits;
  brushes::DrawSprayDab(pic.Target(true), s.For(8, 8), 4, 4, Rgba{9, 9, 9, 255}, bits);
  EXPECT_EQ(bits.asked, 2);
  EXPECT_EQ(pic.At(3, 3), (Rgba{9, 9, 9, 255}));
  EXPECT_EQ(pic.At(4, 4), (Rgba{9, 9, 9, 255}));
  EXPECT_EQ(pic.CountEqual(kWhite), 62);
}

TEST(DrawMagicCircle, EachGatedPixelIsTheColourOrItsBlendByOneBitInDiscOrder) {
  Picture pic(8, 8);
  pic.LockAt(3, 3) = 1;  // the disc of size 2 around (4, 4) is 3 x 3; the lock lets 3 through
  pic.LockAt(4, 4) = 1;
  pic.LockAt(5, 5) = 1;
  ScriptedBits bits{{0, 1, 0}};
  const Rgba magic{0, 0, 0, 200};
  brushes::DrawMagicCircle(pic.Target(true), 4, 4, 2, magic, bits);
  EXPECT_EQ(bits.asked, 3);
  EXPECT_EQ(pic.At(3, 3), magic) << "0: the colour itself, alpha included";
  const uint8_t blended = static_cast<uint8_t>((0.0f - 255.0f) * ((200 / 255.0f) * 0.1f) + 255.0f);
  EXPECT_EQ(pic.At(4, 4), (Rgba{blended, blended, blended, 255})) << "1: the blend, alpha kept";
  EXPECT_EQ(pic.At(5, 5), magic);
  EXPECT_EQ(pic.CountEqual(kWhite), 61);
}

TEST(DrawMagicCircle, IsClippedLikeThePencilAndTakesOneBitPerPixel) {
  Picture pic(16, 16);
  ScriptedBits bits;
  brushes::DrawMagicCircle(pic.Target(), 0, 0, 5, Rgba{1, 2, 3, 4}, bits);
  Picture pencil(16, 16);
  brushes::DrawCircle(pencil.Target(), 0, 0, 5, Rgba{1, 2, 3, 4});
  EXPECT_EQ(pic.px, pencil.px) << "all-zero bits paint the pencil's disc";
  EXPECT_EQ(bits.asked, pencil.CountEqual(Rgba{1, 2, 3, 4}));

  ScriptedBits none;
  brushes::DrawMagicCircle(pic.Target(), 5, 5, 0, Rgba{}, none);
  brushes::DrawMagicCircle(pic.Target(), 5, 5, -4, Rgba{}, none);
  EXPECT_EQ(none.asked, 0);
}

TEST(DrawMagicLine, StampsAtTheStrokeWalksPoints) {
  Picture pic(40, 10), pencil(40, 10);
  ScriptedBits bits;
  brushes::DrawMagicLine(pic.Target(), {0, 5}, {20, 5}, 3, Rgba{7, 7, 7, 255}, bits);
  brushes::DrawLine(pencil.Target(), {0, 5}, {20, 5}, 3, Rgba{7, 7, 7, 255});
  EXPECT_EQ(pic.px, pencil.px);
}

}  // namespace
