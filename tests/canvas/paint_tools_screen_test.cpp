// The painting screen's tool controls as a player uses them: through the pointer and the
// keyboard, at the screen sizes we support.
#include <string>
#include <vector>

#include "app/paint_tools_ui.h"
#include "app/ui_kit.h"
#include "canvas_fixture.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "shell/main_manager.h"

using namespace platform;

namespace {

// The helpers look objects up by name on every call and keep no pointers, so they go on working
// after a test opens the screen again. Input is fed first and takes effect in the frame run after
// it.
class PaintToolsScreenTest : public CanvasTest {
 protected:
  // Hidden objects are found as well, which Panels and the ring checks rely on. Finding an object
  // therefore does not mean that the player can see it; IsLive answers that.
  GameObject& Find(const std::string& name) {
    GameObject* o = SceneManager::Get().FindByName(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  Rect RectOf(const std::string& name) { return Find(name).GetComponent<UiRect>()->ScreenRect(); }
  void Tap(const std::string& name) {
    // A tap on a hidden control would land on whatever lies there instead. The assertion leaves
    // only this helper, and the calling test goes on with the failure recorded.
    ASSERT_TRUE(IsLive(Find(name))) << name << " is not shown";
    const Rect r = RectOf(name);
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    Input::FeedButton(true, centre);
    // Press and release each get a frame of their own, so the interface sees the button go down
    // before it comes up.
    Frames(1);
    Input::FeedButton(false, centre);
    Frames(1);
  }
  void Key(Key key, KeyMods mods = {}) {
    Input::FeedKey(key, mods);
    Frames(1);
  }
  // One digit per panel in the order pattern, sticker, colour. "010" means that the sticker panel
  // is open and the other two are closed, so a single comparison checks all three.
  std::string Panels() {
    std::string s;
    for (const char* p : {"PatternPanel", "StickerPanel", "ColorPanel"})
      s += Find(p).activeSelf() ? "1" : "0";
    return s;
  }
  bool Shown(const std::string& name) { return IsLive(Find(name)); }
  // The board's rectangle on screen, from its mesh.
  Rect Board() {
    const auto& v = Canvas().gameObject().GetComponent<MeshFilter>()->mesh->vertices;
    // Vertex 0 is the bottom left corner and vertex 2 the top right. Screen y grows downwards, so
    // the rectangle starts at the top right's y, and its height is bottom minus top.
    const Vec2 bl = Camera::main()->WorldToScreenPoint(v[0]), tr = Camera::main()->WorldToScreenPoint(v[2]);
    return {bl.x, tr.y, tr.x - bl.x, bl.y - tr.y};
  }
};

// Two rectangles overlap only if they share more than half a pixel on both axes. If one ends at x
// = 100 and the next starts there, 100.5 < 100 is false and they count as apart.
bool Overlap(const Rect& a, const Rect& b) {
  const float e = 0.5f;  // touching edges do not count
  return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

TEST_F(PaintToolsScreenTest, EachToolButtonSetsItsToolAndShowsItsPanel) {
  struct Case {
    const char* button;
    DrawMode mode;
    const char* panels;  // pattern, sticker, colour
    bool bucket;
  };
  // The eraser shares the pencil's draw mode, panel and bucket. What sets it apart is tested
  // elsewhere: its filling with white and the ring around its button.
  const Case cases[] = {
      {"StickerButton", DrawMode::Sticker, "010", false}, {"PatternButton", DrawMode::Pattern, "100", true},
      {"MarkerButton", DrawMode::Marker, "001", false},   {"SprayButton", DrawMode::Spray, "001", false},
      {"MagicButton", DrawMode::Magic, "001", false},     {"EraserButton", DrawMode::Pencil, "001", true},
      {"PencilButton", DrawMode::Pencil, "001", true},
  };
  ColoringBookManager& c = Open();
  // The screen is opened once, so each tap starts from the state the previous tool left and must
  // also hide what that tool had shown.
  for (const Case& t : cases) {
    Tap(t.button);
    EXPECT_EQ(c.drawMode, t.mode) << t.button;
    EXPECT_EQ(Panels(), t.panels) << t.button;
    EXPECT_EQ(Shown("BucketButton"), t.bucket) << t.button;
  }
}

TEST_F(PaintToolsScreenTest, PanelItemsChooseAndEveryPressClicks) {
  ColoringBookManager& c = Open();
  // Takes away sounds noted before the first press, so that the count at the end holds the presses
  // of this test alone.
  Audio::TakePlayed();
  Tap("Swatch6");
  EXPECT_EQ(c.paintColor, c.paintColors[6]);
  Tap("BrushSize0");
  EXPECT_EQ(c.brushSize, c.brushesSize[0]);
  Tap("StickerButton");
  Tap("Sticker3");
  EXPECT_EQ(c.selectedSticker, 3);
  // The sticker stamp must follow the brush size picked earlier, while another tool was active: 5
  // times the smallest entry.
  EXPECT_EQ(c.stickerWidth, 5 * c.brushesSize[0]);
  Tap("PatternButton");
  Tap("Pattern2");
  EXPECT_EQ(c.selectedPattern, 2);
  Tap("BucketButton");
  EXPECT_TRUE(c.paintBucketMode) << "the bucket switches the pattern brush to filling";
  Tap("BucketButton");
  EXPECT_FALSE(c.paintBucketMode);
  const auto played = Audio::TakePlayed();
  // The eight are a swatch, a size, two tool buttons, a sticker, a pattern and the bucket pressed
  // twice.
  EXPECT_EQ(std::count(played.begin(), played.end(), "click"), 8) << "one click per press";
}

TEST_F(PaintToolsScreenTest, TheEraserInBucketModeFillsWithWhite) {
  ColoringBookManager& c = Open();
  Tap("Swatch3");
  Tap("BucketButton");
  Down(500, 300);
  Up(500, 300);
  // The pixel read is far from the one pressed, so a mere dab at the pointer would not pass.
  EXPECT_EQ(Pixel(10, 10), c.paintColors[3]) << "the blank sheet is one region";
  Tap("EraserButton");
  // Changing the tool must leave bucket mode on; otherwise the next press would erase only a spot.
  ASSERT_TRUE(c.paintBucketMode);
  Down(500, 300);
  Up(500, 300);
  EXPECT_TRUE(AllWhite());
}

TEST_F(PaintToolsScreenTest, TheThemeButtonChangesTheBackground) {
  ColoringBookManager& c = Open();
  Camera* camera = Camera::main();
  EXPECT_EQ(camera->backgroundColor, c.themes[0]);
  ASSERT_GE(c.themes.size(), 4u);
  // The loop runs one step past the last theme: there i % size is 0, so the final tap must come
  // round to the first theme.
  for (size_t i = 1; i <= c.themes.size(); ++i) {
    Tap("ThemeButton");
    EXPECT_EQ(camera->backgroundColor, c.themes[i % c.themes.size()]) << i;
  }
  Tap("ThemeButton");
  // Copied by value before the screen is opened again, because c refers to the canvas of the first
  // visit. The camera is fetched anew below for the same reason.
  const ColorF second = c.themes[1];
  Open();
  EXPECT_EQ(Camera::main()->backgroundColor, second) << "the theme is kept for the next visit";
}

TEST_F(PaintToolsScreenTest, KeysUndoRedoStepTheSizeAndGoHome) {
  ColoringBookManager& c = Open("ColoringList4");
  Stroke(100, 100, 300, 100);
  Stroke(100, 200, 300, 200);
  Key(Key::Z, {true, false});
  // redoIndex counts the steps undone. Two strokes allow it to reach 2, and a third undo must
  // leave it there.
  EXPECT_EQ(c.redoIndex, 1);
  Key(Key::Z, {true, false});
  EXPECT_EQ(c.redoIndex, 2);
  Key(Key::Z, {true, false});
  EXPECT_EQ(c.redoIndex, 2) << "nothing older to undo";
  Key(Key::Y, {true, false});
  EXPECT_EQ(c.redoIndex, 1);
  // With both modifier flags set, Z redoes just as Y does, taking the index from 1 back to 0.
  Key(Key::Z, {true, true});
  EXPECT_EQ(c.redoIndex, 0);
  Key(Key::Z);
  EXPECT_EQ(c.redoIndex, 0) << "z alone is no shortcut";

  const auto& sizes = c.brushesSize;
  ASSERT_EQ(c.brushSize, sizes[2]);
  Key(Key::RightBracket);
  EXPECT_EQ(c.brushSize, sizes[3]);
  // More presses than there are entries, so the last ones arrive when the size is already at its
  // limit. The loop below does the same downwards with one press more.
  for (size_t i = 0; i < sizes.size(); ++i) Key(Key::RightBracket);
  EXPECT_EQ(c.brushSize, sizes.back()) << "stops at the largest";
  for (size_t i = 0; i <= sizes.size(); ++i) Key(Key::LeftBracket);
  EXPECT_EQ(c.brushSize, sizes.front());
  c.brushSize = sizes[1] + 1;  // between two entries (the script driver can set any size)
  // A size that is not in the list must step to the next larger entry, without skipping one.
  Key(Key::RightBracket);
  EXPECT_EQ(c.brushSize, sizes[2]);

  Key(Key::Escape);
  EXPECT_EQ(SceneManager::Get().activeName(), "MainScene");
  EXPECT_TRUE(Preferences::HasKey("ColoringList4")) << "escape stores the picture as the home button does";
}

TEST_F(PaintToolsScreenTest, ControlsStayOnScreenOffTheBoardAndLargeEnough) {
  const char* const tools[] = {"PencilButton",  "MarkerButton",  "SprayButton", "EraserButton",
                               "StickerButton", "PatternButton", "MagicButton", "BucketButton"};
  const char* const bar[] = {"HomeButton",  "UndoButton",  "RedoButton",      "ClearButton",
                             "ThemeButton", "MusicToggle", "ScreenshotButton"};
  for (auto [w, h] :
       {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 1280}, std::pair{1024, 768}}) {
    Screen::SetSize(w, h);
    for (int mask : {-1, 3}) {  // a 1024 x 576 sheet and the 800 x 600 cat
      Open("0", mask);
      Frames(1);
      const Rect board = Board();
      // The sizes we design for give at least 48 px a control, 64 for the main ones; a
      // smaller screen scales them down with everything else.
      const bool designSize = w >= 1280 || h >= 1280;
      // The list holds the controls of all panels, with the item names counted from the canvas's
      // own lists, so an added swatch, size, sticker or pattern is checked without a change here.
      std::vector<std::string> names(std::begin(tools), std::end(tools));
      names.insert(names.end(), std::begin(bar), std::end(bar));
      for (const char* panel : {"ColorPanel", "StickerPanel", "PatternPanel"}) names.push_back(panel);
      names.push_back("SizeRow");
      for (size_t i = 0; i < Canvas().paintColors.size(); ++i) names.push_back("Swatch" + std::to_string(i));
      for (size_t i = 0; i < Canvas().brushesSize.size(); ++i)
        names.push_back("BrushSize" + std::to_string(i));
      for (size_t i = 0; i < Canvas().stickers.size(); ++i) names.push_back("Sticker" + std::to_string(i));
      for (size_t i = 0; i < Canvas().customPatterns.size(); ++i)
        names.push_back("Pattern" + std::to_string(i));
      // Opening the menus in turn brings different panels into view. Controls that are not live
      // under the current menu are skipped below.
      for (int menu : {3, 2, 1}) {
        SceneManager::Get().FindFirst<MainManager>()->OpenMenu(menu);
        Frames(30);  // past the slide
        for (const std::string& name : names) {
          GameObject& o = Find(name);
          if (!IsLive(o)) continue;
          const Rect r = RectOf(name);
          const std::string at = name + " at " + std::to_string(w) + "x" + std::to_string(h);
          EXPECT_GE(r.x, 0) << at;
          EXPECT_GE(r.y, 0) << at;
          EXPECT_LE(r.x + r.w, w + 0.5f) << at;
          EXPECT_LE(r.y + r.h, h + 0.5f) << at;
          EXPECT_FALSE(Overlap(r, board)) << at << " covers the board";
          if (o.GetComponent<Button>() && designSize) {
            // Names ending in "Button" and the music toggle count as main controls; swatches,
            // sizes, stickers and patterns need only 48. The limits sit half a pixel lower to
            // allow for rounding.
            const bool main = name.ends_with("Button") || name == "MusicToggle";
            EXPECT_GE(std::min(r.w, r.h), main ? 63.5f : 47.5f) << at;
          }
        }
      }
    }
  }
}

TEST_F(PaintToolsScreenTest, NoTwoButtonsOverlap) {
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 1280}}) {
    Screen::SetSize(w, h);
    ColoringBookManager& c = Open();
    // The bucket appears for some tools only, so choosing the pencil checks the tool column at its
    // fullest.
    c.OnPencilButtonClicked();  // the bucket shown
    Frames(30);
    std::vector<Rect> rects;
    std::vector<std::string> names;
    SceneManager::Get().ForEachLoaded([&](GameObject& o) {
      if (o.GetComponent<Button>() && IsLive(o)) {
        rects.push_back(o.GetComponent<UiRect>()->ScreenRect());
        names.push_back(o.name);
      }
    });
    // Without enough buttons the pair check below would pass while comparing little or nothing.
    EXPECT_GT(rects.size(), 30u);
    // Starting j after i compares each pair once and no button with itself.
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(Overlap(rects[i], rects[j]))
            << names[i] << " and " << names[j] << " at " << w << "x" << h;
  }
}

TEST_F(PaintToolsScreenTest, TheMarksFollowTheChoices) {
  ColoringBookManager& c = Open();
  // Compares centres to within a pixel and ignores sizes, since a ring may be larger than what it
  // surrounds. A hidden ring marks nothing, wherever it lies.
  auto ringAt = [&](const char* ring, const std::string& target) {
    GameObject& r = Find(ring);
    const Rect a = r.GetComponent<UiRect>()->ScreenRect(), b = RectOf(target);
    return r.activeSelf() && std::abs((a.x + a.w / 2) - (b.x + b.w / 2)) < 1 &&
           std::abs((a.y + a.h / 2) - (b.y + b.h / 2)) < 1;
  };
  // The bucket switch: its knob to the right and its face as bright as its rim while on.
  auto switchOn = [&] {
    const Rect knob = RectOf("BucketSwitchKnob"), track = RectOf("BucketSwitchTrack");
    const bool right = knob.x + knob.w / 2 > track.x + track.w / 2;
    const ColorF face = Find("BucketButtonFace").GetComponent<Image>()->color;
    const ColorF rim = Find("BucketButton").GetComponent<Image>()->color;
    EXPECT_EQ(right, face.g == rim.g && face.b == rim.b) << "the knob and the face disagree";
    return right;
  };
  Frames(1);
  EXPECT_TRUE(ringAt("ToolRing", "PencilButton"));
  EXPECT_TRUE(ringAt("ColorPanelRing", "Swatch0"));
  EXPECT_FALSE(switchOn());
  // A colour is chosen before the eraser, so the colour ring has a valid entry and must be hidden
  // because of the tool alone.
  c.OnChangeColorButtonClicked(5);
  c.OnEraserButtonClicked();
  c.SetPaintBucketMode(true);
  // The canvas is changed by direct calls here, and the marks are read only after a frame has let
  // them catch up.
  Frames(1);
  EXPECT_TRUE(ringAt("ToolRing", "EraserButton")) << "one ring, on the tool; the switch shows the bucket";
  EXPECT_TRUE(switchOn());
  EXPECT_FALSE(Find("ColorPanelRing").activeSelf()) << "no colour is painted while erasing";
  c.SetPaintBucketMode(false);
  Frames(1);
  EXPECT_FALSE(switchOn());
  // The magic brush shows the colour panel, so the sticker ring is checked while its own panel is
  // closed.
  c.OnStickerButtonClicked(4);
  c.OnMagicButtonClicked();
  Frames(1);
  EXPECT_TRUE(ringAt("ToolRing", "MagicButton"));
  EXPECT_TRUE(ringAt("StickerPanelRing", "Sticker4")) << "marked in its panel, hidden or not";
}

// The bucket shows for the pencil and the pattern brush only; the rows keep their places
// whether it shows or not, and the board takes what the rows leave.
TEST_F(PaintToolsScreenTest, TheToolRowStaysStillWhenTheBucketShowsOrHides) {
  const char* const tools[] = {"PencilButton",  "MarkerButton",  "SprayButton", "EraserButton",
                               "StickerButton", "PatternButton", "MagicButton", "ToolColumnBacking",
                               "ToolColumn",    "SizeRow"};
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 1280}}) {
    Screen::SetSize(w, h);
    ColoringBookManager& c = Open();
    c.OnPencilButtonClicked();
    Frames(2);
    ASSERT_TRUE(Shown("BucketButton"));
    std::vector<Rect> with;
    // Stored in the order of the names, so with[i] belongs to tools[i] in the comparison below.
    for (const char* name : tools) with.push_back(RectOf(name));
    c.OnMarkerButtonClicked();
    Frames(2);
    ASSERT_FALSE(Shown("BucketButton"));
    for (size_t i = 0; i < std::size(tools); ++i) {
      const Rect r = RectOf(tools[i]);
      // Compared exactly and without tolerance: hiding the bucket must not shift or resize a
      // control by even a fraction of a pixel.
      EXPECT_TRUE(r.x == with[i].x && r.y == with[i].y && r.w == with[i].w && r.h == with[i].h)
          << tools[i] << " moved at " << w << "x" << h;
    }
    if (w < h) {  // the rows are centred on the screen
      const Rect row = RectOf("ToolColumnBacking");
      EXPECT_NEAR(row.x + row.w / 2, w / 2.0f, 1);
    }
  }
}

// On an upright 800 x 1280 screen a wide picture is as wide as the screen allows (a 16:9
// board 800 px wide covers 35 % of it at most); taller pictures take the free height.
TEST_F(PaintToolsScreenTest, ThePortraitBoardTakesAFairShareOfTheScreen) {
  struct Case {
    int mask;
    const char* picture;
    double share;
  };
  Screen::SetSize(800, 1280);
  // At the least width allowed below, 788 px, the sheet is 443 px high and covers 34 % of the
  // screen, and the cat is 591 px high and covers 45 %. Both shares lie a little under that.
  for (const Case& k : {Case{-1, "a 1024 x 576 sheet", 0.33}, Case{3, "the 800 x 600 cat", 0.43}}) {
    Open("0", k.mask);
    Frames(1);
    const Rect board = Board();
    EXPECT_GE(board.w * board.h / (800.0 * 1280.0), k.share) << k.picture;
    // This leaves a margin of at most 6 px on each side.
    EXPECT_GE(board.w, 800 - 2 * 6) << k.picture << ": the board spans the width";
  }
}

// Icons come at 128 and 256 px; each shows the smallest file at least as large as it is
// drawn, so large screens get the sharp one and small buttons no thinned-out one.
TEST_F(PaintToolsScreenTest, IconsShowTheSmallestFileAtLeastTheirDrawnSize) {
  struct Case {
    int w, h;
    const char* folder;
  };
  for (const Case& k :
       {Case{1280, 720, "icons/"}, Case{1920, 1080, "icons/"}, Case{3840, 2160, "icons/256/"}}) {
    Screen::SetSize(k.w, k.h);
    Open();
    Frames(1);
    for (const char* name : {"PencilButton icon", "HomeButton icon", "BucketButton icon"}) {
      GameObject& icon = Find(name);
      const Rect r = icon.GetComponent<UiRect>()->ScreenRect();
      const std::string file = icon.GetComponent<Image>()->sprite->texture->name;
      const std::string at = std::string(name) + " at " + std::to_string(k.w) + "x" + std::to_string(k.h);
      const bool large = file.starts_with("icons/256/");
      // The limit is strict: an icon drawn at exactly 128 px still uses the 128 px file. The test
      // works in both directions, so a large file on a small icon fails too.
      EXPECT_EQ(large, std::max(r.w, r.h) > 128) << at << " shows " << file;
      if (std::string(name) != "BucketButton icon") {  // the bucket's is smaller: 128 px even at 4K
        EXPECT_TRUE(file.starts_with(k.folder)) << at << " shows " << file;
      }
    }
  }
  // Pictures that are not icon files are left alone.
  EXPECT_EQ(app::IconSharpness::FileFor("stickers/star.png", 300), "");
  // The choice depends only on the size asked for, so a large file's name leads back to the small
  // one at 64 px, and 129 px is already enough for the large one.
  EXPECT_EQ(app::IconSharpness::FileFor("icons/256/music-off.png", 64), "icons/music-off.png");
  EXPECT_EQ(app::IconSharpness::FileFor("icons/music-on.png", 129), "icons/256/music-on.png");
}

// The brush-size dots: each plainly larger than the one before (sizes 4 and 6 too), in the
// colour a stroke paints, white included (on a dark edge).
TEST_F(PaintToolsScreenTest, BrushDotsGrowEvenlyInThePaintColour) {
  ColoringBookManager& c = Open();
  Frames(1);
  // Starting from zero also asks at least 4 px of the first dot. After that each dot must be at
  // least 4 px wider than its neighbour, so a fifth one is 20 px or more.
  float previous = 0;
  for (size_t j = 0; j < c.brushesSize.size(); ++j) {
    const std::string dot = "BrushSize" + std::to_string(j) + " dot";
    const float d = RectOf(dot).w;
    EXPECT_GE(d, previous + 4) << dot << " is hardly larger than the one before";
    EXPECT_GT(RectOf(dot + " edge").w, d) << "an edge around it";
    previous = d;
  }
  for (int entry : {7, 2, 14}) {
    // Only the paint colour changes between the rounds, and every dot must follow it, not just the
    // one for the chosen size.
    c.OnChangeColorButtonClicked(entry);
    Frames(1);
    const ColorF want = ColorF::From(c.paintColors[entry]);
    for (size_t j = 0; j < c.brushesSize.size(); ++j) {
      const ColorF got = Find("BrushSize" + std::to_string(j) + " dot").GetComponent<Image>()->color;
      EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << "entry " << entry << " dot " << j;
    }
  }
}

}  // namespace
