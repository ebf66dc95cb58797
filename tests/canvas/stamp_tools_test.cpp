// The sticker, spray and magic tools on a loaded canvas, through their members and the pointer.
#include <vector>

#include "canvas_fixture.h"
#include "platform/time.h"

using namespace platform;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGreen{0, 200, 0, 255};

TexturePtr Solid(int w, int h, Rgba c) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, c);
  return t;
}

class StampToolsTest : public CanvasTest {
 protected:
  // The canvas with a sticker and a spray image, and the magic colour's timer held off so
  // that it draws nothing from the generator unless a test asks for it.
  ColoringBookManager& OpenWithStamps(const std::string& id = "0", int mask = -1) {
    ColoringBookManager& c = Open(id, mask);
    c.stickers = {Solid(6, 3, kGreen)};
    c.sprayModeBrush = Solid(16, 16, kWhite);
    // The field holds the time of the last change, so a time far ahead keeps the elapsed time
    // negative and the change never falls due.
    c.changeMagicColorTime = 1e9f;
    return c;
  }
  // `pixel` counts pixels, not bytes: the buffer holds four bytes for each in R, G, B, A order,
  // row after row, so (x, y) is y * texWidth + x.
  static Rgba At(const ColoringBookManager& c, size_t pixel) {
    const uint8_t* p = c.pixels.data() + pixel * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // The match is exact in all four channels, so a pixel blended at a stamp's edge would not count.
  // The tests rely on this to check a sticker's full area.
  int CountEqual(Rgba colour) {
    const ColoringBookManager& c = Canvas();
    int n = 0;
    for (size_t i = 0; i < c.pixels.size() / 4; ++i) n += At(c, i) == colour;
    return n;
  }
  // The bottom-left corner of the pixels in `colour` (the canvas holds one stamp of it).
  std::pair<int, int> CornerOf(Rgba colour) {
    const ColoringBookManager& c = Canvas();
    // The scan runs along row 0 first, then upwards, so the first hit is the corner only when the
    // colour fills a rectangle. {-1, -1} means the colour is absent.
    for (size_t i = 0; i < c.pixels.size() / 4; ++i)
      if (At(c, i) == colour) return {int(i % c.texWidth), int(i / c.texWidth)};
    return {-1, -1};
  }
};

// A sticker becomes a square of five pixels per unit of brush size, whatever its image's shape:
// size 10 turns 6 x 3 into 50 x 50. It is centred on the point, so (500, 300) puts the corner at
// (475, 275). From (0, 0) the corner would be (-25, -25) and moves to column 0 but row 1; at the
// far edges it stops at (974, 526).
TEST_F(StampToolsTest, StickersAreMovedInsideThePictureNeverOntoRowZero) {
  ColoringBookManager& c = OpenWithStamps();
  c.brushSize = 10;
  c.BuildStickerStamp();
  struct Case {
    int px, py;
    std::pair<int, int> corner;
  };
  for (const Case& t : {Case{0, 0, {0, 1}}, Case{1023, 575, {1024 - 50, 576 - 50}},
                        Case{500, 300, {475, 275}}, Case{1024, 576, {1024 - 50, 576 - 50}}}) {
    // Stamps left from earlier cases would add to the count and could give CornerOf the wrong
    // corner.
    c.OnClearButtonClicked();
    c.DrawSticker(t.px, t.py);
    EXPECT_EQ(CountEqual(kGreen), 50 * 50) << t.px << "," << t.py;
    EXPECT_EQ(CornerOf(kGreen), t.corner) << t.px << "," << t.py;
  }
}

// Size 2 makes a 10 x 10 stamp, so the press at (100, 100) puts its corner at (95, 95). The two
// history entries are the opening picture and the snapshot taken at release.
TEST_F(StampToolsTest, ADraggedStickerStrokeStampsOnceAtThePress) {
  ColoringBookManager& c = OpenWithStamps();
  c.brushSize = 2;
  c.BuildStickerStamp();
  c.drawMode = DrawMode::Sticker;
  Down(100, 100);
  Move(300, 200);
  Move(500, 300);
  Up(500, 300);
  EXPECT_EQ(CountEqual(kGreen), 10 * 10);
  EXPECT_EQ(CornerOf(kGreen), (std::pair{95, 95}));
  EXPECT_EQ(c.undoPixels->count(), 2u);
}

TEST_F(StampToolsTest, WithTheLockInForceOnlyTheStickerPaintsOutsideIt) {
  const int mask = app::AddMaskImage(Solid(64, 48, kWhite));
  ColoringBookManager& c = OpenWithStamps("ColoringList4", mask);
  ASSERT_TRUE(c.useLockArea);
  std::fill(c.lockMaskPixels.begin(), c.lockMaskPixels.end(), uint8_t{0});  // an empty lock area
  c.brushSize = 3;
  c.paintColor = Rgba{200, 0, 0, 255};
  c.magicColor = Rgba{0, 0, 200, 255};
  c.DrawSprayBrush(20, 20);
  c.DrawMagicCircle(40, 20);
  c.DrawMagicLine({5, 40}, {60, 40});
  EXPECT_TRUE(AllWhite());
  c.BuildStickerStamp();
  c.DrawSticker(30, 30);
  // At size 3 the sticker is 15 x 15 and fits around (30, 30) in the 64 x 48 canvas, so the full
  // count shows that the lock removed none of it.
  EXPECT_EQ(CountEqual(kGreen), 15 * 15);
}

TEST_F(StampToolsTest, EachSprayDabRebuildsItsStampAndASeedRepeatsIt) {
  ColoringBookManager& c = OpenWithStamps();
  c.paintColor = Rgba{10, 20, 30, 255};
  auto dabs = [&](uint32_t seed) {
    c.OnClearButtonClicked();
    // Seeding directly before the two dabs makes each run start from the same point of the random
    // sequence, whatever was drawn earlier.
    Random::Seed(seed);
    c.brushSize = 5;
    c.DrawSprayBrush(200, 200);
    EXPECT_EQ(c.sprayModeWidth, 10);
    c.brushSize = 8;  // no rebuild by hand: the dab builds its stamp for the size of the moment
    c.DrawSprayBrush(400, 200);
    EXPECT_EQ(c.sprayModeWidth, 16);
    EXPECT_EQ(c.sprayModeWidthHalf, 8);
    return Picture();
  };
  const auto first = dabs(21);
  EXPECT_FALSE(AllWhite());
  EXPECT_EQ(dabs(21), first);
  EXPECT_NE(dabs(22), first);
}

TEST_F(StampToolsTest, HoldingTheSprayStillDabsOnceAtThePress) {
  ColoringBookManager& c = OpenWithStamps();
  c.drawMode = DrawMode::Spray;
  c.brushSize = 6;
  c.paintColor = Rgba{0, 0, 255, 255};
  Random::Seed(5);
  Down(300, 300);
  Frames(4);
  Up(300, 300);
  const auto held = Picture();

  // One direct dab from the same seed is the reference: a further dab during the held frames would
  // have added paint and made the pictures differ.
  c.OnClearButtonClicked();
  Random::Seed(5);
  c.DrawSprayBrush(300, 300);
  EXPECT_EQ(Picture(), held);
}

TEST_F(StampToolsTest, AThousandDabStrokeKeepsNoImages) {
  ColoringBookManager& c = OpenWithStamps();
  c.brushSize = 12;
  c.DrawSprayBrush(100, 100);
  // The baseline is taken after a first dab, so the stamp that the canvas keeps between dabs is
  // already counted.
  const int64_t live = Texture::liveCount();
  for (int i = 0; i < 1000; ++i) c.DrawSprayBrush(100 + i % 800, 100 + i % 300);
  EXPECT_EQ(Texture::liveCount(), live);
}

TEST_F(StampToolsTest, MagicColourChangesOnTheFirstFrameMoreThanATenthAfterTheLast) {
  ColoringBookManager& c = Open();  // the first frame ran at 1/60 s
  c.paintColors = {Rgba{1, 1, 1, 255}, Rgba{2, 2, 2, 255}, Rgba{3, 3, 3, 255}};
  std::vector<int> changes;
  // Watching the time of the change instead of the colour also catches a change that picks the
  // same colour again.
  float last = c.changeMagicColorTime;
  for (int frame = 1; frame <= 9; ++frame) {
    Engine::Step(0.04);
    if (c.changeMagicColorTime != last) changes.push_back(frame);
    last = c.changeMagicColorTime;
  }
  // 1/60 + 0.04 k: more than 0.1 after 0 at frame 3, then every third frame (0.12 s, not 0.08).
  EXPECT_EQ(changes, (std::vector<int>{3, 6, 9}));
  EXPECT_FLOAT_EQ(c.changeMagicColorTime, static_cast<float>(Time::time()));
}

TEST_F(StampToolsTest, ThePaletteGivesTheMagicColourAndTheIndicatorFollowsOnlyInMagicMode) {
  ColoringBookManager& c = Open();
  Image indicator;
  indicator.sprite = std::make_shared<Sprite>();
  indicator.color = colors::kWhite;
  c.brushColorImage = &indicator;
  // With a single colour in the palette the pick is certain, so no seed is needed.
  c.paintColors = {Rgba{40, 50, 60, 255}};
  c.drawMode = DrawMode::Pencil;
  Frames(10);
  EXPECT_EQ(c.magicColor, (Rgba{40, 50, 60, 255})) << "the colour changes outside magic mode too";
  EXPECT_NE(indicator.sprite, nullptr);
  EXPECT_EQ(indicator.color, colors::kWhite) << "but the indicator is left alone";

  c.drawMode = DrawMode::Magic;
  Frames(10);
  EXPECT_EQ(indicator.sprite, nullptr);
  EXPECT_EQ(indicator.color, ColorF::From(Rgba{40, 50, 60, 255}));
  // The indicator is a local that dies at the end of this body, before the fixture is torn down,
  // so the canvas must not keep its address.
  c.brushColorImage = nullptr;
}

TEST_F(StampToolsTest, NoBrushSizeMakesEveryToolPaintNothing) {
  ColoringBookManager& c = OpenWithStamps();
  // Pattern mode gets an image and a built tile, so a white picture there comes from the brush
  // size and not from a missing pattern.
  c.customPatterns = {Solid(4, 4, kGreen)};
  c.BuildPatternTile();
  for (int size : {0, -3}) {
    c.brushSize = size;
    c.BuildStickerStamp();
    for (DrawMode mode : {DrawMode::Pencil, DrawMode::Marker, DrawMode::Spray, DrawMode::Sticker,
                          DrawMode::Pattern, DrawMode::Magic}) {
      c.drawMode = mode;
      c.changeMagicColorTime = 0;  // let the magic colour change too
      Down(100, 100);
      Move(160, 130);
      Move(400, 300);
      Up(400, 300);
      // These calls reach the tools directly, whatever the mode. The picture is not cleared
      // between rounds, so paint from one round would fail the later ones too.
      c.DrawLine({10, 10}, {90, 60});
      c.DrawMagicLine({10, 10}, {90, 60});
      c.DrawSprayBrush(50, 50);
      c.DrawSticker(50, 50);
      EXPECT_TRUE(AllWhite()) << DrawModeName(mode) << " at size " << size;
    }
  }
}

}  // namespace
