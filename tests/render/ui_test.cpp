// Widget layout, the pointer ray cast and button clicks through the frame loop.
#include <cmath>

#include "platform/input.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Compares within an absolute 1e-3, because screen rects come out of float scale factors. A
// mismatch is reported from inside this helper, so callers set a SCOPED_TRACE to show which size
// was being checked.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.w, want.w, 1e-3);
  EXPECT_NEAR(got.h, want.h, 1e-3);
}

class UiLayoutTest : public RenderTest {};

// The reference size is 1280 x 720 and match is an exponent between the two ratios, width^(1 -
// match) * height^match. At 800 x 1280 the ratios are 0.625 and 1.778, so match 0.5 gives
// sqrt(1.111) = 1.054, where a plain average would give 1.2.
TEST_F(UiLayoutTest, ScaleFactorBlendsWidthAndHeightRatiosGeometrically) {
  struct Case {
    int w, h;
    float match, want;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, 1},
      {1920, 1080, 0, 1.5f},
      {1920, 1080, 1, 1.5f},
      {800, 1280, 0, 0.625f},
      {800, 1280, 1, 1280 / 720.0f},
      {800, 1280, 0.5f, std::sqrt(0.625f * 1280 / 720.0f)},
      {2560, 720, 0.5f, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    UiCanvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.want, 1e-4);
  }
}

// Screen coordinates start at the top left with y growing downwards. The scene is built once and
// just the screen size changes afterwards, so ScreenRect has to follow the current size rather
// than one taken at load.
TEST_F(UiLayoutTest, RectsFollowAnchorsPivotsAndTheCanvasScale) {
  UiRect *root = nullptr, *topLeft = nullptr, *bottomRight = nullptr, *inset = nullptr, *nested = nullptr,
         *strip = nullptr;
  LoadNow("layout", [&](Scene& s) {
    GameObject& canvas = CanvasRoot(s);
    root = canvas.GetComponent<UiRect>();
    topLeft = &canvas.AddChild("topLeft").AddComponent<UiRect>();
    topLeft->Place({0, 0}, {20, 30}, {100, 50}, {0, 0});
    bottomRight = &canvas.AddChild("bottomRight").AddComponent<UiRect>();
    // Anchor and pivot are both the far corner, so the offset is negative to move inwards: x =
    // 1280 - 10 - 64 = 1206 and y = 720 - 10 - 64 = 646.
    bottomRight->Place({1, 1}, {-10, -10}, {64, 64}, {1, 1});
    GameObject& insetObj = canvas.AddChild("inset");
    inset = &insetObj.AddComponent<UiRect>();
    // Margins from the parent's edges, with 80 at the top and 0 at the bottom: the width is 1280 -
    // 10 - 10 = 1260 and the height 720 - 80 = 640.
    inset->Stretch(10, 80, 10, 0);
    GameObject& plain = insetObj.AddChild("no rect");  // layout passes through objects without one
    nested = &plain.AddChild("nested").AddComponent<UiRect>();
    // Centred in the inset, not in the canvas: the inset's centre is (10 + 630, 80 + 320) = (640,
    // 400), and half of 200 x 100 taken off gives (540, 350).
    nested->Place({0.5f, 0.5f}, {0, 0}, {200, 100});
    strip = &canvas.AddChild("strip").AddComponent<UiRect>();
    // The anchors span the bottom edge, so sizeDelta.x = 0 means the full parent width. Pivot y =
    // 1 puts the strip's lower edge on the anchor line, which places its top at 720 - 40 = 680.
    strip->anchorMin = {0, 1};
    strip->anchorMax = {1, 1};
    strip->pivot = {0.5f, 1};
    strip->sizeDelta = {0, 40};
  });
  struct Size {
    int w, h;
    Rect root, topLeft, bottomRight, inset, nested, strip;
  };
  const Size sizes[] = {
      {1280,
       720,
       {0, 0, 1280, 720},
       {20, 30, 100, 50},
       {1206, 646, 64, 64},
       {10, 80, 1260, 640},
       {540, 350, 200, 100},
       {0, 680, 1280, 40}},
      // Scale 1.5: every reference length grows by half.
      {1920,
       1080,
       {0, 0, 1920, 1080},
       {30, 45, 150, 75},
       {1809, 969, 96, 96},
       {15, 120, 1890, 960},
       {810, 525, 300, 150},
       {0, 1020, 1920, 60}},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Screen::SetSize(s.w, s.h);
    ExpectRect(root->ScreenRect(), s.root);
    ExpectRect(topLeft->ScreenRect(), s.topLeft);
    ExpectRect(bottomRight->ScreenRect(), s.bottomRight);
    ExpectRect(inset->ScreenRect(), s.inset);
    ExpectRect(nested->ScreenRect(), s.nested);
    ExpectRect(strip->ScreenRect(), s.strip);
  }
}

TEST_F(UiLayoutTest, WholeSpritesSpanTheirTexture) {
  auto tex = std::make_shared<Texture>(64, 32);
  SpritePtr whole = Sprite::Whole(tex);
  EXPECT_EQ(whole->texture, tex);
  ExpectRect(whole->rect, {0, 0, 64, 32});
  EXPECT_EQ(whole->pivot.x, 0.5f);
  // The arguments are the rect in texture pixels, the pivot as a fraction of that rect, and the
  // pixels per unit. Values unlike those of a whole sprite show that they are passed through.
  SpritePtr part = Sprite::Create(tex, {8, 4, 16, 8}, {0, 1}, 50);
  ExpectRect(part->rect, {8, 4, 16, 8});
  EXPECT_EQ(part->pivot.y, 1);
  EXPECT_EQ(part->pixelsPerUnit, 50);
}

class UiRaycastTest : public RenderTest {};

// Later siblings lie above earlier ones and children above their parent, so the hits come in the
// reverse of drawing order. The offsets add up: the button covers 150..250 on both axes and the
// overlay 170..190.
TEST_F(UiRaycastTest, HitsComeTopmostFirstAndSkipHiddenOrDisabledGraphics) {
  GraphicRaycaster* raycaster = nullptr;
  Image *inactive = nullptr, *disabled = nullptr;
  LoadNow("raycast", [&](Scene& s) {
    GameObject& canvas = CanvasRoot(s);
    raycaster = canvas.GetComponent<GraphicRaycaster>();
    Image& back = ImageAt(canvas, "back", {0, 0}, {1280, 720});
    Image& panel = ImageAt(back.gameObject(), "panel", {100, 100}, {400, 400});
    ImageAt(panel.gameObject(), "button", {50, 50}, {100, 100});
    auto& label = panel.gameObject().AddChild("label");
    // The label covers the whole panel and comes after the button, so if text took hits it would
    // appear in the lists for 180, 160 and 120 below.
    label.AddComponent<UiRect>().Place({0, 0}, {0, 0}, {400, 400}, {0, 0});
    label.AddComponent<Text>().text = "not a target";
    inactive = &ImageAt(canvas, "inactive", {0, 0}, {1280, 720});
    // This child stays active itself. It must drop out because its parent is inactive, which a
    // test of the object's own flag would miss.
    ImageAt(inactive->gameObject(), "child of inactive", {0, 0}, {1280, 720});
    disabled = &ImageAt(canvas, "disabled", {0, 0}, {1280, 720});
    ImageAt(canvas, "overlay", {170, 170}, {20, 20});
  });
  // Hidden after the load, so the ray cast has to use the state at the time of the call. One goes
  // by its object and the other by its component alone, while that object stays active.
  inactive->gameObject().SetActive(false);
  disabled->enabled = false;
  auto names = [&](Vec2 p) {
    std::vector<UiRaycastResult> hits;
    raycaster->Raycast({p}, hits);
    std::vector<std::string> out;
    for (auto& h : hits) {
      EXPECT_EQ(&h.graphic->gameObject(), h.gameObject);
      out.push_back(h.gameObject->name);
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names({180, 180}), (V{"overlay", "button", "panel", "back"}));
  EXPECT_EQ(names({160, 160}), (V{"button", "panel", "back"}));
  EXPECT_EQ(names({120, 120}), (V{"panel", "back"}));
  EXPECT_EQ(names({900, 600}), (V{"back"}));
  // x = 1300 lies beyond the 1280 wide canvas, where not even the backdrop reaches.
  EXPECT_EQ(names({1300, 100}), V{});

  raycaster->gameObject().SetActive(false);
  EXPECT_EQ(names({180, 180}), V{});
}

// Buttons driven through the frame loop, as a player's taps arrive.
class ButtonTest : public RenderTest {
 protected:
  // On screen A covers x 100..200, B 300..400 and Off 500..600, all at y 100..200, with gaps that
  // hold no target. The icon covers 125..175 inside A, so the taps at (150, 150) in these tests
  // land on the icon and reach A through its parent.
  void SetUp() override {
    RenderTest::SetUp();
    LoadNow("buttons", [this](Scene& s) {
      canvas = &CanvasRoot(s);
      a = MakeButton(*canvas, "A", {100, 100});
      b = MakeButton(*canvas, "B", {300, 100});
      off = MakeButton(*canvas, "Off", {500, 100});
      off->interactable = false;
      // A raycast target without a button of its own, inside A: hits go to A.
      ImageAt(a->gameObject(), "icon", {25, 25}, {50, 50});
    });
  }

  // The listener copies the name, because the parameter is a reference that may not outlive this
  // call. The scene owns the button, so the returned pointer is good only until the button is
  // destroyed or its scene is replaced.
  Button* MakeButton(GameObject& parent, const std::string& name, Vec2 pos) {
    Image& img = ImageAt(parent, name, pos, {100, 100});
    auto& button = img.gameObject().AddComponent<Button>();
    button.AddListener([this, name] { clicks.push_back(name); });
    return &button;
  }

  // Runs a frame after the press and another after the release, so the two are handled apart and
  // any click has arrived on return.
  void Tap(Vec2 press, Vec2 release) {
    Input::FeedButton(true, press);
    Steps(1);
    Input::FeedButton(false, release);
    Steps(1);
  }

  GameObject* canvas = nullptr;
  Button *a = nullptr, *b = nullptr, *off = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
  struct Case {
    const char* name;
    Vec2 press, release;
    std::vector<std::string> clicks;
  };
  const Case cases[] = {
      {"press and release on A", {110, 110}, {190, 110}, {"A"}},
      {"on A's icon (no button of its own)", {150, 150}, {150, 150}, {"A"}},
      {"press on A, release on B", {150, 150}, {350, 150}, {}},
      {"press outside, release on A", {50, 50}, {150, 150}, {}},
      {"press on A, release outside", {150, 150}, {50, 50}, {}},
      {"not interactable", {550, 150}, {550, 150}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    Tap(c.press, c.release);
    EXPECT_EQ(clicks, c.clicks);
    // Every way of ending a press must clear the flag, including a release over another button or
    // over nothing. A flag left set would also spoil the next case.
    EXPECT_FALSE(a->pressed || b->pressed || off->pressed);
  }
}

TEST_F(ButtonTest, PressedLooksPressedUntilTheRelease) {
  Input::FeedButton(true, {150, 150});
  Steps(1);
  EXPECT_TRUE(a->pressed);
  EXPECT_EQ(a->CurrentTint(), a->pressedTint);
  EXPECT_EQ(b->CurrentTint(), b->normalTint);
  EXPECT_EQ(off->CurrentTint(), off->disabledTint);
  Input::FeedMove({350, 150});  // wander off and come back before letting go
  Steps(1);
  Input::FeedMove({160, 160});
  Steps(1);
  // Moving over B and back neither clicks nor cancels. The release alone decides, by what lies
  // under it at that moment.
  EXPECT_TRUE(clicks.empty());
  Input::FeedButton(false, {160, 160});
  Steps(1);
  EXPECT_FALSE(a->pressed);
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

// Both events arrive before a frame has run, so input that kept just the latest button state would
// see "up" and lose the tap. Three frames leave time for a second, unwanted click to show.
TEST_F(ButtonTest, ATapFedWithinOneFrameStillClicksOnce) {
  Input::FeedButton(true, {150, 150});
  Input::FeedButton(false, {150, 150});
  Steps(3);
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(ButtonTest, AGraphicAboveTheButtonBlocksIt) {
  // Added last, the cover is the topmost hit. Its clear colour does not let the pointer through,
  // and neither it nor its parent has a button, so the tap ends there.
  ImageAt(*canvas, "cover", {0, 0}, {1280, 720}, colors::kClear);
  Tap({150, 150}, {150, 150});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, ListenersMayDestroyTheirButtonOrLoadAnotherScene) {
  // MakeButton's own listener was added first and records "A" before this one runs. This one then
  // empties the list being walked and destroys the button that is still handling the click.
  a->AddListener([this] {
    a->RemoveAllListeners();  // while its own listeners run
    SceneManager::Get().Destroy(a->gameObject());
  });
  Tap({150, 150}, {150, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
  EXPECT_EQ(SceneManager::Get().FindByName("A"), nullptr);
  Tap({150, 150}, {150, 150});  // where A was
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});

  SceneManager::Get().Register("empty", [](Scene&) {});
  // The load is asked for in the middle of a click. Once it is done `b` points to a button that is
  // gone, so the last tap uses coordinates and `clicks`, which belongs to the fixture.
  b->AddListener([] { SceneManager::Get().LoadScene("empty"); });
  Tap({350, 150}, {350, 150});
  EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SceneManager::Get().activeName(), "empty");
  Tap({350, 150}, {350, 150});
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ButtonTest, AButtonDestroyedWhilePressedIsForgotten) {
  Input::FeedButton(true, {150, 150});
  Steps(1);
  ASSERT_TRUE(a->pressed);
  // Destroyed between press and release, while it is the button being held. The release must not
  // reach it, and the tap on B afterwards shows that no stale press is left behind.
  SceneManager::Get().Destroy(a->gameObject());
  Steps(1);  // freed at the end of this frame
  Input::FeedButton(false, {150, 150});
  Steps(1);
  EXPECT_TRUE(clicks.empty());
  Tap({350, 150}, {350, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(ButtonTest, EventSystemIsTheLiveOneOfTheLoadedScenes) {
  // The fixture's scene has no event system, so the taps in the other tests work without one.
  EXPECT_EQ(EventSystem::current(), nullptr);
  GameObject& obj = SceneManager::Get().active()->CreateObject("EventSystem");
  auto& events = obj.AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), &events);
  obj.SetActive(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
}

// Calls Click directly, without the pointer, so the check of interactable has to sit in Click
// itself and not just in the pointer handling.
TEST_F(ButtonTest, ClickCallsListenersOnlyWhenInteractable) {
  off->Click();
  EXPECT_TRUE(clicks.empty());
  off->interactable = true;
  off->Click();
  EXPECT_EQ(clicks, std::vector<std::string>{"Off"});
}

}  // namespace
}  // namespace rendertest
