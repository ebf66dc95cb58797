// The user-interface helpers: hold-to-scroll arrows, the canvas scaler's weight from the
// screen height, and click listeners bound with a fixed argument.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scroll_rect.h"
#include "platform/ui.h"
#include "shell/button_extension.h"
#include "shell/scroll.h"
#include "shell/ui_responsive.h"

namespace {

using namespace platform;
using enginetest::EngineTest;

// Puts the same rect and image on each part of the scene. Top gets position (50, 150) and size 100
// by 100, so the tests press it at its centre, (100, 200); Down's centre is (700, 200) in the same
// way.
GameObject& Widget(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject& o = parent.AddChild(name);
  o.AddComponent<UiRect>().Place({0, 0}, pos, size, {0, 0});
  o.AddComponent<Image>();
  return o;
}

// A horizontal list (view 400 wide, content 1400) with its two arrows beside it.
class ScrollTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadNow("list", [this](Scene& s) {
      GameObject& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<UiCanvas>();
      canvas.AddComponent<UiRect>().Stretch();
      canvas.AddComponent<GraphicRaycaster>();
      GameObject& view = Widget(canvas, "View", {200, 100}, {400, 200});
      rect = &view.AddComponent<ScrollRect>();
      rect->content = &Widget(view, "Content", {0, 0}, {1400, 200});
      scroll = &view.AddComponent<Scroll>();
      scroll->TopButton = &Widget(canvas, "Top", {50, 150}, {100, 100}).AddComponent<ScrollButton>();
      scroll->DowButton = &Widget(canvas, "Down", {650, 150}, {100, 100}).AddComponent<ScrollButton>();
    });
    Steps(1);  // Scroll::Start finds the view
  }
  // Feeds the press once and lets it last for `frames` steps. The extra step after the release
  // lets the engine deal with it, so the arrow is up again when Hold returns.
  void Hold(Vec2 at, int frames) {
    Input::FeedButton(true, at);
    Steps(frames);
    Input::FeedButton(false, at);
    Steps(1);
  }
  ScrollRect* rect = nullptr;
  Scroll* scroll = nullptr;
};

// One held frame moves the normalized position by 0.01. Ten frames on Top take 0.5 down to 0.4,
// then 25 on Down take 0.4 up to 0.65. A release frame that also counted would give 0.39 first.
TEST_F(ScrollTest, HoldingTheTopButtonTenFramesStepsTenTimes) {
  rect->SetHorizontalNormalizedPosition(0.5f);
  Hold({100, 200}, 10);  // the press frame counts, the release frame does not
  EXPECT_NEAR(rect->horizontalNormalizedPosition(), 0.4f, 1e-5);
  EXPECT_FALSE(scroll->TopButton->isDown);
  Hold({700, 200}, 25);
  EXPECT_NEAR(rect->horizontalNormalizedPosition(), 0.65f, 1e-5);
  EXPECT_TRUE(Logged("[info] 0"));  // each step logs the vertical position
}

TEST_F(ScrollTest, BothHeldCancelOutAndUnsetPartsAreIgnored) {
  rect->SetHorizontalNormalizedPosition(0.5f);
  // Sets the flags without any pointer event, so no release clears them and they stay set for the
  // rest of the test. Each of the seven frames then moves by -0.01 and +0.01.
  scroll->TopButton->isDown = scroll->DowButton->isDown = true;
  Steps(7);
  EXPECT_NEAR(rect->horizontalNormalizedPosition(), 0.5f, 1e-5);

  // Down is still held, so five frames now add 5 x 0.01 and 0.5 becomes 0.55.
  scroll->TopButton = nullptr;
  Steps(5);
  EXPECT_NEAR(rect->horizontalNormalizedPosition(), 0.55f, 1e-5);

  scroll->_scrollRectComponent = nullptr;  // as on an object without a scroll view
  // A step logs a line, so after this clearing an empty log proves that neither the direct calls
  // nor the three frames with Down held took a step.
  platform::Log::ClearCaptured();
  scroll->ScrollTop();
  scroll->ScrollButtom();
  Steps(3);
  EXPECT_NEAR(rect->horizontalNormalizedPosition(), 0.55f, 1e-5);
  EXPECT_TRUE(platform::Log::captured().empty());
}

TEST_F(ScrollTest, ThePressLeavingTheButtonStillEndsOnRelease) {
  Input::FeedButton(true, {100, 200});
  Steps(1);
  EXPECT_TRUE(scroll->TopButton->isDown);
  // Top covers x 50 to 150 and y 150 to 250, so this point is well outside it, and the release
  // below happens there too.
  Input::FeedMove({900, 600});
  Steps(1);
  EXPECT_TRUE(scroll->TopButton->isDown);  // held, even off the button
  Input::FeedButton(false, {900, 600});
  Steps(1);
  EXPECT_FALSE(scroll->TopButton->isDown);
}

class UiResponsiveTest : public EngineTest {};

TEST_F(UiResponsiveTest, TheWeightFollowsTheScreenHeightWhenTheObjectStarts) {
  struct Case {
    int w, h;
    float responsive, select;
  };
  // The switch lies between heights 1300 and 1301. The 800x1280 case is taller than wide and still
  // gets the low-screen weights, so the height decides and not the orientation.
  const Case cases[] = {
      {1280, 720, 0.5f, 1}, {1920, 1300, 0.5f, 1}, {1920, 1301, 0, 0}, {800, 1280, 0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // The size has to be set before the scene is loaded, because the components read it when they
    // start.
    Screen::SetSize(c.w, c.h);
    UiCanvas *a = nullptr, *b = nullptr;
    // The builder fills `a` and `b` through references, so each round's load points them at that
    // round's new canvases.
    scenes().Register("s", [&](Scene& s) {
      a = &s.CreateObject("A").AddComponent<UiCanvas>();
      a->screenMatchMode = ScreenMatchMode::Expand;  // the scene's own setting, replaced
      a->gameObject().AddComponent<UiResponsive>();
      b = &s.CreateObject("B").AddComponent<UiCanvas>();
      b->screenMatchMode = ScreenMatchMode::Shrink;
      b->gameObject().AddComponent<UiResponsiveSelect>();
    });
    scenes().LoadScene("s");
    scenes().ApplyPending();
    Steps(1);
    EXPECT_EQ(a->screenMatchMode, ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(b->screenMatchMode, ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_FLOAT_EQ(a->matchWidthOrHeight, c.responsive);
    EXPECT_FLOAT_EQ(b->matchWidthOrHeight, c.select);
    // A height of 2000 is above the switch, so a component that kept following the screen would
    // turn the 0.5 of the low-screen cases into 0.
    Screen::SetSize(1920, 2000);  // later changes are not followed
    Steps(1);
    EXPECT_FLOAT_EQ(a->matchWidthOrHeight, c.responsive);
  }
}

TEST(ButtonExtensionTest, EachButtonKeepsTheArgumentItWasBoundWith) {
  Button buttons[3];
  std::vector<int> calls;
  int earlier = 0;
  buttons[1].AddListener([&] { ++earlier; });
  // All three listeners come from one loop variable. Each must hold its own copy of `i`, since the
  // variable has changed, and is gone, by the time a button is clicked.
  for (int i = 0; i < 3; ++i)
    ButtonExtension::AddEventListener(buttons[i], i, [&](int v) { calls.push_back(v); });
  buttons[1].Click();
  EXPECT_EQ(calls, std::vector<int>{1});
  EXPECT_EQ(earlier, 1);  // listeners already there stay
  buttons[2].Click();
  buttons[1].Click();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));

  // Any type, captured by value when bound.
  std::string name = "first";
  std::string got;
  // Button 0 still has its int listener from the loop, so the click below also adds a 0 to
  // `calls`, which is not looked at again.
  ButtonExtension::AddEventListener(buttons[0], name, [&](std::string s) { got = s; });
  name = "changed";
  buttons[0].Click();
  EXPECT_EQ(got, "first");
}

}  // namespace
