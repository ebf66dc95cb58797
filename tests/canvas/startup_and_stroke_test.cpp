#include <cstring>

#include "canvas_fixture.h"
#include "platform/base64.h"
#include "platform/render.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST_F(CanvasTest, BlankSheetStartsWhiteWithOneEntryAndNoLock) {
  ColoringBookManager& c = Open();
  EXPECT_EQ(c.texWidth, 1024);
  EXPECT_EQ(c.texHeight, 576);
  EXPECT_EQ(c.pixels.size(), 1024u * 576 * 4);
  EXPECT_TRUE(AllWhite());
  EXPECT_FALSE(c.useLockArea);
  EXPECT_TRUE(c.maskPixels.empty());
  EXPECT_TRUE(c.lockMaskPixels.empty());
  EXPECT_EQ(c.undoPixels->count(), 1u);
  EXPECT_EQ(Entry(0), Picture());
  EXPECT_FALSE(c.undoButton->interactable);
  EXPECT_FALSE(c.redoButton->interactable);
  EXPECT_EQ(c.gameObject().GetComponent<Renderer>()->sortingOrder, -99);
  // The texture shows the white picture.
  EXPECT_EQ(std::memcmp(c.tex->rawData(), c.pixels.data(), c.pixels.size()), 0);
  // Until the controls are set up the canvas paints with its initial colour and size.
  EXPECT_EQ(c.paintColor, kRed);
  EXPECT_EQ(c.brushSize, 8);

  c.OnUndoButtonClicked();
  c.OnRedoButtonClicked();
  EXPECT_EQ(c.redoIndex, 0);
  EXPECT_TRUE(AllWhite());
}

TEST_F(CanvasTest, MaskImageSetsSizeLockAndMaterial) {
  auto mask = std::make_shared<Texture>(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      mask->SetPixel32(x, y, Rgba{uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x % 2 ? 255 : 0)});
  mask->Apply();
  const int index = app::AddMaskImage(mask);

  ColoringBookManager& c = Open("ColoringList9", index);
  EXPECT_EQ(c.texWidth, 800);
  EXPECT_EQ(c.texHeight, 600);
  EXPECT_TRUE(c.useLockArea);
  EXPECT_EQ(c.pixels.size(), 800u * 600 * 4);
  EXPECT_EQ(c.lockMaskPixels.size(), 800u * 600 * 4);
  ASSERT_EQ(c.maskPixels.size(), 800u * 600 * 4);
  EXPECT_EQ(std::memcmp(c.maskPixels.data(), mask->rawData(), c.maskPixels.size()), 0);
  ASSERT_NE(c.maskTex, nullptr);
  EXPECT_NE(c.maskTex, mask) << "the canvas works on its own copy";
  auto* renderer = c.gameObject().GetComponent<Renderer>();
  EXPECT_EQ(renderer->material, c.maskTexMaterial);
  EXPECT_EQ(renderer->material->GetTexture("_MainTex"), c.tex);
  EXPECT_EQ(renderer->material->GetTexture("_MaskTex"), c.maskTex);
}

TEST_F(CanvasTest, TapPaintsOneDiscAndTakesOneSnapshotAtRelease) {
  ColoringBookManager& c = Open();
  Down(200, 100);
  EXPECT_EQ(Pixel(200, 100), kRed);
  EXPECT_EQ(Pixel(207, 100), kRed);
  EXPECT_EQ(Pixel(208, 100), kWhite);  // radius 8: offsets up to 7
  EXPECT_EQ(c.undoPixels->count(), 1u) << "no snapshot while the stroke is under way";
  Frames(3);  // held still
  Up(200, 100);
  EXPECT_EQ(c.undoPixels->count(), 2u);
  EXPECT_EQ(Entry(1), Picture());
  EXPECT_TRUE(c.undoButton->interactable);
  EXPECT_FALSE(c.redoButton->interactable);
}

TEST_F(CanvasTest, FastMovementIsJoinedByAStrokeLine) {
  Open();
  Down(100, 300);
  Move(400, 300);
  // Discs at both ends and stamps along the line between them: no gap in the middle.
  for (int x = 100; x <= 400; x += 10) EXPECT_EQ(Pixel(x, 300), kRed) << x;
  Up(400, 300);
}

TEST_F(CanvasTest, LineThresholdIsStrictlyMoreThanTheBrushSize) {
  // Stage F runs in frames without pointer activity too: set the two positions directly.
  // The marker shows the line's extra stamp as an extra blend.
  for (auto [endX, expectLine] : {std::pair{108.0f, false}, std::pair{108.5f, true}}) {
    ColoringBookManager& c = Open();
    c.drawMode = DrawMode::Marker;
    c.pixelUVOld = {100, 100};
    c.pixelUV = {endX, 100};
    Frames(1);
    // Brush 8: the line stamps at visited index 4, (104, 100).
    EXPECT_EQ(Pixel(104, 100) != kWhite, expectLine) << endX;
    EXPECT_EQ(c.pixelUVOld.x, expectLine ? endX : 100.0f);
  }
}

TEST_F(CanvasTest, AFrameWithoutPaintingUploadsNothingAndAPaintedFrameUploadsOnce) {
  ColoringBookManager& c = Open();
  const auto before = c.tex->uploadCount();
  Frames(5);
  EXPECT_EQ(c.tex->uploadCount(), before);
  Down(50, 50);  // press frame: stage C, E and F all mark the texture
  EXPECT_EQ(c.tex->uploadCount(), before + 1);
  Move(300, 50);
  EXPECT_EQ(c.tex->uploadCount(), before + 2);
  Up(300, 50);
}

TEST_F(CanvasTest, ReleaseOffTheBoardLeavesNoSnapshotAndJoinsTheNextStroke) {
  ColoringBookManager& c = Open();
  Down(100, 100);
  Move(150, 100);
  Input::FeedMove({2, 700});  // below the board
  Frames(1);
  Input::FeedButton(false, {2, 700});
  Frames(1);
  EXPECT_EQ(c.undoPixels->count(), 1u);
  EXPECT_TRUE(c.wentOutside);
  EXPECT_EQ(Pixel(150, 100), kRed) << "the paint stays in the picture";

  Stroke(600, 400, 650, 400);
  EXPECT_EQ(c.undoPixels->count(), 2u);
  EXPECT_EQ(Pixel(600, 400), kRed);
  // The new stroke starts a new segment: nothing drawn between the two strokes.
  EXPECT_EQ(Pixel(400, 250), kWhite);
  // One undo takes back both strokes.
  c.OnUndoButtonClicked();
  EXPECT_TRUE(AllWhite());
}

TEST_F(CanvasTest, PointerOverTheInterfacePaintsNothing) {
  ColoringBookManager& c = Open();
  // A widget lying over the middle of the board.
  GameObject* ui = SceneManager::Get().FindByName("Canvas");
  ASSERT_NE(ui, nullptr);
  GameObject& cover = ui->AddChild("Cover");
  cover.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  cover.AddComponent<Image>().color = {0, 0, 0, 0.2f};

  const Vec2 middle{640, 360};
  Input::FeedButton(true, middle);
  Frames(1);
  Frames(2);
  Input::FeedButton(false, middle);
  Frames(1);
  EXPECT_TRUE(AllWhite());
  EXPECT_EQ(c.undoPixels->count(), 1u);
  EXPECT_TRUE(c.clickOnUI);
}

TEST_F(CanvasTest, StrokeReleasedOverTheInterfaceTakesNoSnapshot) {
  ColoringBookManager& c = Open();
  Down(100, 100);
  // Onto the top bar and release there.
  Input::FeedMove({640, 40});
  Frames(1);
  Input::FeedButton(false, {640, 40});
  Frames(1);
  EXPECT_EQ(c.undoPixels->count(), 1u);
  EXPECT_EQ(Pixel(100, 100), kRed);
}

TEST_F(CanvasTest, StoredPictureOpensAsEntryZero) {
  std::vector<uint8_t> stored(1024 * 576 * 4, 255);
  for (size_t i = 0; i < stored.size(); i += 4) stored[i + 1] = uint8_t(i / 4 % 251);
  Preferences::SetString("ColoringList2", Base64Encode(stored.data(), stored.size()));
  Preferences::Save();

  ColoringBookManager& c = Open("ColoringList2");
  EXPECT_EQ(Picture(), stored);
  EXPECT_EQ(Entry(0), stored);
  EXPECT_EQ(std::memcmp(c.tex->rawData(), stored.data(), stored.size()), 0) << "on screen right after start";
  EXPECT_FALSE(c.undoButton->interactable);
  c.OnUndoButtonClicked();
  EXPECT_EQ(Picture(), stored);
}

}  // namespace
