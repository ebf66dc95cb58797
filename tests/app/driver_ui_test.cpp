// The driver's interface commands (click, ui, key, save-buffer) and the tool state it reads
// and calls, through the game binary.
#include <cstdio>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "platform/texture.h"

namespace {

using DriverUiTest = GameRunTest;

// Works the painting screen by widget name, key and direct call, and reads the outcome back as
// printed lines or saved buffers. Most tests put this opening in front of their own commands: a
// blank sheet, the paint scene and 15 frames. Commands that only act print nothing, so the output
// holds one line per query in script order, and tests can compare it by position. A mistake in a
// script ends the run with a non-zero status, while lines printed before it remain in the output.
const char* kOpen = "picture ColoringList1 -1\nscene PaintScene\nframes 15\n";

// The order of clicks matters: the marker hides BucketButton and the pencil brings it back, so the
// bucket can be clicked only after PencilButton. Asking ui about a hidden object still works and
// prints active=0, whereas clicking one is an error.
TEST_F(DriverUiTest, ClicksShowInTheWidgets) {
  RunResult r = Run(std::string(kOpen) +
                    "ui BucketButton\n"
                    "ui UndoButton\n"
                    "ui Swatch2\n"
                    "ui MusicToggle\n"
                    "click MarkerButton\n"
                    "ui BucketButton\n"
                    "click PencilButton\n"
                    "click BucketButton\n"
                    "ui BucketButton\n"
                    "ui BrushSize3\n"
                    "click MusicToggle\n"
                    "ui MusicToggle\n"
                    "ui ColorIndicator\n"
                    "click StickerButton\n"
                    "ui ColorIndicator\n"
                    "get drawMode\n"
                    "click PencilButton\nclick PaintingBoard\nget historyCount\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Ten ui lines and two get lines, in script order. UndoButton starts with interactable=0 because
  // nothing has been painted yet. ColorIndicator shows the paint colour as its tint until the
  // sticker tool replaces that with a picture and a white tint.
  const std::vector<std::string> expected = {
      "BucketButton active=1 interactable=1 tint=128,128,128,255 image=none",  // the switch's knob
      "UndoButton active=1 interactable=0 tint=64,153,242,255 image=none",
      "Swatch2 active=1 interactable=1 tint=255,255,255,255 image=none",
      "MusicToggle active=1 interactable=1 tint=255,255,255,255 image=icons/music-on.png",
      "BucketButton active=0 interactable=1 tint=128,128,128,255 image=none",
      "BucketButton active=1 interactable=1 tint=255,255,255,255 image=none",
      "BrushSize3 active=1 interactable=1 tint=255,255,255,255 image=none",
      "MusicToggle active=1 interactable=1 tint=255,255,255,255 image=icons/music-off.png",
      "ColorIndicator active=1 interactable=1 tint=255,0,0,255 image=none",
      "ColorIndicator active=1 interactable=1 tint=255,255,255,255 image=stickers/star.png",
      "drawMode Sticker",
      "historyCount 2",  // a click on the board is a stroke
  };
  // Comparing whole vectors also catches a line too many, one missing or two swapped.
  EXPECT_EQ(Lines(r.out), expected) << r.out;
}

// The stroke comes first so that there is something to undo. Both redo shortcuts are tried, each
// after its own ctrl+z.
TEST_F(DriverUiTest, KeysReachTheHistoryTheSizesAndHome) {
  RunResult r = Run(std::string(kOpen) +
                    "paint down 100 100\nframes 1\npaint move 300 100\nframes 1\npaint up 300 100\nframes 1\n"
                    "key ctrl+z\nget redoIndex\n"
                    "key ctrl+shift+z\nget redoIndex\n"
                    "key ctrl+z\nkey ctrl+y\nget redoIndex\n"
                    "key ]\nget brushSize\n"
                    "key [\nkey [\nget brushSize\n"
                    "key escape\nprefs-get ColoringList1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  // Five get lines and one prefs-get line; the fatal check protects the indexing below.
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0], "redoIndex 1");
  EXPECT_EQ(lines[1], "redoIndex 0");
  // It would still read 1 here if ctrl+y did nothing after the second undo.
  EXPECT_EQ(lines[2], "redoIndex 0");
  // The keys step through the size list 4 6 8 12 20 32: one step up from 8 gives 12, then two
  // steps down give 8 and 6.
  EXPECT_EQ(lines[3], "brushSize 12");
  EXPECT_EQ(lines[4], "brushSize 6");
  // Since prefs-get runs after escape, it can only see the canvas if leaving has already stored
  // it. The length is that of 1024 * 576 * 4 bytes in Base64.
  EXPECT_EQ(lines[5].size(), 3145728u) << "escape stored the picture and left";
}

TEST_F(DriverUiTest, ListsAndStampsReadBackAsStored) {
  const std::string sticker = (dir / "sticker.bin").string(), pattern = (dir / "pattern.bin").string(),
                    lock = (dir / "lock.bin").string(), mask = (dir / "mask.bin").string();
  // Brush size entry 0, which is 4, is chosen first because the stamp and spray widths checked
  // below are those for that size. OnStickerButtonClicked is called in two forms: with an index it
  // picks a sticker, without one it switches the tool. The buffers are saved last, when all the
  // stamps have been built.
  RunResult r =
      Run("picture ColoringList2 0\nscene PaintScene\nframes 15\n"
          "get paintColors\nget brushesSize\nget themes\n"
          "call OnChangeBrushSizeButtonClicked 0\n"
          "call OnStickerButtonClicked 3\nget selectedSticker\nget drawMode\n"
          "call OnStickerButtonClicked\nget drawMode\nget stickerWidth\nget stickerWidthHalf\n"
          "call OnPatternButtonClicked 2\nget selectedPattern\nget customPatternWidth\n"
          "call OnSprayButtonClicked\nget sprayModeWidth\n"
          "save-buffer stickerBytes " +
          sticker + "\nsave-buffer patternBrushBytes " + pattern + "\nsave-buffer lockMaskPixels " + lock +
          "\nsave-buffer maskPixels " + mask + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 11u) << r.out;
  EXPECT_TRUE(lines[0].starts_with("paintColors 255,0,0,255 ")) << lines[0];
  // The spaces on both sides make this match a complete entry in the middle of the list.
  EXPECT_NE(lines[0].find(" 255,255,255,255 "), std::string::npos) << "entry 2 is white";
  // One space stands before each entry, so 12 spaces mean 12 colours.
  EXPECT_GE(std::count(lines[0].begin(), lines[0].end(), ' '), 12) << "at least 12 colours";
  EXPECT_EQ(lines[1], "brushesSize 4 6 8 12 20 32");
  EXPECT_EQ(lines[2], "themes 5");
  EXPECT_EQ(lines[3], "selectedSticker 3");
  EXPECT_EQ(lines[4], "drawMode Pencil") << "choosing a sticker leaves the tool";
  EXPECT_EQ(lines[5], "drawMode Sticker");
  EXPECT_EQ(lines[6], "stickerWidth 20");
  EXPECT_EQ(lines[7], "stickerWidthHalf 10");
  EXPECT_EQ(lines[8], "selectedPattern 2");
  EXPECT_EQ(lines[9], "customPatternWidth 128");
  EXPECT_EQ(lines[10], "sprayModeWidth 8");
  // Widths are in pixels and buffers in bytes, four per pixel: the 20 x 20 sticker stamp takes
  // 1600 bytes and the 128 x 128 pattern 65536.
  EXPECT_EQ(ReadFile(sticker).size(), 20u * 20 * 4);
  EXPECT_EQ(ReadFile(pattern).size(), 128u * 128 * 4);
  EXPECT_EQ(ReadFile(lock).size(), 1024u * 576 * 4);
  const auto maskBytes = ReadFile(mask);
  ASSERT_EQ(maskBytes.size(), 1024u * 576 * 4);
  // Picture 0 of ColoringList2 is this house drawing. Loading it here through the same platform
  // code gives bytes in the same row order, so the two can be compared directly.
  auto house = platform::LoadTextureFile(std::string(COLORING_ASSET_DIR) + "/pictures/house.png");
  ASSERT_NE(house, nullptr);
  EXPECT_TRUE(std::equal(maskBytes.begin(), maskBytes.end(), house->rawData())) << "the mask bytes as stored";
}

TEST_F(DriverUiTest, MistakesStopTheScript) {
  // Index cases sit at or beyond the ends of their lists: brushesSize has six entries, 0 to 5, so
  // 6 is the first one refused. In the second case the marker click succeeds and hides the button
  // that the next line wants.
  const std::pair<std::string, std::string> cases[] = {
      {"click NoSuchButton\n", "no active object named 'NoSuchButton'"},
      {"click MarkerButton\nclick BucketButton\n", "no active object named 'BucketButton'"},
      {"ui Nothing\n", "no object named 'Nothing'"},
      {"key ctrl+alt+q\n", "unknown modifier 'alt'"},
      {"key f1\n", "unknown key 'f1'"},
      {"save-buffer pixels x.bin\n", "knows no buffer 'pixels'"},
      {"call OnStickerButtonClicked 99\n", "index 99 is outside stickers"},
      {"call OnStickerButtonClicked 1 2\n", "expected 1 arguments, got 2"},
      {"call OnChangeColorButtonClicked -1\n", "index -1 is outside paintColors"},
      {"call OnChangeBrushSizeButtonClicked 6\n", "index 6 is outside brushesSize"},
      {"call OnPatternButtonClicked 8\n", "index 8 is outside customPatterns"},
      {"set selectedColorNumber 16\n", "index 16 is outside paintColors"},
      {"call SetPaintBucketMode maybe\n", "not a boolean"},
      {"call OnChangeThemeButtonClicked\n", "expected 1 arguments, got 0"},
  };
  for (const auto& [script, message] : cases) {
    // Each case needs its own run because a script stops at its first mistake. Only the message
    // text is matched, so the opening lines do not affect the expected strings.
    RunResult r = Run(std::string(kOpen) + script);
    EXPECT_EQ(r.status, 2) << script;
    EXPECT_NE(r.err.find(message), std::string::npos) << script << r.err;
  }
}

TEST_F(DriverUiTest, ThemeAndMusicCallsAreStored) {
  RunResult r = Run(std::string(kOpen) +
                    "call OnChangeThemeButtonClicked false\ncall OnChangeThemeButtonClicked 0\n"
                    "prefs-get Theme\ncall OnMusicControllerButtonClicked\nprefs-get MusicSetting\n"
                    "call OpenMenu 2\nget MainManager.StickerPanel\nget MainManager.ColorPanel\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // prefs-get prints the bare value, while get prints the name as well. The theme is read after
  // two calls, one given false and one given 0, so both spellings have to be accepted as an
  // argument.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"2", "0", "MainManager.StickerPanel shown",
                                                    "MainManager.ColorPanel hidden"}));
}

TEST_F(DriverUiTest, WherePrintsScreenRectangles) {
  RunResult r = Run(std::string(kOpen) + "where HomeButton\nwhere PaintingBoard\nwhere PreviewPanel\n");
  // The failing command is last on purpose: the two rectangles before it must still have been
  // printed.
  EXPECT_NE(r.status, 0);  // the preview is hidden: an error
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_EQ(lines[0], "HomeButton 16 12 64 64");
  int x = 0, y = 0, w = 0, h = 0;
  // Fatal, because with fewer than four numbers read, the remaining ones would keep their initial
  // 0 and the checks below would mislead.
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "PaintingBoard %d %d %d %d", &x, &y, &w, &h), 4) << lines[1];
  // HomeButton starts at 16 and is 64 wide, so it ends at 80; the board has to begin beyond that.
  EXPECT_GT(x, 80);  // right of the tool column
  EXPECT_GT(w, 600);
  EXPECT_GT(h, 300);
  EXPECT_LE(x + w, 1280);
  EXPECT_LE(y + h, 720);
  EXPECT_NE(r.err.find("no active object named 'PreviewPanel'"), std::string::npos) << r.err;
}

}  // namespace
