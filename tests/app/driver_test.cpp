// End to end: the game binary run headless from scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "platform/texture.h"

namespace fs = std::filesystem;

namespace {

using DriverTest = GameRunTest;

// Drives the whole game through text scripts, then checks the exit status, the printed text and
// the files each run leaves behind. The stroke script here is a shared start: it opens a sheet,
// waits 15 frames, picks blue and drags one horizontal stroke, and tests append their own commands
// to it. Saved files go into the test's own dir, which is emptied before the test and removed
// after it. Runs within one test share the data folder in that dir, so what one run stores the
// next one can read.
const char* kStroke = R"(picture ColoringList1 -1
scene PaintScene
frames 15
set brushSize 4
set paintColor 0 0 255 255
paint down 100 100
frames 1
paint move 300 100
frames 1
paint up 300 100
frames 1
)";

TEST_F(DriverTest, AStrokeScriptPaintsTheSavedCanvas) {
  const std::string script = std::string(kStroke) + "call DrawCircle 900 500\nframes 1\n" +
                             "get historyCount\nsave-canvas " + (dir / "canvas.rgba").string() +
                             "\nsave-canvas " + (dir / "canvas.png").string() + "\nscreenshot " +
                             (dir / "screen.png").string() + "\n";
  RunResult r = Run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  // A freshly opened sheet already counts as 1, so the stroke makes it 2 and the direct DrawCircle
  // call adds no entry.
  EXPECT_NE(r.out.find("historyCount 2"), std::string::npos) << r.out;

  const auto raw = ReadFile(dir / "canvas.rgba");
  ASSERT_EQ(raw.size(), 1024u * 576 * 4);
  // Four bytes per pixel, with row 0 at the bottom: at(200, 100) starts at byte (200 + 100 * 1024)
  // * 4 = 410400. The size check above is fatal because these reads rely on it.
  auto at = [&](int x, int y) { return &raw[(size_t(x) + size_t(y) * 1024) * 4]; };
  // Nine samples, both ends of the stroke included. Paper is 255 in red and in blue, so it is red
  // 0 that tells paint from paper.
  for (int x = 100; x <= 300; x += 25) {
    EXPECT_EQ(at(x, 100)[0], 0) << x;
    EXPECT_EQ(at(x, 100)[2], 255) << x;
  }
  EXPECT_EQ(at(200, 110)[0], 255) << "brush 4 reaches 3 pixels from the line";
  EXPECT_EQ(at(900, 500)[0], 0) << "the scripted call painted its disc";
  EXPECT_EQ(at(50, 50)[2], 255);
  EXPECT_EQ(at(50, 50)[0], 255);

  // The PNG is upright: picture row 100 from the bottom is image row 575 - 100.
  auto png = platform::LoadTextureFile((dir / "canvas.png").string());
  ASSERT_NE(png, nullptr);
  // These are the same coordinates as in the raw canvas: the loader turns image row 475 back into
  // row 100, so writer and loader must agree on the flip.
  EXPECT_EQ(png->GetPixel32(200, 100), (Rgba{0, 0, 255, 255}));

  // The screen shows the white sheet and the blue stroke somewhere on it.
  auto screen = platform::LoadTextureFile((dir / "screen.png").string());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width(), 1280);
  EXPECT_EQ(screen->height(), 720);
  // Loose floors rather than exact counts: 750 blue and 512000 white out of 921600 screen pixels.
  // Blue is matched with a margin, white exactly.
  int blue = 0, white = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const Rgba p = screen->GetPixel32(x, y);
      blue += p.b > 200 && p.r < 60 && p.g < 60;
      white += p.r == 255 && p.g == 255 && p.b == 255;
    }
  EXPECT_GT(blue, 150 * 5);
  EXPECT_GT(white, 1024 * 500);
}

TEST_F(DriverTest, ASecondRunSeesWhatTheFirstStored) {
  RunResult first = Run(std::string(kStroke) + "call OnHomeButtonClicked\nframes 1\n");
  ASSERT_EQ(first.status, 0) << first.err;
  RunResult second =
      Run("prefs-get ColoringList1\nprefs-get ColoringList2\n"
          "picture ColoringList1 -1\nscene PaintScene\nframes 15\nget historyCount\n"
          "get undoInteractable\nsave-canvas " +
          (dir / "again.rgba").string() + "\n");
  ASSERT_EQ(second.status, 0) << second.err;
  // The prefs-get commands come first in the script, so their answers are the first two output
  // lines.
  std::istringstream lines(second.out);
  std::string stored, other;
  std::getline(lines, stored);
  std::getline(lines, other);
  // The canvas is 1024 * 576 * 4 = 2359296 bytes, and Base64 makes 4 characters of every 3 bytes,
  // which gives 3145728.
  EXPECT_EQ(stored.size(), 3145728u);
  EXPECT_EQ(other, "absent");
  // The picture comes back but its history does not: the reopened sheet is the single entry, so
  // there is nothing to undo.
  EXPECT_NE(second.out.find("historyCount 1"), std::string::npos);
  EXPECT_NE(second.out.find("undoInteractable 0"), std::string::npos);
  const auto raw = ReadFile(dir / "again.rgba");
  ASSERT_EQ(raw.size(), 1024u * 576 * 4);
  EXPECT_EQ(raw[(200 + 100 * 1024) * 4 + 2], 255);
  EXPECT_EQ(raw[(200 + 100 * 1024) * 4 + 0], 0);
}

TEST_F(DriverTest, BadLinesStopWithTheirLineNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"frames 1\nfly away\n", "script.txt:2: unknown command 'fly'"},
      {"# comment\n\nframes x\n", "script.txt:3: not an integer: 'x'"},
      {"scene NoSuchScene\n", "script.txt:1: no scene named 'NoSuchScene'"},
      {"scene PaintScene\nset brushSize\n", "script.txt:2: usage: set FIELD VALUE..."},
      {"scene PaintScene\nset paintColor 1 2 3 999\n", "script.txt:2: not a byte"},
      {"scene PaintScene\ncall NoSuchOperation\n",
       "script.txt:2: no component has an operation 'NoSuchOperation'"},
      {"scene PaintScene\ncall DrawCircle 10\n", "script.txt:2: expected 2 arguments, got 1"},
      {"pointer sideways 1 2\n", "script.txt:1: pointer phase must be down, move or up"},
      {"save-canvas x.rgba\n", "script.txt:1: no canvas in the active scene"},
  };
  for (const auto& [script, message] : cases) {
    RunResult r = Run(script);
    // The data-dir line shifts every line number by one.
    std::string expected = message;
    // The first colon follows the file name, and stoi stops at the next one. "script.txt:2: usage"
    // yields 2 and becomes "script.txt:3: usage"; the old number's length is what gets replaced,
    // so 9 can grow to 10.
    const auto colon = expected.find(':');
    const int line = std::stoi(expected.substr(colon + 1));
    expected.replace(colon + 1, std::to_string(line).size(), std::to_string(line + 1));
    EXPECT_EQ(r.status, 2) << script;
    EXPECT_NE(r.err.find(expected), std::string::npos) << script << "\n" << r.err;
  }
}

TEST_F(DriverTest, QuitEndsTheRunCleanly) {
  // The last line is an unknown command, which would end the run with status 2, so status 0 shows
  // that nothing after the quit was executed.
  RunResult r = Run("scene PaintScene\ncall QuitApplication\nfly away\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(DriverTest, MaskFromAFileSetsThePictureSize) {
  // An 800 x 600 mask written by the game's own PNG writer.
  std::vector<uint8_t> mask(800 * 600 * 4, 0);
  for (int x = 0; x < 800; ++x) mask[(x + 300 * 800) * 4 + 3] = 255;  // one black line
  ASSERT_TRUE(platform::WritePng((dir / "mask.png").string(), mask.data(), 800, 600, true));
  RunResult r = Run("picture ColoringList3 " + (dir / "mask.png").string() +
                    "\nscene PaintScene\nframes 15\nget texWidth\nget texHeight\nget useLockArea\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // A picture that cannot be used gives a blank 1024 x 576 sheet with useLockArea 0, so these
  // three values show that the mask was really loaded.
  EXPECT_NE(r.out.find("texWidth 800"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("texHeight 600"), std::string::npos);
  EXPECT_NE(r.out.find("useLockArea 1"), std::string::npos);
}

TEST_F(DriverTest, ASeedMakesTheMagicBrushRepeatable) {
  auto paint = [&](int seed, const std::string& name) {
    const fs::path out = dir / name;
    RunResult r = Run("seed " + std::to_string(seed) +
                      "\npicture ColoringList1 -1\nscene PaintScene\nframes 15\n"
                      "set magicColor 0 0 200 255\nset brushSize 12\ncall DrawMagicCircle 200 200\n"
                      "call DrawMagicLine 100 300 400 320\nframes 1\nset selectedSticker -1\n"
                      "call BuildStickerStamp\nget stickerWidth\nsave-canvas " +
                      out.string() + "\n");
    // Not a fatal ASSERT, because those need a function returning void and this lambda returns the
    // bytes.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("stickerWidth 0"), std::string::npos) << r.out;
    return ReadFile(out);
  };
  const auto first = paint(7, "a.rgba");
  ASSERT_EQ(first.size(), 1024u * 576 * 4);
  int solid = 0;
  // Untouched paper has red 255, so only pixels that took the magic colour unchanged are counted.
  for (size_t i = 0; i < first.size(); i += 4) solid += first[i] == 0 && first[i + 2] == 200;
  EXPECT_GT(solid, 100) << "the magic colour itself on about half the brush's pixels";
  // Same seed, same bytes; the different result for seed 8 below shows that the seed matters at
  // all.
  EXPECT_EQ(paint(7, "b.rgba"), first);
  EXPECT_NE(paint(8, "c.rgba"), first);
}

}  // namespace
