// The player's own pictures: PNG files of every colour type in <data folder>/pictures turned
// into line art, unusable files skipped with one log line, keys made from file names.
#include <unistd.h>

#include <fstream>

#include "app/assets.h"
#include "app/picture_list.h"
#include "platform/files.h"
#include "png_file.h"
#include "render/image_bytes.h"
#include "selection_fixture.h"
#include "support/hang_guard.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Writes a PNG of `w` x `h` whose every pixel is `sample` (channel values of the file's bit
// depth, as many as the colour type has); palette files get `sample` as their one entry.
void WritePngFile(const fs::path& path, int w, int h, int colorType, int bitDepth, std::vector<int> sample,
                  int paletteAlpha = -1) {
  std::vector<int> pixel = sample;
  if (colorType == PNG_COLOR_TYPE_PALETTE) pixel = {0};
  const int bytesPerSample = bitDepth == 16 ? 2 : 1;
  std::vector<png_byte> row(size_t(w) * pixel.size() * bytesPerSample);
  for (int x = 0; x < w; ++x)
    for (size_t c = 0; c < pixel.size(); ++c) {
      png_byte* p = &row[(size_t(x) * pixel.size() + c) * bytesPerSample];
      if (bitDepth == 16) {
        p[0] = static_cast<png_byte>(pixel[c] >> 8);  // PNG samples are big-endian
        p[1] = static_cast<png_byte>(pixel[c] & 0xFF);
      } else {
        p[0] = static_cast<png_byte>(pixel[c]);
      }
    }
  const auto palette = [&](png_structp png, png_infop info) {
    if (colorType != PNG_COLOR_TYPE_PALETTE) return;
    png_color entry{static_cast<png_byte>(sample[0]), static_cast<png_byte>(sample[1]),
                    static_cast<png_byte>(sample[2])};
    png_set_PLTE(png, info, &entry, 1);
    if (paletteAlpha >= 0) {
      png_byte alpha = static_cast<png_byte>(paletteAlpha);
      png_set_tRNS(png, info, &alpha, 1, nullptr);
    }
  };
  WritePngRows(path, w, h, bitDepth, colorType, palette, [&](int) { return row.data(); });
}

class PlayerPicturesTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    Files::SetDataDir(dir.string());
    folder = dir / "pictures";
    fs::create_directories(folder);
  }
  void TearDown() override {
    Files::SetDataDir("");
    SelectionTest::TearDown();
  }
  // The player's pictures of the refreshed list (after ours and the blank sheets).
  std::vector<app::PictureEntry> Theirs() {
    const auto& list = app::RefreshPictureList();
    const size_t ours = app::BuiltInMaskImages().size() + app::kBlankSheets;
    return {list.begin() + static_cast<std::ptrdiff_t>(std::min(ours, list.size())), list.end()};
  }
  fs::path folder;
};

TEST_F(PlayerPicturesTest, EveryColourTypeBecomesLineArt) {
  struct Case {
    const char* file;
    int colorType, bitDepth;
    std::vector<int> dark, light;
  };
  const Case cases[] = {
      {"grey.png", PNG_COLOR_TYPE_GRAY, 8, {20}, {240}},
      {"grey16.png", PNG_COLOR_TYPE_GRAY, 16, {5000}, {65000}},
      {"grey-alpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 255}, {0, 0}},  // clear black is paper
      {"grey-alpha16.png", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0, 65535}, {65535, 65535}},
      {"rgb.png", PNG_COLOR_TYPE_RGB, 8, {10, 20, 90}, {250, 250, 240}},
      {"rgb16.png", PNG_COLOR_TYPE_RGB, 16, {2000, 3000, 9000}, {65535, 65535, 65535}},
      {"rgba.png", PNG_COLOR_TYPE_RGBA, 8, {0, 0, 0, 255}, {255, 255, 255, 255}},  // opaque white is open
      {"rgba16.png", PNG_COLOR_TYPE_RGBA, 16, {0, 0, 0, 65535}, {0, 0, 0, 0}},
      {"palette.png", PNG_COLOR_TYPE_PALETTE, 8, {30, 30, 30}, {255, 255, 200}},
  };
  for (const Case& c : cases) {
    WritePngFile(folder / ("dark-" + std::string(c.file)), 40, 30, c.colorType, c.bitDepth, c.dark);
    WritePngFile(folder / ("light-" + std::string(c.file)), 40, 30, c.colorType, c.bitDepth, c.light);
  }
  WritePngFile(folder / "palette-clear.png", 40, 30, PNG_COLOR_TYPE_PALETTE, 8, {0, 0, 0}, 0);
  const auto theirs = Theirs();
  ASSERT_EQ(theirs.size(), std::size(cases) * 2 + 1) << "every file is listed";
  for (const app::PictureEntry& p : theirs) {
    SCOPED_TRACE(p.fileName);
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 30);
    const TexturePtr art = app::LineArt(p);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->width(), 40);
    EXPECT_EQ(art->height(), 30);
    const Rgba px = art->GetPixel32(10, 10);
    const bool dark = p.fileName.starts_with("dark-");
    EXPECT_EQ(px, dark ? (Rgba{0, 0, 0, 255}) : (Rgba{0, 0, 0, 0}));
  }
}

TEST_F(PlayerPicturesTest, TheLineArtRampsBetweenDarkAndLight) {
  struct Case {
    Rgba in;
    uint8_t alpha;
  };
  const Case cases[] = {
      {{0, 0, 0, 255}, 255},     {{64, 64, 64, 255}, 255},  {{128, 128, 128, 255}, 128},
      {{191, 191, 191, 255}, 2}, {{192, 192, 192, 255}, 0}, {{255, 255, 255, 255}, 0},
      {{0, 0, 0, 0}, 0},         {{0, 0, 0, 128}, 130},   // half-clear black over paper is mid grey
      {{255, 0, 0, 255}, 232},   {{0, 255, 0, 255}, 86},  // by luminance: red is darker than green
      {{255, 255, 255, 128}, 0},
  };
  Texture image(static_cast<int>(std::size(cases)), 1);
  for (size_t i = 0; i < std::size(cases); ++i) image.SetPixel32(static_cast<int>(i), 0, cases[i].in);
  const TexturePtr art = app::LineArtFromImage(image);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(art->GetPixel32(static_cast<int>(i), 0), (Rgba{0, 0, 0, cases[i].alpha}));
  }
}

TEST_F(PlayerPicturesTest, TooLargeAndBrokenFilesAreSkippedWithOneLogLineEach) {
  WritePngFile(folder / "a-good.png", 16, 16, PNG_COLOR_TYPE_GRAY, 8, {0});
  WritePngFile(folder / "b-wide.png", 4097, 2, PNG_COLOR_TYPE_GRAY, 8, {0});
  WritePngFile(folder / "c-largest.png", 4096, 4096, PNG_COLOR_TYPE_GRAY, 8, {255});
  std::ofstream(folder / "d-broken.png") << "\x89PNG\r\n\x1a\n this is not the rest of a picture";
  std::ofstream(folder / "e-empty.png");
  Log::ClearCaptured();
  auto theirs = Theirs();
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_EQ(theirs[0].fileName, "a-good.png");
  EXPECT_EQ(theirs[1].fileName, "c-largest.png");
  EXPECT_EQ(theirs[1].width, 4096);
  EXPECT_EQ(theirs[1].height, 4096);
  for (const char* name : {"b-wide.png", "d-broken.png", "e-empty.png"})
    EXPECT_EQ(LogLinesWith(name), 1) << name;
  Theirs();  // looking again at unchanged files logs nothing more
  for (const char* name : {"b-wide.png", "d-broken.png", "e-empty.png"})
    EXPECT_EQ(LogLinesWith(name), 1) << name;
}

TEST_F(PlayerPicturesTest, CutAndLyingFilesAreSkippedWithoutHangingTheList) {
  using imagebytes::Bytes;
  testsupport::HangGuard guard(std::chrono::seconds(60), "reading the pictures folder");
  const char text[] = "Title\0hello";
  const Bytes textData(text, text + sizeof text - 1);
  Bytes cut = imagebytes::PngSignature();  // 56 bytes: signature, IHDR, tEXt, end of file
  imagebytes::Chunk(cut, "IHDR", imagebytes::Ihdr(16, 16));
  imagebytes::Chunk(cut, "tEXt", textData);
  Bytes lying = imagebytes::Png(16, 16, Bytes(16 * 16 * 4, 0), {{"tEXt", textData}});
  lying[33 + 2] = 0x10;  // the tEXt chunk now announces 4 KB more than the file holds
  for (const auto& [name, bytes] : {std::pair{"cut.png", cut}, std::pair{"lying.png", lying}})
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  WritePngFile(folder / "good.png", 16, 16, PNG_COLOR_TYPE_GRAY, 8, {0});
  Log::ClearCaptured();
  // The list reads only headers, and both headers are sound: the files show as cards until
  // their line art is decoded, which refuses them at once (no hang) and drops them from the
  // list at its next look.
  auto theirs = Theirs();
  ASSERT_EQ(theirs.size(), 3u);
  for (const auto& picture : theirs)
    EXPECT_EQ(app::LineArtThumbnail(picture) != nullptr, picture.fileName == "good.png") << picture.fileName;
  for (const char* name : {"cut.png", "lying.png"}) EXPECT_EQ(LogLinesWith(name), 1) << name;
  theirs = Theirs();
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0].fileName, "good.png");
}

TEST_F(PlayerPicturesTest, KeysComeFromFileNamesSoNewFilesMoveNoProgress) {
  WritePngFile(folder / "zebra.png", 8, 8, PNG_COLOR_TYPE_GRAY, 8, {0});
  WritePngFile(folder / "Apple.PNG", 8, 8, PNG_COLOR_TYPE_GRAY, 8, {0});
  auto keys = [&] {
    std::vector<std::string> k;
    for (const auto& p : Theirs()) k.push_back(p.key);
    return k;
  };
  EXPECT_EQ(keys(), (std::vector<std::string>{"ColoringListfile:Apple.PNG", "ColoringListfile:zebra.png"}));
  WritePngFile(folder / "mouse.png", 8, 8, PNG_COLOR_TYPE_GRAY, 8, {0});
  EXPECT_EQ(keys(), (std::vector<std::string>{"ColoringListfile:Apple.PNG", "ColoringListfile:mouse.png",
                                              "ColoringListfile:zebra.png"}));
  // Ours keep their index keys, and the canvas's mask list lines up with the list.
  const auto& list = app::PictureList();
  EXPECT_EQ(list[0].key, "ColoringList0");
  EXPECT_EQ(list[12].key, "ColoringList12");
  EXPECT_EQ(list[12].lineArt, nullptr) << "a blank sheet";
  const auto& masks = app::MaskImages();
  ASSERT_GE(masks.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(masks[i], list[i].lineArt) << i;
}

TEST_F(PlayerPicturesTest, OnlyPngFilesOfTheFolderItselfCount) {
  WritePngFile(folder / "inside.png", 8, 8, PNG_COLOR_TYPE_GRAY, 8, {0});
  const fs::path outside = dir / "outside.png";
  WritePngFile(outside, 8, 8, PNG_COLOR_TYPE_GRAY, 8, {0});
  fs::create_symlink(outside, folder / "link-out.png");
  fs::create_symlink(folder / "inside.png", folder / "link-in.png");
  fs::create_directory(folder / "folder.png");
  WritePngFile(folder / "notes.txt", 8, 8, PNG_COLOR_TYPE_GRAY, 8, {0});
  EXPECT_EQ(app::PlayerPictureFiles(folder.string()),
            (std::vector<std::string>{"inside.png", "link-in.png"}));
  EXPECT_TRUE(app::PlayerPictureFiles((dir / "missing").string()).empty());
}

}  // namespace
