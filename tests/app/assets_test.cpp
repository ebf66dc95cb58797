// The built-in art lists: every listed file is in the asset folder and has the size and
// transparency its users rely on.
#include "app/assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/texture.h"

using platform::TexturePtr;

namespace {

// Share of the texture's pixels whose alpha is exactly `alpha`.
double ShareWithAlpha(const platform::Texture& t, uint8_t alpha) {
  int count = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) count += t.GetPixel32(x, y).a == alpha;
  return static_cast<double>(count) / (t.width() * t.height());
}

struct ListCase {
  const char* name;
  const std::vector<std::string>& files;
  const std::vector<TexturePtr>& images;
  int size;
  size_t atLeast;
};

TEST(AssetsTest, EveryListedStickerAndPatternLoadsInOrderWithItsSize) {
  const ListCase cases[] = {
      {"stickers", app::StickerFiles(), app::StickerImages(), 256, 8},
      {"patterns", app::PatternFiles(), app::PatternImages(), 128, 6},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(c.files.size(), c.atLeast);
    ASSERT_EQ(c.images.size(), c.files.size()) << "a listed file is missing from the asset folder";
    for (size_t i = 0; i < c.images.size(); ++i) {
      SCOPED_TRACE(c.files[i]);
      ASSERT_NE(c.images[i], nullptr);
      EXPECT_EQ(c.images[i]->name, c.files[i]);
      EXPECT_EQ(c.images[i]->width(), c.size);
      EXPECT_EQ(c.images[i]->height(), c.size);
    }
  }
}

TEST(AssetsTest, StickersStandOnTransparencyAndPatternsAreOpaqueRepeatingTiles) {
  for (const TexturePtr& s : app::StickerImages()) {
    SCOPED_TRACE(s->name);
    EXPECT_EQ(s->GetPixel32(0, 0).a, 0);
    EXPECT_EQ(s->GetPixel32(s->width() - 1, s->height() - 1).a, 0);
    EXPECT_GT(ShareWithAlpha(*s, 255), 0.2) << "hardly any picture in it";
  }
  for (const TexturePtr& p : app::PatternImages()) {
    SCOPED_TRACE(p->name);
    EXPECT_GE(ShareWithAlpha(*p, 255), 0.9);
    EXPECT_EQ(p->wrapMode, platform::WrapMode::Repeat);
  }
}

// rsvg-convert leaves transparent pixels black (and other tools white); anything that
// samples a sticker between pixels, a scaled stamp or a sticker button, mixes that colour
// into the edge. The generator bleeds the edge colour outwards, so the clear pixels next to
// the art carry about the colour of the art they touch.
TEST(AssetsTest, StickerEdgesBleedTheirColourIntoTheClearPixelsAround) {
  for (const TexturePtr& s : app::StickerImages()) {
    SCOPED_TRACE(s->name);
    int edge = 0, wrong = 0;
    std::string first;
    for (int y = 1; y + 1 < s->height(); ++y)
      for (int x = 1; x + 1 < s->width(); ++x) {
        const Rgba p = s->GetPixel32(x, y);
        if (p.a != 0) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const Rgba q = s->GetPixel32(x + dx, y + dy);
            if (q.a < 128) continue;
            r += q.r;
            g += q.g;
            b += q.b;
            ++n;
          }
        if (n == 0) continue;
        ++edge;
        const bool white = p.r > 240 && p.g > 240 && p.b > 240;
        const bool near =
            std::abs(p.r - r / n) <= 64 && std::abs(p.g - g / n) <= 64 && std::abs(p.b - b / n) <= 64;
        if (white || !near) {
          if (wrong++ == 0)
            first = std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(p.r) + " " +
                    std::to_string(p.g) + " " + std::to_string(p.b) + " beside " + std::to_string(r / n) +
                    " " + std::to_string(g / n) + " " + std::to_string(b / n);
        }
      }
    EXPECT_GT(edge, 100) << "no edge found";
    EXPECT_EQ(wrong, 0) << "of " << edge << " clear pixels at the edge; the first: " << first;
  }
}

TEST(AssetsTest, EveryBuiltInPictureLoads) {
  const auto& pictures = app::BuiltInMaskImages();
  EXPECT_EQ(pictures.size(), 12u);
  for (const TexturePtr& p : pictures) {
    SCOPED_TRACE(p->name);
    EXPECT_GE(p->width(), 512);
    EXPECT_GE(p->height(), 512);
    EXPECT_EQ(p->GetPixel32(p->width() / 2, 2).a, 0) << "the outside strip is transparent";
  }
}

TEST(AssetsTest, SprayIsASpeckledBlobWithClearGaps) {
  const TexturePtr spray = app::SprayImage();
  ASSERT_NE(spray, nullptr);
  EXPECT_EQ(spray, app::SprayImage()) << "loaded once, then shared";
  ASSERT_EQ(spray->width(), 128);
  ASSERT_EQ(spray->height(), 128);
  // Clear around and between the dots, but dots there are, most of them near the middle.
  const double clear = ShareWithAlpha(*spray, 0);
  EXPECT_GT(clear, 0.5);
  EXPECT_LT(clear, 0.95);
  auto covered = [&](int x0, int y0, int x1, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += spray->GetPixel32(x, y).a;
    return sum;
  };
  EXPECT_EQ(covered(0, 0, 128, 3) + covered(0, 125, 128, 128), 0) << "dots touch the edge";
  EXPECT_GT(covered(48, 48, 80, 80), 2 * covered(16, 48, 48, 80)) << "not denser at the centre";
}

}  // namespace
