// The headless device drawing real frames: world quads, masked materials, widgets, text,
// read back with ReadScreen.
#include <cmath>

#include "platform/device.h"
#include "platform/net/remote_text.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Draws small scenes on a headless engine and checks single pixels of the result. Most tests build
// a scene inside LoadNow, then call Frame, which steps the engine once and copies the screen into
// `rgb`; At picks a pixel from that copy and Near compares it with a tolerance. At needs a
// successful Frame before it, because `rgb` starts empty, and it goes on showing the old picture
// until Frame runs again. Quads are placed in world units with y up, while At and the widgets
// count y down from the top.
constexpr int kW = 1280, kH = 720;

class HeadlessRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    DeviceConfig config;
    config.width = kW;
    config.height = kH;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // working headless device.
    ASSERT_TRUE(Engine::Init(true, config));
    ASSERT_TRUE(Engine::device()->headless());
  }

  // Runs one frame and reads it back.
  void Frame() {
    Steps(1);
    int w = 0, h = 0;
    // An ASSERT here returns from Frame alone: the calling test goes on, with whatever `rgb` then
    // holds.
    ASSERT_TRUE(Engine::device()->ReadScreen(rgb, w, h));
    // At takes kW as the row stride, so a picture of another width would give it the wrong pixels.
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
  }
  // Screen pixel, top-left origin.
  Rgba At(int x, int y) const {
    // Rows are packed, three bytes to a pixel, top row first: At(2, 1) starts at byte (1 * 1280 +
    // 2) * 3 = 3846. x and y must lie on the screen. The read-back carries no alpha, so 255 is
    // filled in.
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kW + x) * 3;
    return {p[0], p[1], p[2], 255};
  }
  // Compares each channel on its own and leaves alpha out. The default tolerance absorbs the
  // rounding of colour conversion and blending.
  static bool Near(Rgba a, Rgba b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  }

  // The last frame read, overwritten by the next Frame; a test that compares two frames has to
  // copy it first.
  std::vector<uint8_t> rgb;
};

// A texture whose every texel tells where it is: r, g = low bytes of x, y; b = high nibbles.
TexturePtr CoordinateTexture(int w, int h) {
  // Twelve bits are kept for each coordinate, so sides up to 4096 give every texel a colour of its
  // own.
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {uint8_t(x), uint8_t(y), uint8_t((x >> 8) << 4 | (y >> 8)), 255});
  return t;
}
struct Texel {
  int x, y;
};
// Puts the low bytes and the nibbles of blue together again. Texel (1023, 575) is stored as r =
// 255, g = 63, b = 3 << 4 | 2 = 50, and comes back as 255 + 3 * 256 = 1023 and 63 + 2 * 256 = 575.
Texel Decode(Rgba c) { return {c.r | (c.b >> 4) << 8, c.g | (c.b & 15) << 8}; }

TexturePtr Solid(int w, int h, Rgba c) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, c);
  return t;
}

MaterialPtr Textured(TexturePtr tex, Shader shader = Shader::Unlit) {
  auto m = std::make_shared<Material>(shader);
  m->SetTexture("_MainTex", std::move(tex));
  return m;
}

MaterialPtr Colored(ColorF c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  return m;
}

TEST_F(HeadlessRenderTest, ABigPictureQuadShowsUprightAtItsFourCorners) {
  // The board as the game builds it: a 1024 x 576 picture over the whole 1280 x 720 screen,
  // triangles {0,1,2, 0,2,3}, the order that trips SDL's software renderer unless fixed.
  LoadNow("board", [](Scene& s) {
    PixelCamera(s);
    QuadObject(s, "board", QuadMesh(0, 0, kW, kH), Textured(CoordinateTexture(1024, 576)));
  });
  Frame();
  struct Corner {
    const char* name;
    int sx, sy;
    Texel texel;
  };
  // Texture row 0 is the bottom one, so the top of the screen shows row 575. A pixel covers 0.8
  // texels each way: the middle pixel's centre is at x 640.5, giving 512.4, and at 359.5 from the
  // bottom, giving 287.6, hence {512, 287}.
  const Corner corners[] = {
      {"top-left", 0, 0, {0, 575}},           {"top-right", kW - 1, 0, {1023, 575}},
      {"bottom-left", 0, kH - 1, {0, 0}},     {"bottom-right", kW - 1, kH - 1, {1023, 0}},
      {"middle", kW / 2, kH / 2, {512, 287}},
  };
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.name);
    Texel got = Decode(At(c.sx, c.sy));
    EXPECT_NEAR(got.x, c.texel.x, 1);
    EXPECT_NEAR(got.y, c.texel.y, 1);
  }
}

TEST_F(HeadlessRenderTest, EveryPixelOfAQuadShowsItsTexel) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;  // world = screen pixels, y up
    float u0, v0, u1, v1;  // on texel boundaries: SDL snaps coordinates to whole texels
    std::vector<int> triangles;
  };
  // The first two cases split the same rectangle along different diagonals and the last turns the
  // winding round; the picture must not depend on either. The fractions land on whole texels:
  // 0.3125 * 1024 = 320, 0.9375 * 576 = 540.
  const Case cases[] = {
      {"whole picture", 0, 0, kW, kH, 0, 0, 1, 1, {0, 1, 2, 0, 2, 3}},
      {"other diagonal", 0, 0, kW, kH, 0, 0, 1, 1, {0, 1, 3, 1, 2, 3}},
      {"upper-right quarter", 0, 0, kW, kH, 0.5f, 0.5f, 1, 1, {0, 1, 2, 0, 2, 3}},
      {"off-centre part", 0, 0, kW, kH, 0.25f, 0.125f, 0.875f, 0.9375f, {0, 1, 2, 0, 2, 3}},
      {"smaller quad", 200, 100, 1000, 600, 0.3125f, 0.25f, 1, 1, {0, 1, 2, 0, 2, 3}},
      {"reversed winding", 0, 0, kW, kH, 0.5f, 0, 1, 0.5f, {0, 3, 2, 0, 2, 1}},
  };
  const int tw = 1024, th = 576;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadNow(c.name, [&](Scene& s) {
      PixelCamera(s);
      MeshPtr mesh = QuadMesh(c.x0, c.y0, c.x1, c.y1, 0, c.u0, c.v0, c.u1, c.v1);
      mesh->triangles = c.triangles;
      QuadObject(s, "quad", mesh, Textured(CoordinateTexture(tw, th)));
    });
    Frame();
    int wrong = 0, checked = 0;
    // World y turns into screen y here: the smaller quad's 100..600 becomes rows 120..620. Two
    // pixels are left out along each edge, where rounding could pick a neighbour, and every third
    // pixel is enough to catch a skewed triangle.
    for (int sy = int(kH - c.y1) + 2; sy < kH - c.y0 - 2; sy += 3)
      for (int sx = int(c.x0) + 2; sx < c.x1 - 2; sx += 3) {
        // Works out the texture coordinate at the pixel's centre, hence the 0.5. In the smaller
        // quad, sx = 202 gives u = 0.3125 + 2.5 / 800 * 0.6875, about 0.3146, which is texel 322.
        float u = c.u0 + (sx + 0.5f - c.x0) / (c.x1 - c.x0) * (c.u1 - c.u0);
        float v = c.v0 + (kH - (sy + 0.5f) - c.y0) / (c.y1 - c.y0) * (c.v1 - c.v0);
        Texel got = Decode(At(sx, sy));
        ++checked;
        // Mismatches are counted instead of expected one by one, so a broken case reports one
        // number and not many thousands of failures.
        if (std::abs(got.x - int(u * tw)) > 1 || std::abs(got.y - int(v * th)) > 1) ++wrong;
      }
    // Keeps the case from passing on an empty loop; the smaller quad alone gives 266 * 166 = 44156
    // samples.
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(HeadlessRenderTest, MaskedMaterialsBlendTheLineArtOverThePainting) {
  auto mask = std::make_shared<Texture>(64, 64);  // transparent, but:
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (x < 32)
        mask->SetPixel32(x, y, {0, 0, 0, 255});  // left half: opaque black
      else if (y < 16)
        mask->SetPixel32(x, y, {0, 0, 0, 128});  // bottom right: half black
    }
  MaterialPtr material = Textured(Solid(64, 64, {255, 0, 0, 255}), Shader::Masked);
  material->SetTexture("_MaskTex", mask);
  LoadNow("masked", [&](Scene& s) {
    PixelCamera(s).backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    // 512 pixels over 64 texels is 8 pixels a texel: the opaque half ends at screen x 456, and the
    // half-black patch fills the lowest 128 rows, y 492..620.
    QuadObject(s, "board", QuadMesh(200, 100, 712, 612), material);  // screen x 200..712, y 108..620
  });
  Frame();
  EXPECT_TRUE(Near(At(250, 300), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(650, 200), {255, 0, 0, 255}));
  // Black at alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the red.
  EXPECT_TRUE(Near(At(650, 600), {127, 0, 0, 255}, 3));
  EXPECT_TRUE(Near(At(50, 50), {51, 102, 153, 255}));

  material->shader = Shader::Unlit;  // the same slots, but Unlit draws "_MainTex" only
  Frame();
  EXPECT_TRUE(Near(At(250, 300), {255, 0, 0, 255}));
}

TEST_F(HeadlessRenderTest, RenderersDrawBySortingOrderThenHierarchy) {
  GameObject* hidden = nullptr;
  LoadNow("sorting", [&](Scene& s) {
    PixelCamera(s);
    // Red comes first but has the higher order, so drawing in hierarchy order alone would put blue
    // on top of it. Green ties with red, which leaves the hierarchy to decide between them.
    QuadObject(s, "red", QuadMesh(100, 100, 500, 500), Colored({1, 0, 0, 1}), 5);
    QuadObject(s, "blue", QuadMesh(100, 100, 700, 500), Colored({0, 0, 1, 1}), 1);
    QuadObject(s, "green", QuadMesh(300, 100, 500, 500), Colored({0, 1, 0, 1}), 5);
    // The two black quads cover the whole screen at the highest order, so either one would blacken
    // every sample below if it were drawn. One is switched off by its renderer, the other by its
    // object.
    QuadObject(s, "off", QuadMesh(0, 0, kW, kH), Colored({0, 0, 0, 1}), 9).GetComponent<Renderer>()->enabled =
        false;
    hidden = &QuadObject(s, "hidden", QuadMesh(0, 0, kW, kH), Colored({0, 0, 0, 1}), 9);
    hidden->SetActive(false);
  });
  Frame();
  EXPECT_TRUE(Near(At(200, 400), {255, 0, 0, 255}));  // red over blue
  EXPECT_TRUE(Near(At(400, 400), {0, 255, 0, 255}));  // green: same order as red, later
  EXPECT_TRUE(Near(At(600, 400), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(900, 400), {255, 255, 255, 255}));
}

TEST_F(HeadlessRenderTest, TexturesChangeOnScreenOnlyAfterApply) {
  TexturePtr tex = Solid(16, 16, {255, 0, 0, 255});
  LoadNow("apply", [&](Scene& s) {
    PixelCamera(s);
    QuadObject(s, "board", QuadMesh(0, 0, kW, kH), Textured(tex));
  });
  Frame();
  EXPECT_TRUE(Near(At(640, 360), {255, 0, 0, 255}));
  EXPECT_NE(tex->gpuHandle, nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tex->SetPixel32(x, y, {0, 255, 0, 255});
  Frame();
  EXPECT_TRUE(Near(At(640, 360), {255, 0, 0, 255})) << "the GPU copy waits for Apply";
  tex->Apply();
  // One upload after two frames, 256 pixel writes and one Apply: writing a pixel does not count as
  // an upload.
  EXPECT_EQ(tex->uploadCount(), 1);
  Frame();
  EXPECT_TRUE(Near(At(640, 360), {0, 255, 0, 255}));

  // The screen as a render target: rows counted from the bottom.
  Texture grab(4, 2);
  Graphics::ReadPixels(grab, 0, 0, 4, 2);
  // (3, 1) is the far corner of the 4 x 2 grab, so a copy that stopped early would show here.
  EXPECT_EQ(grab.GetPixel32(3, 1), (Rgba{0, 255, 0, 255}));
}

TEST_F(HeadlessRenderTest, WidgetsDrawImagesSpritesAndRoundedPanels) {
  auto twoRows = std::make_shared<Texture>(2, 2);  // bottom row red, top row yellow
  twoRows->SetPixel32(0, 0, {255, 0, 0, 255});
  twoRows->SetPixel32(1, 0, {255, 0, 0, 255});
  twoRows->SetPixel32(0, 1, {255, 255, 0, 255});
  twoRows->SetPixel32(1, 1, {255, 255, 0, 255});
  auto quadrants = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      quadrants->SetPixel32(x, y, x >= 2 && y >= 2 ? Rgba{0, 0, 255, 255} : Rgba{0, 0, 0, 255});
  LoadNow("widgets", [&](Scene& s) {
    GameObject& canvas = CanvasRoot(s);
    ImageAt(canvas, "plain", {100, 100}, {200, 100}, {0, 0, 1, 1});
    ImageAt(canvas, "rounded", {400, 100}, {200, 200}, {0, 1, 0, 1}).cornerRadius = 40;
    Image& upright = ImageAt(canvas, "upright", {700, 100}, {100, 100});
    upright.sprite = Sprite::Whole(twoRows);
    upright.preserveAspect = false;
    Image& fitted = ImageAt(canvas, "fitted", {900, 100}, {100, 100});
    // A 4 x 2 piece in a 100 x 100 box keeps its shape at 100 x 50, which leaves bands of 25
    // pixels: the sprite covers y 125..175, so y 110 below is still background.
    fitted.sprite = Sprite::Create(quadrants, {0, 0, 4, 2}, {0.5f, 0.5f});  // 2:1, fitted inside
    Image& corner = ImageAt(canvas, "corner", {1100, 100}, {100, 100});
    corner.sprite = Sprite::Create(quadrants, {2, 2, 2, 2}, {0.5f, 0.5f});  // the upper-right quarter
    Image& tinted = ImageAt(canvas, "tinted", {100, 400}, {100, 100});
    tinted.gameObject().AddComponent<Button>().normalTint = {0.5f, 0.5f, 0.5f, 1};
    Image& hiddenParent = ImageAt(canvas, "hidden", {300, 400}, {100, 100}, {0, 0, 0, 1});
    hiddenParent.gameObject().SetActive(false);
    // The child is active itself and lies exactly over its parent, so the one sample at (350, 450)
    // shows that neither is drawn.
    ImageAt(hiddenParent.gameObject(), "child of hidden", {0, 0}, {100, 100}, {0, 0, 0, 1});
    ImageAt(canvas, "disabled", {500, 400}, {100, 100}, {0, 0, 0, 1}).enabled = false;
  });
  Frame();
  const Rgba white{255, 255, 255, 255};
  EXPECT_TRUE(Near(At(200, 150), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(500, 200), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(401, 200), {0, 255, 0, 255}));
  // The corner's arc is centred at (440, 140) with radius 40; this pixel is about 53 away, outside
  // it. (401, 200) is on the straight part of the side and stays filled.
  EXPECT_TRUE(Near(At(402, 102), white)) << "rounded corner";
  EXPECT_TRUE(Near(At(750, 110), {255, 255, 0, 255})) << "the picture's top row at the top";
  EXPECT_TRUE(Near(At(750, 190), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(950, 110), white)) << "a wide sprite leaves bands above and below";
  EXPECT_TRUE(Near(At(950, 150), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(1150, 150), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(150, 450), {128, 128, 128, 255}, 3));
  EXPECT_TRUE(Near(At(350, 450), white));
  EXPECT_TRUE(Near(At(550, 450), white));
}

TEST_F(HeadlessRenderTest, TextDrawsDarkGlyphsInsideItsRect) {
  Text* text = nullptr;
  LoadNow("text", [&](Scene& s) {
    GameObject& canvas = CanvasRoot(s);
    GameObject& obj = canvas.AddChild("label");
    obj.AddComponent<UiRect>().Place({0, 0}, {100, 300}, {400, 100}, {0, 0});
    text = &obj.AddComponent<Text>();
    text->text = "Hello, painter";
    text->fontSize = 40;
    text->color = colors::kBlack;
  });
  // Counts pixels dark enough to belong to a stroke. The threshold drops the paler edge pixels of
  // antialiased glyphs on the white screen.
  auto darkPixels = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y).r < 100;
    return n;
  };
  Frame();
  int regular = darkPixels(100, 300, 500, 400);
  EXPECT_GT(regular, 300);
  // Looks at the full width above and below the label, leaving ten rows of margin on either side
  // of it.
  EXPECT_EQ(darkPixels(0, 0, kW, 290) + darkPixels(0, 410, kW, kH), 0);
  text->bold = true;
  Frame();
  EXPECT_GT(darkPixels(100, 300, 500, 400), regular) << "bold strokes are wider";
  EXPECT_FALSE(Logged("no font"));
}

// SDL_ttf's wrapped layout costs about the square of a text's length, so one text widget lays
// out at most 2000 characters, whatever their source: a longer text draws exactly as its
// first 1999 characters and an ellipsis would.
TEST_F(HeadlessRenderTest, AVeryLongTextDrawsAsItsFirstTwoThousandCharacters) {
  // Each round adds 13 bytes but 11 characters, since each accented letter takes two bytes. A
  // limit counted in bytes would therefore cut at another place than one counted in characters.
  std::string words;
  while (words.size() < 20'000) words += "colour \xc3\xa9t\xc3\xa9 ";
  Text* text = nullptr;
  LoadNow("text", [&](Scene& s) {
    GameObject& obj = CanvasRoot(s).AddChild("label");
    obj.AddComponent<UiRect>().Place({0, 0}, {40, 20}, {1200, 680}, {0, 0});
    text = &obj.AddComponent<Text>();
    text->fontSize = 12;
    text->color = colors::kBlack;
  });
  text->text = words;
  Frame();
  const std::vector<uint8_t> whole = rgb;
  text->text = platform::CutToCharacters(words, 2000);
  // Without a real cut the two frames would be equal for no reason worth testing.
  ASSERT_LT(text->text.size(), words.size());
  Frame();
  EXPECT_TRUE(whole == rgb) << "the long text drew otherwise than its first 2000 characters";
  // The control: it shows that text past the 1500th character is still visible in the rect. If the
  // text overflowed earlier, the equality above would prove nothing about the limit.
  text->text = platform::CutToCharacters(words, 1500);
  Frame();
  EXPECT_FALSE(whole == rgb) << "a shorter text should draw otherwise";
}

TEST_F(HeadlessRenderTest, NothingToReadBeforeTheFirstFrame) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  EXPECT_FALSE(Engine::device()->ReadScreen(pixels, w, h));
  Frame();
  EXPECT_TRUE(Near(At(10, 10), {255, 255, 255, 255})) << "no camera: a white screen";
}

}  // namespace
}  // namespace rendertest
