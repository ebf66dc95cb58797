// The player's pictures that declare 4096 x 4096: the list and the grid show them within a
// memory budget, their cards show the stored progress under the line art, scaled down, and
// the canvas opened on one has the picture's full size, line art and stored picture.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/files.h"
#include "platform/preference_keys.h"
#include "platform/scroll_rect.h"
#include "png_file.h"
#include "selection/launchers.h"
#include "selection_fixture.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 4096;
constexpr int kHuge = 16, kSmall = 500;
constexpr int kOurs = 15;  // our 12 pictures and 3 blank sheets come first

// AddressSanitizer keeps freed memory in quarantine and maps shadow memory: resident figures
// mean nothing there (the benchmark and the release tests measure).
#ifdef __SANITIZE_ADDRESS__
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A grey PNG, white, with a black frame `frame` pixels wide and a black bar across file rows
// [barTop, barTop + 16) (the file's rows run top first). One colour a row: a few KB.
void WriteLineArt(const fs::path& path, int w, int h, int frame, int barTop) {
  std::vector<png_byte> open(size_t(w), 255), solid(size_t(w), 0);
  for (int x = 0; x < frame; ++x) open[size_t(x)] = open[size_t(w - 1 - x)] = 0;
  WritePngRows(path, w, h, 8, PNG_COLOR_TYPE_GRAY, nullptr, [&](int y) {
    const bool dark = y < frame || y >= h - frame || (y >= barTop && y < barTop + 16);
    return dark ? solid.data() : open.data();
  });
}

class LargePicturesTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // A screen of the size the thumbnails are made for, whose renderer keeps a copy of every
    // texture it draws, as the game's does.
    Engine::Shutdown();
    ASSERT_TRUE(Engine::Init(true, DeviceConfig{1920, 1080}));
    Files::SetDataDir(dir.string());
    const fs::path folder = dir / "pictures";
    fs::create_directories(folder);
    WriteLineArt(dir / "big.png", kSide, kSide, 16, 2000);
    WriteLineArt(dir / "small.png", 64, 48, 2, 20);
    char name[64];
    for (int i = 0; i < kHuge; ++i) {
      std::snprintf(name, sizeof name, "a-big-%02d.png", i);
      fs::copy_file(dir / "big.png", folder / name);
    }
    for (int i = 0; i < kSmall; ++i) {
      std::snprintf(name, sizeof name, "b-small-%03d.png", i);
      fs::copy_file(dir / "small.png", folder / name);
    }
    // The first large picture painted: its left half red, its right half blue.
    std::vector<uint8_t> painted(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < painted.size(); i += 4) {
      const bool left = i / 4 % kSide < kSide / 2;
      painted[i] = left ? 230 : 20;
      painted[i + 1] = 20;
      painted[i + 2] = left ? 20 : 230;
      painted[i + 3] = 255;
    }
    Store(kPainted, painted);
  }
  void TearDown() override {
    Files::SetDataDir("");
    SelectionTest::TearDown();
  }
  static void Open(const char* scene) {
    SceneManager::Get().LoadScene(scene);
    SceneManager::Get().ApplyPending();
    Frames(1);
  }
  static inline const std::string kPainted = prefkeys::PictureFileKey("a-big-00.png");
};

TEST_F(LargePicturesTest, TheListsStayWithinTheirBudgetAndTheCanvasGetsTheWholePicture) {
  ColoringBookManager::ID = kPainted;  // the list opens on it
  Open("MainScene");
  Frames(10);
  ScrollListManager& list = List();
  ASSERT_EQ(list.gameObject().childCount(), size_t(kOurs + kHuge + kSmall));
  EXPECT_EQ(list.currentCharacter, kOurs);

  // The painted card: the stored picture decoded at 4096 x 4096, shown scaled down to the
  // largest card, under the line art scaled down alike.
  SpritePtr progress = Shown(kOurs);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->texture->width(), 608);
  EXPECT_EQ(progress->texture->height(), 608);
  EXPECT_EQ(progress->texture->GetPixel32(100, 300), (Rgba{230, 20, 20, 255}));
  EXPECT_EQ(progress->texture->GetPixel32(500, 300), (Rgba{20, 20, 230, 255}));
  auto* art = Item(kOurs).GetChild(0)->GetComponent<Image>();
  ASSERT_NE(art->sprite, nullptr);
  EXPECT_TRUE(art->enabled);
  const Texture& lines = *art->sprite->texture;
  EXPECT_EQ(lines.width(), 608);
  EXPECT_EQ(lines.height(), 608);
  EXPECT_EQ(lines.GetPixel32(0, 0).a, 255) << "the frame";
  EXPECT_EQ(lines.GetPixel32(300, 100).a, 0) << "open paper";
  // The bar: file rows 2000..2015 are picture rows 2080..2095 from the bottom, 308.8..311.1
  // on the thumbnail.
  EXPECT_EQ(lines.GetPixel32(300, 310).a, 255);
  EXPECT_GT(lines.GetPixel32(300, 308).a, 0);

  // Through every large picture and far beyond: what the cards hold follows the view.
  for (int i = kOurs; i < kOurs + kHuge + 2; ++i) {
    list.SetNewPos(i);
    Frames(6);
  }
  list.SetNewPos(300);
  Frames(6);
  int shown = 0;
  for (int i = 0; i < static_cast<int>(list.gameObject().childCount()); ++i) shown += Shown(i) != nullptr;
  EXPECT_LE(shown, 13) << "only cards near the current one hold a thumbnail";
  const double carousel = ResidentMB();
  if (kMeasureMemory) {
    EXPECT_LT(carousel, 400) << "resident MB after the carousel";
  }

  // The sheet grid, scrolled across the large pictures.
  Open("LevelScene");
  auto* scroll = SceneManager::Get().FindFirst<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  for (float at = 0; at <= 0.1f; at += 0.01f) {
    scroll->SetHorizontalNormalizedPosition(at);
    Frames(8);
  }
  const double grid = ResidentMB();
  if (kMeasureMemory) {
    EXPECT_LT(grid, 400) << "resident MB after the grid";
  }
  std::printf("resident: %.0f MB after the carousel, %.0f MB after the grid\n", carousel, grid);

  // Opened from the grid: the canvas has the picture's own size, its line art and its
  // stored progress.
  auto* launcher = SceneManager::Get().FindFirst<LoadScene>();
  ASSERT_NE(launcher, nullptr);
  launcher->LoadGame(kOurs);
  SceneManager::Get().ApplyPending();
  Frames(1);
  auto* canvas = SceneManager::Get().FindFirst<ColoringBookManager>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(ColoringBookManager::ID, kPainted);
  EXPECT_EQ(ColoringBookManager::maskTexIndex, kOurs);
  ASSERT_EQ(canvas->texWidth, kSide);
  ASSERT_EQ(canvas->texHeight, kSide);
  ASSERT_EQ(canvas->maskPixels.size(), size_t(kSide) * kSide * 4);
  auto maskAlpha = [&](int x, int y) { return canvas->maskPixels[(size_t(y) * kSide + x) * 4 + 3]; };
  EXPECT_EQ(maskAlpha(5, 5), 255) << "the frame";
  EXPECT_EQ(maskAlpha(2000, 2079), 0);
  EXPECT_EQ(maskAlpha(2000, 2080), 255) << "the bar's first row from the bottom";
  EXPECT_EQ(maskAlpha(2000, 2095), 255);
  EXPECT_EQ(maskAlpha(2000, 2096), 0);
  EXPECT_EQ(maskAlpha(2000, 1000), 0);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = canvas->pixels.data() + (size_t(y) * kSide + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(100, 100), (Rgba{230, 20, 20, 255}));
  EXPECT_EQ(pixel(3000, 3000), (Rgba{20, 20, 230, 255}));
}

}  // namespace
