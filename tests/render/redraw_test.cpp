// Frames drawn only when something would look different (Engine::Redraw::WhenChanged):
// plain field assignments anywhere in the scene are seen, unchanged frames are not drawn,
// and a task that reads the frame always gets one.
#include <functional>

#include "platform/device.h"
#include "platform/task_scheduler.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Handles that SetUp fills in and the change cases then write through, so a test alters the live
// scene by plain assignment, with no call that announces the change. The mesh and textures are
// shared pointers held here and by the scene's objects, so editing them edits what is drawn.
struct Parts {
  Camera* camera = nullptr;
  GameObject* panel = nullptr;
  Image* image = nullptr;
  Image* icon = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Renderer* board = nullptr;
  MeshPtr mesh;
  TexturePtr picture, other;
};

class Reader : public Behaviour {
 public:
  int reads = 0;
  // Suspends until the end of the frame, then reads the screen back. Only a successful read is
  // counted, so the count proves there was a frame to read.
  Task ReadOnce() {
    co_await WaitForEndOfFrame{};
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (CurrentDevice()->ReadScreen(rgb, w, h)) ++reads;
  }
};

class RedrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    DeviceConfig config;
    config.width = 320;
    config.height = 200;
    // The device has the same 320 by 200 size as the pixel camera below. If it cannot be made, the
    // ASSERT leaves SetUp before the scene is built.
    ASSERT_TRUE(Engine::Init(true, config));
    p.picture = std::make_shared<Texture>(8, 8);
    p.other = std::make_shared<Texture>(8, 8);
    p.mesh = QuadMesh(10, 10, 200, 150);
    LoadNow("redraw", [this](Scene& s) {
      p.camera = &PixelCamera(s, 320, 200);
      auto material = std::make_shared<Material>();
      material->SetTexture("_MainTex", p.picture);
      p.board = QuadObject(s, "board", p.mesh, material).GetComponent<Renderer>();
      GameObject& root = CanvasRoot(s);
      p.image = &ImageAt(root, "panel", {10, 10}, {100, 50}, {1, 0, 0, 1});
      p.panel = &p.image->gameObject();
      // The icon is a child of the panel, so hiding or moving the panel takes the icon and its
      // button along.
      p.icon = &ImageAt(*p.panel, "icon", {5, 5}, {20, 20});
      p.icon->sprite = Sprite::Whole(p.other);
      p.button = &p.icon->gameObject().AddComponent<Button>();
      GameObject& label = root.AddChild("label");
      label.AddComponent<UiRect>().Place({0, 0}, {10, 100}, {200, 40}, {0, 0});
      p.text = &label.AddComponent<Text>();
      p.text->text = "Hello";
      s.CreateObject("reader").AddComponent<Reader>();
    });
  }

  // Advances one frame and tells whether it was drawn. The step also uses up the pending change,
  // so a second call with nothing altered in between returns false.
  static bool StepDrew() {
    Engine::Step(kFrame, Engine::Redraw::WhenChanged);
    return Engine::lastFrame().drew;
  }

  Parts p;
};

// Each case is stepped twice: the first frame must be drawn, and the second must not, which shows
// that the change was noticed once and did not leave the scene looking altered for good.
TEST_F(RedrawTest, OnlyFramesThatLookDifferentAreDrawn) {
  EXPECT_TRUE(StepDrew()) << "the first frame";
  EXPECT_FALSE(StepDrew()) << "nothing changed";
  struct Case {
    const char* what;
    std::function<void(Parts&)> change;
  };
  // The cases build on each other and nothing is reset, so their order matters. The sprite and
  // button cases need the icon still enabled, the painted texture must come before the board's
  // material is given the other one, and the board's own changes must come before its renderer is
  // disabled. A change placed after its object stops showing would draw no frame and fail.
  const Case cases[] = {
      {"an image colour",
       [](Parts& p) {
         p.image->color = {0, 1, 0, 1};
       }},
      {"an object hidden", [](Parts& p) { p.panel->SetActive(false); }},
      {"and shown again", [](Parts& p) { p.panel->SetActive(true); }},
      {"a text", [](Parts& p) { p.text->text = "World"; }},
      {"a font size", [](Parts& p) { p.text->fontSize = 30; }},
      {"a widget moved",
       [](Parts& p) {
         p.panel->GetComponent<UiRect>()->anchoredPosition = {30, 12};
       }},
      {"a button pressed", [](Parts& p) { p.button->pressed = true; }},
      {"a button made inactive", [](Parts& p) { p.button->interactable = false; }},
      {"a sprite swapped", [](Parts& p) { p.icon->sprite = Sprite::Whole(p.picture); }},
      {"a graphic disabled",
       [](Parts& p) { p.icon->enabled = false; }},  // hides the icon: later icon changes would not show
      {"a corner radius", [](Parts& p) { p.image->cornerRadius = 6; }},
      {"a painted and applied texture",
       [](Parts& p) {
         // The write and the Apply go together here, as pixels reach the screen only once applied.
         p.picture->SetPixel32(1, 1, {9, 9, 9, 255});
         p.picture->Apply();
       }},
      {"a material colour",
       [](Parts& p) {
         p.board->material->color = {0.5f, 0.5f, 1, 1};
       }},
      {"a material's texture", [](Parts& p) { p.board->material->SetTexture("_MainTex", p.other); }},
      {"a mesh vertex", [](Parts& p) { p.mesh->vertices[2].x = 250; }},
      {"the camera moved", [](Parts& p) { p.camera->gameObject().localPosition.x += 3; }},
      {"a renderer disabled", [](Parts& p) { p.board->enabled = false; }},
      {"the background colour",
       [](Parts& p) {
         p.camera->backgroundColor = {0, 0, 0, 1};
       }},
  };
  for (const Case& c : cases) {
    c.change(p);
    EXPECT_TRUE(StepDrew()) << c.what;
    EXPECT_FALSE(StepDrew()) << c.what << ", then nothing more";
  }
  // The icon was disabled by an earlier case, so its new colour cannot alter the picture.
  p.icon->color = {0, 0, 1, 1};
  EXPECT_FALSE(StepDrew()) << "a change to a graphic that is not drawn";
  p.other->Apply();  // applied with nothing written: the picture is the same
  EXPECT_FALSE(StepDrew()) << "an Apply of an unchanged texture";
  p.other->SetPixel32(0, 0, {1, 2, 3, 4});  // written, not applied: the screen waits for Apply
  EXPECT_FALSE(StepDrew());
}

// The first step draws the opening frame and the second leaves nothing pending, so the draw that
// follows can only come from the waiting task.
TEST_F(RedrawTest, AFrameIsDrawnForATaskThatReadsIt) {
  StepDrew();
  StepDrew();
  auto* reader = SceneManager::Get().FindFirst<Reader>();
  reader->StartCoroutine(reader->ReadOnce());
  EXPECT_TRUE(StepDrew()) << "nothing changed, but a task reads the frame";
  // The read finishes within the same step that drew the frame.
  EXPECT_EQ(reader->reads, 1);
  // With the task done, unchanged frames are skipped again.
  EXPECT_FALSE(StepDrew());
}

// Step called without a redraw mode draws even when nothing changed. The second and third rounds
// show this, since a first frame would be drawn in either mode.
TEST_F(RedrawTest, ScriptedFramesAreAlwaysDrawn) {
  for (int i = 0; i < 3; ++i) {
    Engine::Step(kFrame);
    EXPECT_TRUE(Engine::lastFrame().drew);
  }
}

}  // namespace
}  // namespace rendertest
