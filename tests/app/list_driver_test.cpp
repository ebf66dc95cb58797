// The picture list and the sheet grid through the game binary: opening a picture from the
// carousel, painting it, coming back and seeing its thumbnail; steps, drags and the grid.
#include <algorithm>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "platform/log.h"
#include "platform/texture.h"

namespace {

using ListDriverTest = GameRunTest;

// Strongly red pixels of a screenshot: the stroke painted below, shown in the thumbnail.
int RedPixels(const std::filesystem::path& png) {
  // Quiet logging keeps the image loader's messages out of the test output.
  platform::Log::SetQuiet(true);
  platform::TexturePtr shot = platform::LoadTextureFile(png.string());
  // A screenshot that cannot be loaded gives -1, which fails both the "equals 0" and the "more
  // than 500" checks, so a missing file can't pass for a picture without red.
  if (!shot) return -1;
  int n = 0;
  for (int y = 0; y < shot->height(); ++y)
    for (int x = 0; x < shot->width(); ++x) {
      const Rgba c = shot->GetPixel32(x, y);
      // The comparison adds 1 or 0. Pure red (255, 0, 0) counts, while red half blended into
      // white, about (255, 128, 128), does not.
      n += c.r > 200 && c.g < 80 && c.b < 80;
    }
  return n;
}

TEST_F(ListDriverTest, APictureOpenedFromTheCarouselShowsItsProgressOnReturn) {
  // One screenshot is taken before the painting and one after it, within the same run, so the
  // stroke is what separates them.
  const auto before = dir / "before.png", after = dir / "after.png";
  // The stroke runs 400 units along y 150 with a brush of 24, wide enough to survive being shrunk
  // to a thumbnail. Each pointer step is followed by a frame so that the canvas handles down, move
  // and up separately.
  RunResult r =
      Run("scene MainScene\nframes 2\n"
          "active-scene\n"
          "get ScrollListManager.currentCharacter\n"
          "ui Item0\n"
          "screenshot " +
          before.string() +
          "\n"
          "click Item0\n"
          "active-scene\n"
          "get ID\nget maskTexIndex\n"
          "frames 15\n"  // the canvas takes presses from its 15th frame on
          "set brushSize 24\n"
          "set paintColor 255 0 0 255\n"
          "paint down 100 150\nframes 1\npaint move 500 150\nframes 1\npaint up 500 150\nframes 1\n"
          "click HomeButton\n"
          "frames 2\n"
          "active-scene\n"
          "get ScrollListManager.currentCharacter\n"
          "ui Item0\n"
          "screenshot " +
          after.string() +
          "\n"
          "prefs-get ColoringList\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Item0 goes from image=none to the thumbnail of ColoringList0, the same key that ID showed on
  // the canvas. The carousel also comes back to picture 0.
  const std::vector<std::string> expected = {
      "MainScene",
      "ScrollListManager.currentCharacter 0",
      "Item0 active=1 interactable=1 tint=255,255,255,255 image=none",
      "PaintScene",
      "ID ColoringList0",
      "maskTexIndex 0",
      "MainScene",
      "ScrollListManager.currentCharacter 0",
      "Item0 active=1 interactable=1 tint=255,255,255,255 image=thumbnail:ColoringList0",
      "0",
  };
  EXPECT_EQ(Lines(r.out), expected);
  // No red beforehand means that the red counted afterwards can't come from the scene's own art.
  EXPECT_EQ(RedPixels(before), 0);
  EXPECT_GT(RedPixels(after), 500) << "the stroke shows in the current item's thumbnail";
}

TEST_F(ListDriverTest, ArrowsStepAndDimAtTheEnds) {
  // Without added pictures the list runs from 0 to 14. Backward is dimmed at 0 and forward at 14;
  // the click on the dimmed forward button must leave the index at 14 instead of stepping to 15.
  RunResult r =
      Run("scene MainScene\nframes 2\n"
          "ui BackwardButton\nui ForwardButton\n"
          "click ForwardButton\nframes 60\n"
          "get ScrollListManager.currentCharacter\n"
          "ui BackwardButton\n"
          "call ScrollListManager.SetNewPos 14\nframes 1\n"
          "ui ForwardButton\n"
          "click ForwardButton\n"
          "get ScrollListManager.currentCharacter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {
      // The plate the button tints fades with the icon's dimmed look.
      "BackwardButton active=1 interactable=0 tint=64,153,242,77 image=none",
      "ForwardButton active=1 interactable=1 tint=64,153,242,255 image=none",
      "ScrollListManager.currentCharacter 1",
      "BackwardButton active=1 interactable=1 tint=64,153,242,255 image=none",
      "ForwardButton active=1 interactable=0 tint=64,153,242,77 image=none",
      "ScrollListManager.currentCharacter 14",
  };
  EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(ListDriverTest, ASwipeMovesToTheNextPictureWithoutOpeningOne) {
  // The first drag goes 600 to the left and the second 800 to the right, with different last
  // numbers (30 and 4), yet each moves the list by one picture. The 90 frames (1.5 s) after a drag
  // let the carousel settle, which lerping 0 confirms.
  RunResult r =
      Run("scene MainScene\nframes 2\n"
          "drag 900 370 300 370 30\nframes 90\n"
          "active-scene\n"
          "get ScrollListManager.currentCharacter\n"
          "get ScrollListManager.lerping\n"
          "drag 300 370 1100 370 4\nframes 90\n"
          "get ScrollListManager.currentCharacter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // MainScene comes first because the release of the drag must not count as a click on the card
  // under the pointer.
  const std::vector<std::string> expected = {
      "MainScene",
      "ScrollListManager.currentCharacter 1",
      "ScrollListManager.lerping 0",
      "ScrollListManager.currentCharacter 0",
  };
  EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(ListDriverTest, TheGridOpensPicturesWithTheirLineArtAndSheetsBlank) {
  // The grid is loaded afresh for the second picture, and scrolled to its end so that Sheet13 is
  // within reach of a click.
  RunResult r =
      Run("scene LevelScene\nframes 2\n"
          "click Sheet3\n"
          "active-scene\nget ID\nget maskTexIndex\nget texWidth\n"
          "call OnHomeButtonClicked\n"
          "scene LevelScene\nframes 2\n"
          "set ScrollRect.horizontalNormalizedPosition 1\nframes 1\n"  // scrolled to the far end
          "click Sheet13\n"
          "active-scene\nget ID\nget maskTexIndex\nget texWidth\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Sheet3 carries its line art (index 3) and takes the width 800; Sheet13 has none, so its index
  // is -1 and the canvas is 1024 wide.
  const std::vector<std::string> expected = {
      "PaintScene", "ID ColoringList3",  "maskTexIndex 3",  "texWidth 800",
      "PaintScene", "ID ColoringList13", "maskTexIndex -1", "texWidth 1024",
  };
  EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(ListDriverTest, LoadColoringOpensANewKeyWithTheLineArtOfTheLastLaunch) {
  // The first launch leaves maskTexIndex at 2. LoadColoring.LoadGame 5 then changes the key alone,
  // so the canvas opens as ColoringList5 with index 2 still in place.
  RunResult r =
      Run("scene MainScene\nframes 2\n"
          "call ScrollListManager.LoadGame 2\n"
          "get maskTexIndex\n"
          "scene LevelScene\nframes 2\n"
          "call LoadColoring.LoadGame 5\n"
          "active-scene\nget ID\nget maskTexIndex\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {"maskTexIndex 2", "PaintScene", "ID ColoringList5",
                                             "maskTexIndex 2"};
  EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(ListDriverTest, ThePlayersPicturesJoinTheListUnderTheirFileKeys) {
  std::filesystem::create_directories(dir / "data" / "pictures");
  // The picture starts as opaque white, four bytes a pixel.
  std::vector<uint8_t> art(64 * 48 * 4, 255);
  // The step is 28 bytes, so every seventh pixel turns black; the alpha byte is left at 255.
  for (size_t i = 0; i < art.size(); i += 4 * 7) art[i] = art[i + 1] = art[i + 2] = 0;
  ASSERT_TRUE(
      platform::WritePng((dir / "data" / "pictures" / "robot.png").string(), art.data(), 64, 48, true));
  // The picture is written before the game starts, so that the list can find it. Built-in pictures
  // take 0 to 14, which puts the first added one at 15.
  RunResult r =
      Run("scene MainScene\nframes 2\n"
          "call ScrollListManager.SetNewPos 15\nframes 1\n"
          "click Item15\n"
          "get ID\nget maskTexIndex\nget texWidth\nget texHeight\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The key is made from the file name rather than the index, and the canvas takes the picture's
  // own 64 x 48 size.
  const std::vector<std::string> expected = {
      "ID ColoringListfile:robot.png",
      "maskTexIndex 15",
      "texWidth 64",
      "texHeight 48",
  };
  EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(ListDriverTest, ALargePlayersPictureShowsOnItsCardAndOpensWhole) {
  // 4096 x 4096, the largest the game reads: white with a black line across.
  std::filesystem::create_directories(dir / "data" / "pictures");
  constexpr int kSide = 4096;
  // 4096 x 4096 x 4 is 67,108,864 bytes. The cast makes the whole product a size_t.
  std::vector<uint8_t> art(size_t(kSide) * kSide * 4, 255);
  // Rows 2000 to 2009 become black: ten full rows, starting at byte 2000 x 4096 x 4 = 32,768,000.
  for (size_t i = size_t(2000) * kSide * 4; i < size_t(2010) * kSide * 4; i += 4)
    art[i] = art[i + 1] = art[i + 2] = 0;
  ASSERT_TRUE(
      platform::WritePng((dir / "data" / "pictures" / "huge.png").string(), art.data(), kSide, kSide, true));
  art = {};
  // The card's art is queried before the click, so the list and the canvas are each checked with
  // the large file.
  RunResult r =
      Run("scene MainScene\nframes 2\n"
          "call ScrollListManager.SetNewPos 15\nframes 3\n"
          "ui Item15Art\n"
          "click Item15\n"
          "get ID\nget maskTexIndex\nget texWidth\nget texHeight\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The card names the file as its image, and the canvas reports the full 4096 x 4096, so the
  // picture is not scaled down on opening.
  const std::vector<std::string> expected = {
      "Item15Art active=1 interactable=1 tint=255,255,255,255 image=pictures/huge.png",
      "ID ColoringListfile:huge.png",
      "maskTexIndex 15",
      "texWidth 4096",
      "texHeight 4096",
  };
  EXPECT_EQ(Lines(r.out), expected);
}

}  // namespace
