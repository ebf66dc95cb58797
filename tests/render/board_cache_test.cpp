// The composed board of Masked materials: which rows a texture publishes as changed, which
// rows the composer redoes, and that a board drawn from the cache gives exactly the pixels
// of the two layers drawn one over the other.
#include <SDL2/SDL.h>

#include <cstring>
#include <random>

#include "platform/board_compose.h"
#include "platform/device.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// ---- Row tracking on Texture ----------------------------------------------------------

TEST(TextureRows, ApplyPublishesTheRowsWrittenSinceTheLastApply) {
  struct Case {
    const char* what;
    void (*write)(Texture&);
    RowSpan expected;
  };
  const Case cases[] = {
      {"nothing written", [](Texture&) {}, {}},
      {"one pixel",
       [](Texture& t) {
         t.SetPixel32(1, 3, {9, 9, 9, 9});
       },
       {3, 4}},
      {"two loaded rows far apart",
       [](Texture& t) {
         std::vector<uint8_t> b(t.rawData(), t.rawData() + t.byteSize());  // rawData marks all...
         t.Apply();                                                        // ...so publish that first
         b[2 * 4 * 4] ^= 1;
         b[5 * 4 * 4 + 7] ^= 1;
         t.LoadRawTextureData(b.data(), b.size());
       },
       {2, 6}},
      {"loading the same bytes",
       [](Texture& t) {
         std::vector<uint8_t> b(std::as_const(t).rawData(), std::as_const(t).rawData() + t.byteSize());
         t.LoadRawTextureData(b.data(), b.size());
       },
       {}},
      {"writable access", [](Texture& t) { t.rawData()[0] = 1; }, {0, 8}},
  };
  for (const Case& c : cases) {
    Texture t(4, 8);
    t.Apply();
    c.write(t);
    const int64_t seen = t.uploadCount();
    t.Apply();
    EXPECT_EQ(t.ChangedRowsSince(seen), c.expected) << c.what;
    EXPECT_TRUE(t.ChangedRowsSince(t.uploadCount()).empty()) << c.what << ": a current consumer";
    EXPECT_EQ(t.ChangedRowsSince(seen - 1), (RowSpan{0, 8})) << c.what << ": a consumer that missed one";
  }
}

// ---- The composer alone ---------------------------------------------------------------

TexturePtr Filled(int w, int h, Rgba c) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, c);
  t->Apply();
  return t;
}

// Line art with every alpha value somewhere, and random colours.
TexturePtr LineArt(int w, int h, uint32_t seed) {
  auto t = std::make_shared<Texture>(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = y * w + x;
      const uint8_t a = i % 3 == 0 ? uint8_t(i) : (i % 3 == 1 ? 0 : 255);
      t->SetPixel32(x, y, {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a});
    }
  t->Apply();
  return t;
}

void PaintRows(Texture& t, int y0, int y1, Rgba c) {
  std::vector<uint8_t> b(std::as_const(t).rawData(), std::as_const(t).rawData() + t.byteSize());
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < t.width(); ++x) std::memcpy(&b[(size_t(y) * t.width() + x) * 4], &c, 4);
  t.LoadRawTextureData(b.data(), b.size());
  t.Apply();
}

constexpr Rgba kUntinted{255, 255, 255, 255};

TEST(BoardComposer, RecomposesOnlyTheRowsThatChanged) {
  TexturePtr main = Filled(32, 40, {255, 255, 255, 255}), mask = LineArt(32, 40, 1);
  BoardComposer board;
  EXPECT_EQ(board.Update(main, mask, kUntinted), (RowSpan{0, 40}));
  EXPECT_TRUE(board.Update(main, mask, kUntinted).empty()) << "nothing changed";
  PaintRows(*main, 10, 21, {200, 0, 0, 255});
  EXPECT_EQ(board.Update(main, mask, kUntinted), (RowSpan{10, 21}));
  EXPECT_EQ(board.rowsComposed(), 40 + 11);
  main->Apply();  // applied again with nothing new
  EXPECT_TRUE(board.Update(main, mask, kUntinted).empty());
  main->SetPixel32(0, 30, {1, 2, 3, 255});  // written, not applied: the screen waits for Apply
  EXPECT_TRUE(board.Update(main, mask, kUntinted).empty());
  EXPECT_TRUE(board.exact());
}

TEST(BoardComposer, StartsOverForNewLineArtTexturesSizesAndTints) {
  struct Case {
    const char* what;
    void (*change)(TexturePtr& main, TexturePtr& mask, Rgba& tint);
    int rows;
  };
  const Case cases[] = {
      {"line art changed",
       [](TexturePtr&, TexturePtr& mask, Rgba&) {
         mask->SetPixel32(0, 5, {0, 0, 0, 255});
         mask->Apply();
       },
       40},
      {"another painting",
       [](TexturePtr& main, TexturePtr&, Rgba&) {
         main = Filled(32, 40, {1, 2, 3, 255});
       },
       40},
      {"another line art", [](TexturePtr&, TexturePtr& mask, Rgba&) { mask = LineArt(32, 40, 2); }, 40},
      {"another size",
       [](TexturePtr& main, TexturePtr& mask, Rgba&) {
         main = Filled(16, 24, {255, 255, 255, 255});
         mask = LineArt(16, 24, 3);
       },
       24},
      {"a tint",
       [](TexturePtr&, TexturePtr&, Rgba& tint) {
         tint = {255, 128, 0, 255};
       },
       40},
  };
  for (const Case& c : cases) {
    TexturePtr main = Filled(32, 40, {255, 255, 255, 255}), mask = LineArt(32, 40, 1);
    Rgba tint = kUntinted;
    BoardComposer board;
    board.Update(main, mask, tint);
    c.change(main, mask, tint);
    EXPECT_EQ(board.Update(main, mask, tint), (RowSpan{0, c.rows})) << c.what;
    EXPECT_EQ(board.height(), c.rows) << c.what;
  }
}

TEST(BoardComposer, TellsWhenItCannotStandInForTheTwoLayers) {
  TexturePtr main = Filled(8, 8, {255, 255, 255, 255}), mask = LineArt(8, 8, 1);
  EXPECT_TRUE(BoardComposer::Fits(main.get(), mask.get()));
  EXPECT_FALSE(BoardComposer::Fits(main.get(), LineArt(8, 9, 1).get())) << "sizes differ";
  EXPECT_FALSE(BoardComposer::Fits(main.get(), nullptr));
  mask->filterMode = FilterMode::Bilinear;
  EXPECT_FALSE(BoardComposer::Fits(main.get(), mask.get())) << "filtered samples do not compose";
  mask->filterMode = FilterMode::Point;

  BoardComposer board;
  board.Update(main, mask, kUntinted);
  EXPECT_TRUE(board.exact());
  PaintRows(*main, 3, 5, {10, 20, 30, 128});  // a translucent painting shows what is beneath it
  board.Update(main, mask, kUntinted);
  EXPECT_FALSE(board.exact());
  PaintRows(*main, 3, 4, {10, 20, 30, 255});
  board.Update(main, mask, kUntinted);
  EXPECT_FALSE(board.exact()) << "row 4 is still translucent";
  PaintRows(*main, 4, 5, {10, 20, 30, 255});
  board.Update(main, mask, kUntinted);
  EXPECT_TRUE(board.exact());
  board.Update(main, mask, {255, 255, 255, 200});
  EXPECT_FALSE(board.exact()) << "a translucent tint";
}

// ---- Drawn boards against the two layers drawn one over the other ---------------------

// Renders the same state twice: once as the board (Masked, through the cache) and once as
// the painting and the line art as two plain quads, the way the Masked shader drew before
// the cache; the frames must match byte for byte.
class BoardDrawTest : public RenderTest {
 protected:
  void Open(bool window, int w, int h) {
    DeviceConfig config;
    config.width = w;
    config.height = h;
    config.vsync = false;
    ASSERT_TRUE(Engine::Init(!window, config));
  }

  MaterialPtr masked = std::make_shared<Material>(Shader::Masked);

  std::vector<uint8_t> Frame() {
    Steps(1);
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    Device* d = Engine::device();
    if (!d->ReadScreen(rgb, w, h)) {  // a window's frame is gone once presented
      d->Render();
      EXPECT_TRUE(d->ReadScreen(rgb, w, h));
    }
    return rgb;
  }

  // Builds the scene with the board at world rectangle `r` (x0, y0, x1, y1) and answers its
  // material; `layered` draws the two layers as separate quads instead.
  MaterialPtr Build(bool layered, TexturePtr main, TexturePtr mask, ColorF tint, const float r[4]) {
    // One Masked material throughout, as the canvas keeps one: its board lives on between
    // frames, so what these tests see is the cache brought up to date, not a fresh one.
    MaterialPtr material = masked;
    material->SetTexture("_MainTex", main);
    material->SetTexture("_MaskTex", mask);
    material->color = tint;
    auto under = std::make_shared<Material>(), over = std::make_shared<Material>();
    under->SetTexture("_MainTex", main);
    over->SetTexture("_MainTex", mask);
    under->color = over->color = tint;
    LoadNow(layered ? "layers" : "board", [&](Scene& s) {
      PixelCamera(s, Screen::width(), Screen::height()).backgroundColor = {0.2f, 0.6f, 0.3f, 1};
      if (layered) {
        QuadObject(s, "painting", QuadMesh(r[0], r[1], r[2], r[3]), under, 0);
        QuadObject(s, "lineart", QuadMesh(r[0], r[1], r[2], r[3]), over, 1);
      } else {
        QuadObject(s, "board", QuadMesh(r[0], r[1], r[2], r[3]), material);
      }
    });
    return material;
  }

  // Answers whether the board drew without a GPU copy of the painting (meaningful when the
  // painting was never drawn before).
  bool ExpectSameAsLayers(TexturePtr main, TexturePtr mask, ColorF tint, const float r[4], const char* what) {
    Build(false, main, mask, tint, r);
    const auto board = Frame();
    const bool viaBoard = main->gpuHandle == nullptr;
    Build(true, main, mask, tint, r);
    const auto layers = Frame();
    EXPECT_EQ(layers.size(), board.size()) << what;
    if (layers.size() != board.size()) return viaBoard;
    size_t differing = 0;
    for (size_t i = 0; i < layers.size(); ++i) differing += layers[i] != board[i];
    EXPECT_EQ(differing, 0u) << what;
    return viaBoard;
  }
};

TEST_F(BoardDrawTest, TheBoardDrawsExactlyWhatTheTwoLayersDrew) {
  Open(false, 1280, 720);
  struct Case {
    const char* what;
    int w, h;
    ColorF tint;
    float rect[4];
  };
  const Case cases[] = {
      {"the game's board", 1024, 576, colors::kWhite, {16, 16, 1264, 598}},
      {"a tinted board", 1024, 576, {1, 0.5f, 0.25f, 1}, {16, 16, 1264, 598}},
      {"a portrait picture, magnified", 300, 500, colors::kWhite, {400, 10, 700, 710}},
      {"a big picture shrunk, split triangles", 2048, 1536, colors::kWhite, {0, 0, 960, 720}},
  };
  for (const Case& c : cases) {
    TexturePtr main = Filled(c.w, c.h, {255, 255, 255, 255}), mask = LineArt(c.w, c.h, 7);
    PaintRows(*main, c.h / 3, c.h / 2, {30, 140, 250, 255});
    EXPECT_TRUE(ExpectSameAsLayers(main, mask, c.tint, c.rect, c.what))
        << c.what << ": the board, not the painting, was drawn";
  }
}

TEST_F(BoardDrawTest, ChangesShowInTheNextFrameAndTranslucentPaintingsFallBack) {
  Open(false, 1280, 720);
  const float r[4] = {16, 16, 1264, 598};
  TexturePtr main = Filled(1024, 576, {255, 255, 255, 255}), mask = LineArt(1024, 576, 3);
  MaterialPtr m = Build(false, main, mask, colors::kWhite, r);
  Frame();
  PaintRows(*main, 100, 160, {250, 20, 20, 255});  // a stroke's band of rows
  ExpectSameAsLayers(main, mask, colors::kWhite, r, "after a stroke");

  PaintRows(*main, 120, 140, {20, 250, 20, 255});
  PaintRows(*main, 300, 301, {250, 20, 20, 100});
  ExpectSameAsLayers(main, mask, colors::kWhite, r, "a translucent row: the two layers are drawn");
  PaintRows(*main, 300, 301, {250, 20, 20, 255});
  ExpectSameAsLayers(main, mask, colors::kWhite, r, "back on the board, with what was painted meanwhile");

  // Swapping the painting for another texture, as loading a picture does.
  TexturePtr other = Filled(1024, 576, {0, 0, 90, 255});
  ExpectSameAsLayers(other, mask, colors::kWhite, r, "a new painting");
  TexturePtr small = Filled(512, 288, {90, 0, 0, 255});
  ExpectSameAsLayers(small, LineArt(512, 288, 4), colors::kWhite, r, "a new size");
}

TEST_F(BoardDrawTest, AResizedWindowDrawsTheSameBoardOverItsNewQuad) {
  Open(true, 640, 360);
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  TexturePtr main = Filled(512, 288, {255, 255, 255, 255}), mask = LineArt(512, 288, 5);
  PaintRows(*main, 50, 90, {0, 200, 0, 255});
  const float small[4] = {10, 10, 630, 350};
  ExpectSameAsLayers(main, mask, colors::kWhite, small, "before the resize");
  SDL_SetWindowSize(window, 900, 700);
  Steps(1);
  ASSERT_EQ(Screen::width(), 900);
  const float big[4] = {0, 100, 900, 606};
  ExpectSameAsLayers(main, mask, colors::kWhite, big, "after the resize");
}

}  // namespace
}  // namespace rendertest
