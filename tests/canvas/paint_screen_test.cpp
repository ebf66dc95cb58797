// The painting screen as a player uses it: its buttons pressed through the pointer, and the
// board following the window size.
#include "canvas_fixture.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};

class PaintScreenTest : public CanvasTest {
 protected:
  void Tap(const std::string& button) {
    GameObject* b = SceneManager::Get().FindByName(button);
    ASSERT_NE(b, nullptr) << button;
    const Rect r = b->GetComponent<UiRect>()->ScreenRect();
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    Input::FeedButton(true, centre);
    Frames(1);
    Input::FeedButton(false, centre);
    Frames(1);
  }
};

TEST_F(PaintScreenTest, HistoryButtonsWorkThroughThePointerAndPaintNothing) {
  ColoringBookManager& c = Open();
  Stroke(100, 100, 300, 100);
  const auto painted = Picture();
  Tap("UndoButton");
  EXPECT_TRUE(AllWhite());
  EXPECT_EQ(c.undoPixels->count(), 2u) << "a tap on a button is no stroke";
  Tap("UndoButton");  // not interactable now: nothing happens
  EXPECT_EQ(c.redoIndex, 1);
  Tap("RedoButton");
  EXPECT_EQ(Picture(), painted);
  EXPECT_EQ(c.redoIndex, 0);
}

TEST_F(PaintScreenTest, ClearAsksForASecondTapWithinAFewSeconds) {
  Open();
  Stroke(100, 100, 300, 100);
  GameObject* hint = SceneManager::Get().FindByName("ClearHint");
  ASSERT_NE(hint, nullptr);

  Tap("ClearButton");
  EXPECT_EQ(Pixel(200, 100), kRed) << "the first tap only asks";
  EXPECT_TRUE(hint->activeSelf());
  Frames(4 * 60);  // too late for the second tap
  EXPECT_FALSE(hint->activeSelf());
  Tap("ClearButton");
  EXPECT_EQ(Pixel(200, 100), kRed);
  Tap("ClearButton");
  EXPECT_TRUE(AllWhite());
  EXPECT_FALSE(hint->activeSelf());
}

// The question without words: while the clear button waits for its second tap it is red,
// and the big tick beneath it confirms as well; after the few seconds it looks as before.
TEST_F(PaintScreenTest, ClearAsksWithARedButtonAndATickThatConfirms) {
  Open();
  Stroke(100, 100, 300, 100);
  GameObject* clear = SceneManager::Get().FindByName("ClearButton");
  GameObject* tick = SceneManager::Get().FindByName("ClearConfirmButton");
  ASSERT_TRUE(clear && tick);
  const ColorF rest = clear->GetComponent<Image>()->color;
  EXPECT_FALSE(IsLive(*tick));
  Tap("ClearButton");
  const ColorF asking = clear->GetComponent<Image>()->color;
  EXPECT_GT(asking.r - asking.g, rest.r - rest.g + 0.2f) << "a stronger red while it asks";
  EXPECT_TRUE(IsLive(*tick));
  Frames(4 * 60);
  EXPECT_FALSE(IsLive(*tick));
  EXPECT_EQ(clear->GetComponent<Image>()->color.g, rest.g) << "back to its own colour";
  EXPECT_EQ(Pixel(200, 100), kRed);
  Tap("ClearButton");
  Tap("ClearConfirmButton");
  EXPECT_TRUE(AllWhite()) << "the tick is a second tap";
  EXPECT_FALSE(IsLive(*tick));
}

TEST_F(PaintScreenTest, HomeButtonStoresAndLeaves) {
  Open("ColoringList12");  // the first blank sheet of the picture list
  Stroke(100, 100, 300, 100);
  Tap("HomeButton");
  EXPECT_EQ(SceneManager::Get().activeName(), "MainScene");
  EXPECT_TRUE(Preferences::HasKey("ColoringList12"));
  Frames(1);      // the list places itself before its first frame is drawn
  Tap("Item12");  // the list opens on the picture left last
  ASSERT_EQ(SceneManager::Get().activeName(), "PaintScene");
  EXPECT_EQ(Pixel(200, 100), kRed);
}

TEST_F(PaintScreenTest, TheBoardFollowsTheWindowSizeAndKeepsThePictureWhole) {
  ColoringBookManager& c = Open();
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{800, 1280}, std::pair{1280, 720}}) {
    Screen::SetSize(w, h);
    Frames(1);
    const auto& v = c.gameObject().GetComponent<MeshFilter>()->mesh->vertices;
    ASSERT_EQ(v.size(), 4u);
    Camera* camera = Camera::main();
    const Vec2 bl = camera->WorldToScreenPoint(v[0]), tr = camera->WorldToScreenPoint(v[2]);
    const float bw = tr.x - bl.x, bh = bl.y - tr.y;
    EXPECT_GT(bl.x, -0.5f) << w << "x" << h;
    EXPECT_LT(tr.x, w + 0.5f);
    EXPECT_GT(tr.y, -0.5f);
    EXPECT_LT(bl.y, h + 0.5f);
    EXPECT_NEAR(bw / bh, 1024.0f / 576.0f, 0.01f) << "undistorted at " << w << "x" << h;
    EXPECT_TRUE(bw > 0.9f * w || bh > 0.75f * h) << "the board fills most of the screen at " << w << "x" << h;

    // Painting still lands on the pixel under the pointer.
    c.OnClearButtonClicked();
    Down(600, 50);
    Up(600, 50);
    EXPECT_EQ(Pixel(600, 50), kRed);
    EXPECT_EQ(Pixel(600 + 9, 50), kWhite);
  }
}

}  // namespace
