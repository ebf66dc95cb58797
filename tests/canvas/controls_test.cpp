// The tool and palette handlers on a small scene of plain widgets, and the tool menu's panels.
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "platform/audio/audio.h"
#include "platform/task_scheduler.h"
#include "shell/main_manager.h"
#include "shell/music_controller.h"

using namespace platform;

namespace {

// Tests name colours by index here. Entry 0 is the one a fresh canvas paints with and entry 2,
// white, is the eraser's. All six differ, so a wrong index fails a comparison.
const std::vector<Rgba> kPalette = {{255, 0, 0, 255}, {0, 255, 0, 255},   {255, 255, 255, 255},
                                    {0, 0, 255, 255}, {255, 255, 0, 255}, {9, 99, 199, 255}};
// Parallel to the buttons Size0 to Size4. A fresh canvas starts on index 2 (8) and the pencil
// picks index 3 (13), so reordering these shifts what the tests expect.
const std::vector<int32_t> kSizes = {2, 5, 8, 13, 21};

// The name is what Shown() reports, so each texture in the scene needs its own for a test to tell
// which picture a widget carries.
TexturePtr Solid(int w, int h, Rgba c, const std::string& name) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, c);
  t->name = name;
  return t;
}

Image& Widget(GameObject& parent, const std::string& name) {
  GameObject& o = parent.AddChild(name);
  o.AddComponent<UiRect>();
  return o.AddComponent<Image>();
}

// The button's tint is read through targetGraphic, so it must point at the image on the same
// object; TintOf() dereferences it without a check.
Button& ButtonWidget(GameObject& parent, const std::string& name) {
  Image& image = Widget(parent, name);
  auto& b = image.gameObject().AddComponent<Button>();
  b.targetGraphic = &image;
  return b;
}

// A canvas with every list the controls read, each widget a plain image or button.
void BuildControlsScene(Scene& scene) {
  scene.CreateObject("Main Camera").AddComponent<Camera>();
  GameObject& audio = scene.CreateObject("MusicController");
  audio.AddChild("SoundSource").AddComponent<AudioSource>();
  audio.AddComponent<MusicController>().clickSound = MakeSilentClip("click", 0.05);

  GameObject& ui = scene.CreateObject("Canvas");
  ui.AddComponent<UiCanvas>();
  ui.AddComponent<UiRect>().Stretch();

  GameObject& board = scene.CreateObject("PaintingBoard");
  board.AddComponent<MeshFilter>();
  board.AddComponent<Renderer>();
  board.AddComponent<MeshCollider>();
  for (int i = 0; i < 4; ++i)
    board.AddChild("Corner" + std::to_string(i)).localPosition = {i < 2 ? 0.f : 1.f, 0, 0};
  auto& c = board.AddComponent<ColoringBookManager>();
  c.paintColors = kPalette;
  // Swatch i stands for palette entry i; the first-frame test compares the two lists index by
  // index.
  for (size_t i = 0; i < kPalette.size(); ++i)
    c.buttonColors.push_back(&Widget(ui, "Swatch" + std::to_string(i)));
  c.brushesSize = kSizes;
  for (size_t i = 0; i < kSizes.size(); ++i)
    c.buttonBrushesSize.push_back(&ButtonWidget(ui, "Size" + std::to_string(i)));
  c.paintBucketButton = &ButtonWidget(ui, "Bucket");
  // Sticker 1 is 6 x 3, not square, so the stamp test can show that both sides come out equal
  // whatever the source's proportions.
  c.stickers = {Solid(4, 4, {1, 2, 3, 255}, "sticker0"), Solid(6, 3, {4, 5, 6, 255}, "sticker1")};
  c.buttonStickers = {&Widget(ui, "Sticker0"), &Widget(ui, "Sticker1")};
  // The widths differ, 3 and 2, so a customPatternWidth of 2 proves that pattern 1 was loaded and
  // not pattern 0.
  c.customPatterns = {Solid(3, 2, {7, 8, 9, 255}, "pattern0"), Solid(2, 2, {10, 11, 12, 255}, "pattern1")};
  c.buttonPatterns = {&Widget(ui, "Pattern0"), &Widget(ui, "Pattern1")};
  c.sprayModeBrush = Solid(8, 8, {255, 255, 255, 128}, "spray");
  c.musicButtonController = &ButtonWidget(ui, "Music");
  // The two music pictures have the same pixels; only their names tell on from off.
  c.musicButtonOn = Sprite::Whole(Solid(2, 2, {0, 0, 0, 255}, "music-on"));
  c.musicButtonOff = Sprite::Whole(Solid(2, 2, {0, 0, 0, 255}, "music-off"));
  c.brushColorImage = &Widget(ui, "Indicator");
  // Three themes make 0 to 2 the valid stored indices, which the theme test relies on for both its
  // wrap and its out-of-range values.
  c.themes = {colors::kWhite, colors::kGrey, colors::kBlack};
}

class ControlsTest : public CanvasTest {
 protected:
  // The volume is set through a static call and can outlast a test: the music test ends on 0.99.
  // Setting it to 1 here gives each test the "music-on" start that the first-frame test expects.
  void SetUp() override {
    CanvasTest::SetUp();
    SceneManager::Get().Register("ControlsScene", BuildControlsScene);
    AudioListener::SetVolume(1);
  }
  // LoadScene only requests the change and ApplyPending carries it out; the frame after that lets
  // the controls set themselves up. A second call in one test builds a new canvas, so a reference
  // from the first call must not be used afterwards.
  ColoringBookManager& OpenSmall() {
    SceneManager::Get().LoadScene("ControlsScene");
    SceneManager::Get().ApplyPending();
    Frames(1);
    return Canvas();
  }
  static ColorF TintOf(Button* b) { return b->targetGraphic->color; }
  // Widgets hold ColorF while the palette holds bytes, so expected values are converted before an
  // exact comparison.
  static ColorF Colour(Rgba c) { return ColorF::From(c); }
  // The index of the one black brush-size button, -1 for none, -2 for several.
  static int MarkedSize(const ColoringBookManager& c) {
    // Once two buttons are black the result sticks at -2: with sizes 1 and 3 marked it goes from
    // -1 to 1 to -2, and a third match keeps it there.
    int marked = -1;
    for (size_t i = 0; i < c.buttonBrushesSize.size(); ++i)
      if (TintOf(c.buttonBrushesSize[i]) == colors::kBlack) marked = marked == -1 ? int(i) : -2;
    return marked;
  }
  static bool BucketShown(const ColoringBookManager& c) {
    return c.paintBucketButton->gameObject().activeSelf();
  }
  // A missing sprite and a sprite without a texture both give "none", which is what the indicator
  // shows for a plain colour.
  static std::string Shown(const Image* image) {
    return image->sprite && image->sprite->texture ? image->sprite->texture->name : "none";
  }
};

TEST_F(ControlsTest, FirstFrameSetsUpTheControls) {
  ColoringBookManager& c = OpenSmall();
  for (size_t i = 0; i < kPalette.size(); ++i) EXPECT_EQ(c.buttonColors[i]->color, Colour(kPalette[i])) << i;
  EXPECT_EQ(c.paintColor, kPalette[0]);
  EXPECT_EQ(c.brushColorImage->color, Colour(kPalette[0]));
  EXPECT_EQ(Shown(c.brushColorImage), "none");
  EXPECT_EQ(Shown(c.buttonStickers[1]), "sticker1");
  EXPECT_EQ(Shown(c.buttonPatterns[0]), "pattern0");
  // The size and its mark must agree: index 2 gives size 8, and the same button is the black one
  // below.
  EXPECT_EQ(c.brushSize, kSizes[2]);
  EXPECT_FALSE(c.paintBucketMode);
  EXPECT_EQ(MarkedSize(c), 2);
  EXPECT_TRUE(BucketShown(c)) << "the pencil shows the bucket";
  EXPECT_EQ(TintOf(c.paintBucketButton), colors::kGrey);
  EXPECT_EQ(c.drawMode, DrawMode::Pencil);
  EXPECT_EQ(Shown(dynamic_cast<Image*>(c.musicButtonController->targetGraphic)), "music-on");
  EXPECT_EQ(Preferences::FindInt(prefkeys::kTheme), 0) << "the first frame stores the theme";
}

// Entry 5 is neither the starting colour nor the eraser's, so its return can only come from
// selectedColorNumber. The eraser changes paintColor alone and leaves that number at 5, and the
// marker reads the colour back from it.
TEST_F(ControlsTest, TheEraserPaintsEntryTwoAndTheNextColourToolBringsTheChoiceBack) {
  ColoringBookManager& c = OpenSmall();
  c.OnChangeColorButtonClicked(5);
  c.OnEraserButtonClicked();
  EXPECT_EQ(c.paintColor, kPalette[2]);
  EXPECT_EQ(c.brushColorImage->color, Colour(kPalette[2]));
  EXPECT_EQ(c.selectedColorNumber, 5);
  EXPECT_EQ(c.drawMode, DrawMode::Pencil);
  c.OnMarkerButtonClicked();
  EXPECT_EQ(c.paintColor, kPalette[5]);
  EXPECT_EQ(c.brushColorImage->color, Colour(kPalette[5]));
  EXPECT_EQ(c.drawMode, DrawMode::Marker);
}

TEST_F(ControlsTest, ThePencilComesWithTheFourthSizeAndNoBucket) {
  ColoringBookManager& c = OpenSmall();
  // Size 0 and bucket mode are set first, both unlike what the pencil should leave, so the later
  // checks can't pass on leftover state.
  c.OnChangeBrushSizeButtonClicked(0);
  c.OnPencilButtonClicked2();
  ASSERT_TRUE(c.paintBucketMode);
  c.OnPencilButtonClicked();
  EXPECT_EQ(c.brushSize, kSizes[3]);
  EXPECT_FALSE(c.paintBucketMode);
  EXPECT_EQ(MarkedSize(c), 3);
}

TEST_F(ControlsTest, ToolsWithoutABucketHideItAndSwitchItOff) {
  // The sticker handler also has an overload taking an index; the pointer type in this table
  // selects the one without arguments, which switches the tool.
  const std::pair<const char*, void (ColoringBookManager::*)()> tools[] = {
      {"marker", &ColoringBookManager::OnMarkerButtonClicked},
      {"spray", &ColoringBookManager::OnSprayButtonClicked},
      {"sticker", &ColoringBookManager::OnStickerButtonClicked},
      {"magic", &ColoringBookManager::OnMagicButtonClicked},
  };
  ColoringBookManager& c = OpenSmall();
  for (const auto& [name, handler] : tools) {
    // Bucket mode goes on before each tool, otherwise finding it off afterwards would prove
    // nothing.
    c.OnPencilButtonClicked2();
    (c.*handler)();
    EXPECT_FALSE(c.paintBucketMode) << name;
    EXPECT_FALSE(BucketShown(c)) << name;
    // Going back to the pencil also brings the bucket button back, so the next tool in the table
    // again has a visible button to hide.
    c.OnPencilButtonClicked();
    EXPECT_TRUE(BucketShown(c)) << "the pencil after " << name;
    EXPECT_EQ(TintOf(c.paintBucketButton), colors::kGrey) << name;
  }
  c.OnPatternButtonClicked();
  EXPECT_TRUE(BucketShown(c)) << "the pattern brush has a bucket too";
}

TEST_F(ControlsTest, BucketModeWhitensTheBucketUnmarksTheSizesAndAnySizeEndsIt) {
  ColoringBookManager& c = OpenSmall();
  // Both ways into bucket mode must behave alike. The second pass starts with size 4 marked and
  // the bucket grey, as the first one left them.
  for (bool viaSwitch : {false, true}) {
    if (viaSwitch)
      c.SetPaintBucketMode(true);
    else
      c.OnPencilButtonClicked2();
    EXPECT_EQ(TintOf(c.paintBucketButton), colors::kGrey) << "no refresh yet";
    // Opening the size menu refreshes the tints without leaving bucket mode. Until then the flag
    // and the button disagree: the mode is on while the button is still grey.
    c.OnChangeBrushSizeMenuButtonClicked();
    EXPECT_TRUE(c.paintBucketMode);
    EXPECT_EQ(TintOf(c.paintBucketButton), colors::kWhite);
    EXPECT_EQ(MarkedSize(c), -1);
    c.OnChangeBrushSizeButtonClicked(4);
    EXPECT_FALSE(c.paintBucketMode);
    EXPECT_EQ(TintOf(c.paintBucketButton), colors::kGrey);
    EXPECT_EQ(MarkedSize(c), 4);
  }
}

TEST_F(ControlsTest, TheEraserKeepsBucketModeOn) {
  ColoringBookManager& c = OpenSmall();
  c.OnChangeColorButtonClicked(3);
  c.OnPencilButtonClicked2();
  // Unlike the pencil handler, this one leaves the bucket flag alone although it also selects
  // DrawMode::Pencil. It refreshes the tint as well, so the button is white without a visit to the
  // size menu.
  c.OnEraserButtonClicked();
  EXPECT_TRUE(c.paintBucketMode) << "the eraser is a pencil: a press fills with entry 2";
  EXPECT_EQ(c.paintColor, kPalette[2]);
  EXPECT_EQ(TintOf(c.paintBucketButton), colors::kWhite);
}

TEST_F(ControlsTest, ASizeChangeRebuildsTheStampOfTheStickerAndTheSpray) {
  ColoringBookManager& c = OpenSmall();
  c.OnStickerButtonClicked(1);
  EXPECT_EQ(c.drawMode, DrawMode::Pencil) << "choosing a sticker leaves the tool";
  c.OnStickerButtonClicked();
  // The sticker stamp is five times the brush size on each side: 5 * 8 = 40 here, then 5 * 21 =
  // 105 after the change to index 4.
  EXPECT_EQ(c.stickerWidth, 5 * kSizes[2]);
  c.OnChangeBrushSizeButtonClicked(4);
  EXPECT_EQ(c.stickerWidth, 5 * kSizes[4]);
  EXPECT_EQ(c.stickerHeight, 5 * kSizes[4]) << "stretched square";
  // Four bytes a pixel: 105 * 105 * 4 = 44100. A buffer left from the 40-pixel stamp would hold
  // only 6400.
  EXPECT_EQ(c.stickerBytes.size(), size_t(5 * kSizes[4]) * size_t(5 * kSizes[4]) * 4);
  EXPECT_EQ(c.selectedSticker, 1);
  EXPECT_EQ(MarkedSize(c), 4);

  c.OnSprayButtonClicked();
  EXPECT_EQ(c.sprayModeWidth, 2 * kSizes[4]);
  c.OnChangeBrushSizeButtonClicked(1);
  // The spray stamp is twice the size, so it drops from 42 to 10, while the sticker stamp stays at
  // 105 instead of becoming 25.
  EXPECT_EQ(c.sprayModeWidth, 2 * kSizes[1]);
  EXPECT_EQ(c.stickerWidth, 5 * kSizes[4]) << "outside sticker mode the sticker stamp stays";
}

TEST_F(ControlsTest, TheIndicatorShowsTheStickerOrPatternWhiteAndAColourPlain) {
  ColoringBookManager& c = OpenSmall();
  c.OnStickerButtonClicked(1);
  EXPECT_EQ(Shown(c.brushColorImage), "sticker1");
  // The indicator takes over the sticker's picture without removing it from the sticker's own
  // button.
  EXPECT_EQ(Shown(c.buttonStickers[1]), "sticker1");
  EXPECT_EQ(c.brushColorImage->color, colors::kWhite);
  c.OnPatternButtonClicked(1);
  EXPECT_EQ(Shown(c.brushColorImage), "pattern1");
  EXPECT_EQ(c.selectedPattern, 1);
  EXPECT_EQ(c.customPatternWidth, 2);
  EXPECT_EQ(c.patternBrushBytes.size(), 2u * 2u * 4u);
  c.OnPatternButtonClicked();
  EXPECT_EQ(c.drawMode, DrawMode::Pattern);
  EXPECT_EQ(Shown(c.brushColorImage), "pattern1") << "the tool keeps the chosen pattern";
  c.OnChangeColorButtonClicked(4);
  // Choosing a swatch must drop the pattern's sprite as well as set the tint, or the indicator
  // would go on showing the pattern.
  EXPECT_EQ(Shown(c.brushColorImage), "none");
  EXPECT_EQ(c.brushColorImage->color, Colour(kPalette[4]));
  EXPECT_EQ(c.drawMode, DrawMode::Pattern) << "a swatch changes the colour, not the tool";
  c.OnMagicButtonClicked();
  EXPECT_EQ(c.brushColorImage->color, Colour(kPalette[4])) << "the magic brush waits for its first colour";
}

TEST_F(ControlsTest, TheThemeButtonCyclesAndAStoredIndexOutOfRangeStartsAtZero) {
  ColoringBookManager& c = OpenSmall();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    c.OnChangeThemeButtonClicked(false);
    // The fallback of -99 can't be mistaken for a theme index, so a value that was never stored
    // fails the comparison.
    seen.push_back(Preferences::GetInt(prefkeys::kTheme, -99));
  }
  // From index 0 the clicks give 1 and 2, wrap to 0 after the last of three themes, and go on to
  // 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  // 7 is far out of range, 3 is just past the last index and -1 is below the first. Each load must
  // replace the stored value with 0, not just ignore it.
  for (int stored : {7, 3, -1}) {
    Preferences::SetInt(prefkeys::kTheme, stored);
    OpenSmall();
    EXPECT_EQ(Preferences::GetInt(prefkeys::kTheme, -99), 0) << "stored " << stored;
  }
  Preferences::SetInt(prefkeys::kTheme, 2);
  OpenSmall();
  EXPECT_EQ(Preferences::GetInt(prefkeys::kTheme, -99), 2) << "an index in range stays";
}

TEST_F(ControlsTest, TheMusicToggleFlipsTheVolumeAndItsImage) {
  ColoringBookManager& c = OpenSmall();
  auto* image = dynamic_cast<Image*>(c.musicButtonController->targetGraphic);
  c.OnMusicControllerButtonClicked();
  EXPECT_EQ(AudioListener::volume(), 0);
  EXPECT_EQ(Shown(image), "music-off");
  EXPECT_EQ(Preferences::FindInt(prefkeys::kMusicSetting), 0);
  c.OnMusicControllerButtonClicked();
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_EQ(Shown(image), "music-on");

  AudioListener::SetVolume(0.99f);  // below 1: shown off at the next start
  // Calling LoadSetting directly repeats the start-up reading of the volume without loading the
  // scene again.
  c.LoadSetting();
  EXPECT_EQ(Shown(image), "music-off");
}

TEST_F(ControlsTest, TheScreenshotTaskWaitsOneFrameAndEnds) {
  ColoringBookManager& c = OpenSmall();
  c.OnScreenshotButtonClicked();
  // The task is counted under the canvas as its owner. It must still be alive straight after the
  // click and gone one frame later.
  EXPECT_EQ(TaskScheduler::Get().liveCount(&c), 1u);
  Frames(1);
  EXPECT_EQ(TaskScheduler::Get().liveCount(&c), 0u);
}

// The tool menu of the real painting scene.
class ToolMenuTest : public CanvasTest {
 protected:
  // Looked up on each call, so the helper follows the current scene after another Open().
  MainManager& Menu() { return *SceneManager::Get().FindFirst<MainManager>(); }
  // One digit a panel in the order pattern, sticker, colour: "010" means that only the stickers
  // show.
  std::string Panels() {
    std::string s;
    for (GameObject* p : {Menu().PatternPanel, Menu().StickerPanel, Menu().ColorPanel})
      s += p->activeSelf() ? "1" : "0";
    return s;
  }
};

TEST_F(ToolMenuTest, OpenMenuShowsOnePanelHidesAllOrChangesNothing) {
  Open();
  EXPECT_EQ(Panels(), "001") << "the colours show at start";
  // The cases run in order on one menu, so each expectation builds on the one before. Numbers 1 to
  // 3 show a panel and 4 to 6 hide them all; 0, 7 and -1 leave the last result, as 0 after 1 keeps
  // "100". A panel is opened before each hiding number so that there is something to hide.
  const std::pair<int, const char*> cases[] = {{1, "100"}, {0, "100"},  {2, "010"}, {7, "010"},
                                               {3, "001"}, {-1, "001"}, {5, "000"}, {3, "001"},
                                               {4, "000"}, {2, "010"},  {6, "000"}};
  for (auto [number, expected] : cases) {
    Menu().OpenMenu(number);
    EXPECT_EQ(Panels(), expected) << "OpenMenu(" << number << ")";
  }
}

TEST_F(ToolMenuTest, StartRewritesIsPaintingAsOneOnlyWhenItWasOne) {
  // Only an exact 1 survives the start; 5 and -1 become 0, so the value is not treated as a plain
  // "non-zero is true" flag.
  for (auto [stored, expected] : {std::pair{5, 0}, std::pair{1, 1}, std::pair{0, 0}, std::pair{-1, 0}}) {
    Preferences::SetInt(prefkeys::kIsPainting, stored);
    Open();
    EXPECT_EQ(Preferences::FindInt(prefkeys::kIsPainting), expected) << "stored " << stored;
  }
  Preferences::DeleteKey(prefkeys::kIsPainting.name);
  Open();
  EXPECT_EQ(Preferences::FindInt(prefkeys::kIsPainting), 0) << "absent reads 0";
}

}  // namespace
