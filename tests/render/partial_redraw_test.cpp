// Frames that redraw only where something changed: the rectangle a change covers, and that
// the kept frame, redrawn in parts over many frames, is byte for byte the frame a drawer
// with no past draws from scratch.
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <random>

#include "platform/backends/sdl/sdl_draw.h"
#include "platform/frame_damage.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// ---- Texture rows on the screen -------------------------------------------------------

TEST(FrameDamage, TextureRowsMapOntoTheBandOfTheMeshTheyCover) {
  DrawnCall quad;  // screen x 10..110, y 20..220; v = 0 (row 0) at the bottom of the screen
  quad.screen = {{10, 220}, {10, 20}, {110, 20}, {110, 220}};
  quad.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  quad.triangles = {0, 1, 2, 0, 2, 3};
  quad.bounds = {10, 20, 100, 200};
  struct Case {
    const char* what;
    RowSpan rows;
    Rect expected;
  };
  const Case cases[] = {
      // rows 40..50 of 100, one row more each side: v 0.39..0.51, y 220 - 200 v, one pixel more
      {"a band", {40, 50}, {9, 117, 102, 26}},
      {"the bottom row", {0, 1}, {9, 215, 102, 6}},
      {"no rows", {}, {}},
  };
  for (const Case& c : cases) {
    const Rect r = ScreenOfRows(quad, c.rows, 100);
    EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.what;
    EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.what;
  }
  quad.uv[2] = {2, 1};  // a repeated texture: rows appear more than once
  const Rect all = ScreenOfRows(quad, {40, 50}, 100);
  EXPECT_EQ(all.h, quad.bounds.h);
}

// ---- Kept frames against frames drawn from scratch ------------------------------------

// A software renderer over its own RGBA surface, as the headless device has.
struct Surface {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<sdl::SceneDrawer> drawer;
  Surface(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    renderer = SDL_CreateSoftwareRenderer(surface);
    drawer = std::make_unique<sdl::SceneDrawer>(renderer, surface->format->format);
  }
  ~Surface() {
    drawer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  std::vector<uint8_t> Draw(bool capture = true) {
    drawer->Render();
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (capture) {
      EXPECT_TRUE(drawer->CaptureFrame());
      EXPECT_TRUE(drawer->CopyFrame(rgb, w, h));
    }
    return rgb;
  }
};

struct Board {
  TexturePtr painting, lineArt;
  MaterialPtr material;
  GameObject* panel = nullptr;
  GameObject* maskView = nullptr;  // a masked view over the board, as a scroll view has
  GameObject* maskContent = nullptr;
  Image* shade = nullptr;
  Image* icon = nullptr;
  Text* label = nullptr;
};

TexturePtr Picture(int w, int h, uint32_t seed, bool lineArt) {
  auto t = std::make_shared<Texture>(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t a = lineArt ? uint8_t((x * 7 + y * 3) % 3 == 0 ? 255
                                          : (x + y) % 5 == 0       ? rng()
                                                                   : 0)
                                : 255;
      t->SetPixel32(x, y, {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a});
    }
  t->Apply();
  return t;
}

void Paint(Texture& t, int x0, int y0, int x1, int y1, Rgba c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) t.SetPixel32(x, y, c);
  t.Apply();
}

class PartialRedrawTest : public RenderTest {
 protected:
  static constexpr int kW = 640, kH = 360;

  void SetUp() override {
    RenderTest::SetUp();
    Engine::InitWithoutDevice(kW, kH);
    b.painting = Picture(320, 180, 1, false);
    b.lineArt = Picture(320, 180, 2, true);
    b.material = std::make_shared<Material>(Shader::Masked);
    b.material->SetTexture("_MainTex", b.painting);
    b.material->SetTexture("_MaskTex", b.lineArt);
    TexturePtr iconPicture = Picture(128, 128, 3, true);
    LoadNow("partial", [&](Scene& s) {
      PixelCamera(s, kW, kH).backgroundColor = {0.9f, 0.85f, 0.7f, 1};
      QuadObject(s, "board", QuadMesh(40.3f, 20.6f, 610.2f, 330.9f), b.material);
      GameObject& root = CanvasRoot(s);
      // Widgets over the board: a translucent rounded panel, a scaled and tinted icon, a
      // label, and a plain bar.
      b.shade = &ImageAt(root, "panel", {20.5f, 60.25f}, {130, 220}, {1, 1, 1, 0.6f});
      b.shade->cornerRadius = 18;
      b.panel = &b.shade->gameObject();
      b.icon = &ImageAt(*b.panel, "icon", {17.3f, 30.6f}, {93, 71}, {0.8f, 0.4f, 1, 0.9f});
      b.icon->sprite = Sprite::Whole(iconPicture);
      Image& view = ImageAt(root, "view", {420.4f, 150.3f}, {150, 120}, {1, 1, 1, 0.3f});
      view.gameObject().AddComponent<RectMask>();
      b.maskView = &view.gameObject();
      Image& content =
          ImageAt(*b.maskView, "content", {-30.2f, -20.7f}, {260, 200}, {0.3f, 0.7f, 0.4f, 0.7f});
      content.cornerRadius = 24;
      b.maskContent = &content.gameObject();
      // A translucent strip drawn after the masked view, reaching past the part a stroke
      // under the view redraws: blended twice there if the mask's clip leaked out.
      ImageAt(root, "veil", {330, 230}, {300, 60}, {0.9f, 0.2f, 0.5f, 0.5f});
      ImageAt(root, "bar", {0, 0}, {1280, 34}, {0.2f, 0.3f, 0.8f, 1}).cornerRadius = 9;
      GameObject& label = root.AddChild("label");
      label.AddComponent<UiRect>().Place({0, 0}, {300, 200}, {400, 60}, {0, 0});
      b.label = &label.AddComponent<Text>();
      b.label->text = "Colours";
      b.label->color = {0.1f, 0.1f, 0.1f, 0.8f};
    });
  }

  Board b;
};

TEST_F(PartialRedrawTest, KeptFramesMatchFramesDrawnFromScratch) {
  Surface kept(kW, kH);
  kept.Draw();
  struct Case {
    const char* what;
    std::function<void(Board&)> change;
    bool partial;  // redraws less than the whole screen
    bool capture = true;
  };
  const Case cases[] = {
      {"a stroke across the middle of the painting",
       [](Board& b) {
         Paint(*b.painting, 30, 80, 290, 96, {200, 30, 30, 255});
       },
       true},
      {"a stroke under the panel, the icon and the label",
       [](Board& b) {
         Paint(*b.painting, 0, 60, 200, 140, {30, 200, 30, 255});
       },
       true},
      {"the bottom rows, not read back yet",
       [](Board& b) {
         Paint(*b.painting, 0, 0, 320, 3, {30, 30, 200, 255});
       },
       true, false},
      {"the top rows, under the bar",
       [](Board& b) {
         Paint(*b.painting, 0, 170, 320, 180, {9, 9, 9, 255});
       },
       true},
      {"the line art",
       [](Board& b) {
         Paint(*b.lineArt, 100, 40, 110, 45, {0, 0, 0, 255});
       },
       true},
      {"a translucent stroke: the two layers are drawn",
       [](Board& b) {
         Paint(*b.painting, 50, 100, 60, 104, {90, 90, 250, 100});
       },
       true},
      {"the painting opaque again",
       [](Board& b) {
         Paint(*b.painting, 50, 100, 60, 104, {90, 90, 250, 255});
       },
       true},
      {"the panel moved", [](Board& b) { b.panel->GetComponent<UiRect>()->anchoredPosition.x += 13.7f; },
       true},
      {"the icon's colour",
       [](Board& b) {
         b.icon->color = {1, 1, 1, 0.5f};
       },
       true},
      {"the label's text", [](Board& b) { b.label->text = "Stickers and patterns"; }, true},
      {"a stroke under the masked view",
       [](Board& b) {
         Paint(*b.painting, 200, 40, 300, 120, {240, 200, 20, 255});
       },
       true},
      {"the masked content scrolled",
       [](Board& b) { b.maskContent->GetComponent<UiRect>()->anchoredPosition.y -= 17.4f; }, true},
      {"the mask widened", [](Board& b) { b.maskView->GetComponent<UiRect>()->sizeDelta.x += 31; }, true},
      {"the panel hidden", [](Board& b) { b.panel->SetActive(false); }, false},
      {"nothing", [](Board&) {}, true},
      {"the tint of the board",
       [](Board& b) {
         b.material->color = {1, 0.9f, 0.8f, 1};
       },
       true},
  };
  for (const Case& c : cases) {
    c.change(b);
    const auto frame = kept.Draw(c.capture);
    const PixelRect redrawn = kept.drawer->lastRedrawn();
    EXPECT_EQ(redrawn.w * redrawn.h < kW * kH, c.partial) << c.what;
    if (!c.capture) continue;
    Surface fresh(kW, kH);
    const auto expected = fresh.Draw();
    ASSERT_EQ(frame.size(), expected.size()) << c.what;
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != expected[i];
    EXPECT_EQ(differing, 0u) << c.what;
  }
}

TEST_F(PartialRedrawTest, AStrokeRedrawsItsBandAndNothingElseChangesNothing) {
  Surface kept(kW, kH);
  kept.Draw();
  Paint(*b.painting, 100, 90, 120, 100, {1, 2, 3, 255});  // rows 90..100 of 180, near the middle
  kept.Draw();
  const PixelRect band = kept.drawer->lastRedrawn();
  EXPECT_LT(band.h, kH / 8) << "a band of the board, not the board";
  EXPECT_GT(band.y, 120);
  EXPECT_LT(band.y + band.h, 240);
  b.painting->Apply();  // applied again with nothing new
  kept.Draw();
  EXPECT_TRUE(kept.drawer->lastRedrawn().empty());
  EXPECT_FALSE(kept.drawer->Changed());
}

// Rounded rectangles that stay put are drawn from pictures of them made in their second
// frame; the frame must be the one that filling their fans gives, over the headless
// surface's format and a window's (no alpha channel).
class ShapeCacheTest : public RenderTest {};

TEST_F(ShapeCacheTest, KeptRoundedRectanglesDrawTheirFansPixelForPixel) {
  Engine::InitWithoutDevice(400, 300);
  struct Shape {
    Vec2 pos, size;
    float radius;
    ColorF color;
  };
  const Shape shapes[] = {
      {{10, 10}, {120, 80}, 20, {0.2f, 0.5f, 0.9f, 1}},               // opaque
      {{30.4f, 50.7f}, {200.3f, 90.1f}, 33, {1, 0.3f, 0.1f, 0.55f}},  // over it, translucent
      {{250.5f, 20.25f}, {44, 44}, 22, {0.1f, 0.8f, 0.2f, 0.8f}},     // a round swatch
      {{5.9f, 150.1f}, {390, 140}, 6.5f, {0, 0, 0, 0.3f}},            // a wide shade, small corners
      {{300, 200}, {3, 90}, 12, {0.9f, 0.9f, 0.1f, 1}},               // radius beyond half the width
      {{-20, 260}, {80, 60}, 14, {0.5f, 0.1f, 0.6f, 0.9f}},           // off the left edge
  };
  LoadNow("shapes", [&](Scene& s) {
    PixelCamera(s, 400, 300).backgroundColor = {0.95f, 0.9f, 0.8f, 1};
    GameObject& root = CanvasRoot(s);
    int i = 0;
    for (const Shape& sh : shapes)
      ImageAt(root, "shape " + std::to_string(i++), sh.pos, sh.size, sh.color).cornerRadius = sh.radius;
  });
  Camera* camera = Camera::main();
  for (Uint32 format : {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_RGB888}}) {
    Surface kept(400, 300, format);
    const auto first = kept.Draw();     // every shape filled as a fan
    camera->backgroundColor.g -= 0.1f;  // the whole frame again, now from the pictures
    const auto second = kept.Draw();
    Surface fresh(400, 300, format);
    const auto expected = fresh.Draw();
    ASSERT_EQ(second.size(), expected.size());
    size_t differing = 0, changed = 0;
    for (size_t i = 0; i < second.size(); ++i) {
      differing += second[i] != expected[i];
      changed += second[i] != first[i];
    }
    EXPECT_EQ(differing, 0u) << SDL_GetPixelFormatName(format);
    EXPECT_GT(changed, 0u) << "the second frame was drawn";
    camera->backgroundColor.g += 0.1f;
  }
}

}  // namespace
}  // namespace rendertest
