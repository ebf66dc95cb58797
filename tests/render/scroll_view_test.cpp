// The scroll view through the frame loop: normalized positions, dragging, no click after a
// drag, pointer press and release handlers, clipped hits and clipped drawing; and the widget
// layout's local scale and canvas scaler match modes the menus rely on.
#include <cmath>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/scroll_rect.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// A 400 x 200 view at (100, 100) over a 1200 x 600 content of ten 100 x 100 buttons in a row
// (button i at content x = 20 + 110 i, y = 50).
class ScrollViewTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    LoadNow("scroll", [this](Scene& s) {
      GameObject& canvas = CanvasRoot(s);
      Image& view = ImageAt(canvas, "View", {100, 100}, {400, 200}, colors::kWhite);
      scroll = &view.gameObject().AddComponent<ScrollRect>();
      Image& content = ImageAt(view.gameObject(), "Content", {0, 0}, {1200, 600}, {0.9f, 0.9f, 1, 1});
      scroll->content = &content.gameObject();
      for (int i = 0; i < 10; ++i) {
        std::string name = "B";
        name += std::to_string(i);  // g++ 12 warns (-Wrestrict) about "B" + std::to_string(i) here
        Image& b = ImageAt(content.gameObject(), name, {20.0f + 110 * i, 50}, {100, 100});
        b.gameObject().AddComponent<Button>().AddListener([this, i] { clicks.push_back(i); });
      }
    });
  }
  Rect ContentRect() const { return scroll->content->GetComponent<UiRect>()->ScreenRect(); }
  void Drag(Vec2 from, Vec2 to, int frames) {
    Input::FeedButton(true, from);
    Steps(1);
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / frames;
      Input::FeedMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Steps(1);
    }
    Input::FeedButton(false, to);
    Steps(1);
  }

  ScrollRect* scroll = nullptr;
  std::vector<int> clicks;
};

TEST_F(ScrollViewTest, NormalizedPositionsPlaceTheContentAndStayWithinRange) {
  EXPECT_NEAR(scroll->ScrollRange().x, 800, 1e-3);
  EXPECT_NEAR(scroll->ScrollRange().y, 400, 1e-3);
  struct Case {
    float h, v;          // set
    float wantH, wantV;  // read back (clamped)
    float x, y;          // content's top left on screen
  };
  const Case cases[] = {
      {0, 0, 0, 0, 100, 100},      {1, 1, 1, 1, -700, -300},    {0.5f, 0.25f, 0.5f, 0.25f, -300, 0},
      {-0.5f, 2, 0, 1, 100, -300}, {NAN, NAN, 0, 1, 100, -300},  // a non-number changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
    scroll->SetHorizontalNormalizedPosition(c.h);
    scroll->SetVerticalNormalizedPosition(c.v);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), c.wantH);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), c.wantV);
    EXPECT_NEAR(ContentRect().x, c.x, 1e-3);
    EXPECT_NEAR(ContentRect().y, c.y, 1e-3);
  }
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->SetHorizontalNormalizedPosition(-0.25f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), -0.25f);
  EXPECT_NEAR(ContentRect().x, 300, 1e-3);
}

TEST_F(ScrollViewTest, ThePositionKeepsTheSamePartInViewOnAnotherScreenSize) {
  scroll->SetHorizontalNormalizedPosition(0.5f);
  Screen::SetSize(1920, 1080);  // canvas scale 1.5
  Steps(1);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.5f);
  EXPECT_NEAR(ContentRect().x, 150 - 0.5f * 1200, 1e-2);  // view at 150, range 1800 - 600
}

TEST_F(ScrollViewTest, ADragMovesTheContentWithThePointerAndClicksNothing) {
  Drag({450, 200}, {250, 150}, 4);  // starts on B3 (content x 350..450 at rest)
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(scroll->dragging());
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.0f / 800, 1e-4);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 50.0f / 400, 1e-4);
  EXPECT_NEAR(ContentRect().x, -100, 1e-2);
  EXPECT_NEAR(ContentRect().y, 50, 1e-2);

  scroll->vertical = false;  // a horizontal list: vertical moves are ignored
  Drag({450, 200}, {450 + 1000, 300}, 5);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);  // clamped at the left end
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 50.0f / 400, 1e-4);
}

TEST_F(ScrollViewTest, ATapOrASmallWobbleStillClicksTheButtonUnderIt) {
  struct Case {
    const char* name;
    Vec2 to;
    std::vector<int> clicks;
  };
  const Case cases[] = {
      {"tap", {150, 200}, {0}},
      {"wobble within the threshold", {150 + kDragThreshold - 1, 200}, {0}},
      {"past the threshold", {150 + kDragThreshold + 2, 200}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    scroll->SetHorizontalNormalizedPosition(0);
    Drag({150, 200}, c.to, 2);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ScrollViewTest, ButtonsScrolledOutOfTheViewCannotBeHit) {
  // B5 rests at screen x 670..770, outside the view (100..500): a tap there reaches nothing.
  Input::FeedButton(true, {700, 200});
  Input::FeedButton(false, {700, 200});
  Steps(3);
  EXPECT_TRUE(clicks.empty());
  scroll->SetHorizontalNormalizedPosition(450.0f / 800);  // now B5 is at 220..320
  Input::FeedButton(true, {250, 200});
  Input::FeedButton(false, {250, 200});
  Steps(3);
  EXPECT_EQ(clicks, std::vector<int>{5});
}

// Records what a pointer handler receives.
class HoldProbe : public Behaviour, public PointerHandler {
 public:
  std::vector<std::string> seen;
  void OnPointerDown(const PointerEventData& e) override { seen.push_back("down " + Where(e)); }
  void OnPointerUp(const PointerEventData& e) override { seen.push_back("up " + Where(e)); }
  static std::string Where(const PointerEventData& e) {
    return std::to_string(static_cast<int>(e.position.x)) + "," +
           std::to_string(static_cast<int>(e.position.y));
  }
};

TEST_F(ScrollViewTest, PointerHandlersGetThePressAndTheReleaseWhereverItHappens) {
  HoldProbe& probe = SceneManager::Get().FindByName("B0")->AddComponent<HoldProbe>();
  HoldProbe& outer = SceneManager::Get().FindByName("View")->AddComponent<HoldProbe>();
  Input::FeedButton(true, {150, 200});
  Steps(1);
  EXPECT_EQ(probe.seen, std::vector<std::string>{"down 150,200"});
  Input::FeedMove({900, 600});  // off the button, off the view
  Steps(1);
  Input::FeedButton(false, {900, 600});
  Steps(1);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"down 150,200", "up 900,600"}));
  EXPECT_TRUE(outer.seen.empty());  // the nearest handler takes the press, not every ancestor
  EXPECT_TRUE(clicks.empty());      // released elsewhere: no click

  // A press elsewhere reaches the view's handler (no nearer one), and a handler whose object
  // is destroyed while held is simply not called again.
  Input::FeedButton(true, {480, 120});
  Steps(1);
  EXPECT_EQ(outer.seen, std::vector<std::string>{"down 480,120"});
  SceneManager::Get().Destroy(outer.gameObject());
  Steps(1);
  Input::FeedButton(false, {480, 120});
  Steps(1);
}

class WidgetScaleTest : public RenderTest {};

TEST_F(WidgetScaleTest, LocalScaleResizesAroundThePivotAndCarriesToChildren) {
  UiRect *panel = nullptr, *child = nullptr;
  GameObject* panelObject = nullptr;
  LoadNow("scale", [&](Scene& s) {
    GameObject& canvas = CanvasRoot(s);
    Image& p = ImageAt(canvas, "Panel", {100, 100}, {400, 200});
    panelObject = &p.gameObject();
    panel = panelObject->GetComponent<UiRect>();
    child = ImageAt(*panelObject, "Child", {40, 20}, {100, 50}).gameObject().GetComponent<UiRect>();
  });
  panel->pivot = {0.5f, 0.5f};
  panel->anchoredPosition = {300, 200};  // pivot at (300, 200)
  panelObject->localScale = {0.5f, 1, 1};
  const Rect p = panel->ScreenRect();
  EXPECT_NEAR(p.x, 200, 1e-3);
  EXPECT_NEAR(p.w, 200, 1e-3);
  EXPECT_NEAR(p.y, 100, 1e-3);
  const Rect c = child->ScreenRect();
  EXPECT_NEAR(c.x, 200 + 20, 1e-3);  // offsets and sizes below the panel halve on x
  EXPECT_NEAR(c.w, 50, 1e-3);
  EXPECT_NEAR(c.y, 100 + 20, 1e-3);
  EXPECT_NEAR(c.h, 50, 1e-3);

  // Collapsed to zero width: neither the panel nor its children take hits.
  panelObject->localScale = {0, 1, 1};
  std::vector<UiRaycastResult> hits;
  SceneManager::Get().FindFirst<GraphicRaycaster>()->Raycast(PointerEventData({300, 200}), hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(WidgetScaleTest, MatchModesPickTheBlendTheSmallerOrTheLargerRatio) {
  struct Case {
    ScreenMatchMode mode;
    float weight, want;
  };
  Screen::SetSize(800, 1280);  // ratios 0.625 (width) and 1.778 (height)
  const Case cases[] = {
      {ScreenMatchMode::MatchWidthOrHeight, 0, 0.625f},
      {ScreenMatchMode::MatchWidthOrHeight, 1, 1280 / 720.0f},
      {ScreenMatchMode::Expand, 1, 0.625f},
      {ScreenMatchMode::Shrink, 0, 1280 / 720.0f},
  };
  for (const Case& c : cases) {
    UiCanvas canvas;
    canvas.screenMatchMode = c.mode;
    canvas.matchWidthOrHeight = c.weight;
    EXPECT_NEAR(canvas.ScaleFactor(), c.want, 1e-4) << static_cast<int>(c.mode);
  }
}

// Drawn on the headless device: the content shows only inside the view.
class ScrollViewDrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    DeviceConfig config;
    ASSERT_TRUE(Engine::Init(true, config));
  }
  Rgba At(const std::vector<uint8_t>& rgb, int x, int y) const {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * 1280 + x) * 3;
    return {p[0], p[1], p[2], 255};
  }
};

TEST_F(ScrollViewDrawTest, ContentIsClippedToTheView) {
  LoadNow("clip", [](Scene& s) {
    PixelCamera(s).backgroundColor = colors::kBlack;
    GameObject& canvas = CanvasRoot(s);
    Image& view = ImageAt(canvas, "View", {100, 100}, {400, 200}, ColorF{0, 0, 1, 1});
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content =
        &ImageAt(view.gameObject(), "Content", {0, 0}, {1200, 600}, ColorF{1, 0, 0, 1}).gameObject();
  });
  Steps(1);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine::device()->ReadScreen(rgb, w, h));
  EXPECT_EQ(At(rgb, 300, 200).r, 255);  // content inside the view
  EXPECT_EQ(At(rgb, 300, 200).b, 0);
  for (auto [x, y] : {std::pair{700, 200}, {300, 500}, {99, 200}, {300, 305}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    const Rgba c = At(rgb, x, y);
    EXPECT_EQ(c.r, 0);  // past the view's edges: the black background, not the red content
  }
}

}  // namespace
}  // namespace rendertest
