// The screenshot button through the game binary, and the game as a desktop program:
// --help, --version and the lines its log starts with.
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "driver_fixture.h"
#include "platform/texture.h"

namespace {

using ::testing::HasSubstr;

class CaptureDriver : public GameRunTest {
 protected:
  // The first picture on the canvas with a red stroke 40 px wide across it at y = 300.
  static constexpr const char* kRedStroke = R"(picture ColoringList0 0
scene PaintScene
frames 15
set paintColor 255 0 0 255
set brushSize 40
paint down 100 300
frames 1
paint move 900 300
frames 1
paint up 900 300
frames 1
)";

  std::string Cache() const { return (dir / "cache").string(); }
  std::string CaptureFile() const { return Cache() + "/shared img.png"; }
  // Runs the binary with `args` only, no script: its exit status and standard output.
  static RunResult Program(const std::string& args) {
    return RunCommand(std::string("'") + COLORING_BOOK_BIN + "' " + args + " 2>/dev/null");
  }
};

// A red stroke, then the screenshot button: the file is the frame of the press exactly
// (the frame `screenshot` writes after `click`), so it holds the painting, and neither the
// preview (shown from the next frame on) nor a pressed button.
TEST_F(CaptureDriver, TheScreenshotButtonCapturesTheFrameAndShowsThePreview) {
  const std::string frame = (dir / "frame.png").string(), after = (dir / "after.png").string();
  RunResult r = Run(std::string(kRedStroke) + R"(get SaveShare.panel
audio
click ScreenshotButton
screenshot )" + frame + R"(
get SaveShare.panel
audio
wait-capture
get ShareScripte.file
get SaveShare.picture
screenshot )" + after + R"(
click PreviewCloseButton
get SaveShare.panel
get SaveShare.picture
)",
                    "--cache-dir '" + Cache() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 14u) << r.out;
  EXPECT_EQ(lines[0], "SaveShare.panel hidden");
  EXPECT_EQ(lines[5], "SaveShare.panel shown");
  EXPECT_EQ(lines[9], "played click camera");
  EXPECT_EQ(lines[10], "ShareScripte.file written");
  EXPECT_EQ(lines[11], "SaveShare.picture 1280x720");
  EXPECT_EQ(lines[12], "SaveShare.panel hidden");
  EXPECT_EQ(lines[13], "SaveShare.picture 1280x720") << "closing keeps the picture";

  const std::vector<uint8_t> png = ReadFile(CaptureFile());
  ASSERT_GE(png.size(), 26u);
  EXPECT_EQ(png[25], 2) << "RGB without alpha";
  platform::TexturePtr shot = platform::LoadTextureFile(CaptureFile());
  platform::TexturePtr drawn = platform::LoadTextureFile(frame);
  platform::TexturePtr later = platform::LoadTextureFile(after);
  ASSERT_TRUE(shot && drawn && later);
  ASSERT_EQ(shot->width(), 1280);
  ASSERT_EQ(shot->height(), 720);
  EXPECT_EQ(0, std::memcmp(shot->rawData(), drawn->rawData(), shot->byteSize()))
      << "the capture is the frame of the press";
  EXPECT_NE(0, std::memcmp(shot->rawData(), later->rawData(), shot->byteSize())) << "the preview came after";
  int red = 0;
  for (int y = 0; y < shot->height(); ++y)
    for (int x = 0; x < shot->width(); ++x)
      if (shot->GetPixel32(x, y) == Rgba{255, 0, 0, 255}) ++red;
  EXPECT_GT(red, 20000) << "the stroke is in the picture";
  EXPECT_THAT(r.err, HasSubstr("[info] Screen captured to " + CaptureFile()));
}

// While the preview shows, Escape closes it instead of leaving the canvas, and the undo key
// leaves the picture alone; once it is closed, Escape goes home again.
// The preview's keep button: the painting under its line art at the picture's own size, in
// the pictures folder; the capture itself stays the screen without the shutter flash, which
// shows from the frame after it.
TEST_F(CaptureDriver, TheKeepButtonKeepsThePictureAloneAndTheFlashStaysOutOfTheCapture) {
  const std::string pictures = (dir / "Pictures").string();
  ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  const std::string press = (dir / "press.png").string(), flash = (dir / "flash.png").string(),
                    after = (dir / "after.png").string();
  RunResult r = Run(std::string("kept\n") + kRedStroke + R"(click ScreenshotButton
screenshot )" + press + R"(
frames 1
screenshot )" + flash + R"(
kept
frames 30
screenshot )" + after + R"(
click KeepButton
wait-capture
kept
)",
                    "--cache-dir '" + Cache() + "'");
  ::unsetenv("XDG_PICTURES_DIR");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "none") << "nothing kept before the first keep";
  EXPECT_EQ(lines[1], "none") << "a screenshot is not a keep";
  const std::string keptPath = lines[2];
  EXPECT_TRUE(keptPath.starts_with(pictures + "/Coloring Book/house ")) << keptPath;
  EXPECT_TRUE(keptPath.ends_with(".png")) << keptPath;

  platform::TexturePtr kept = platform::LoadTextureFile(keptPath);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width(), 1024) << "the picture's own size";
  EXPECT_EQ(kept->height(), 576);
  int red = 0, ink = 0, cream = 0;
  for (int y = 0; y < kept->height(); ++y)
    for (int x = 0; x < kept->width(); ++x) {
      const Rgba p = kept->GetPixel32(x, y);
      red += p.r > 200 && p.g < 60 && p.b < 60;
      ink += p.r < 40 && p.g < 40 && p.b < 40;
      cream += p.r > 240 && p.g > 230 && p.b < 235 && p.b > 200;  // the screen's background
    }
  EXPECT_GT(red, 5000) << "the stroke";
  EXPECT_GT(ink, 5000) << "the line art";
  EXPECT_EQ(cream, 0) << "nothing of the screen around the board";

  platform::TexturePtr shot = platform::LoadTextureFile(CaptureFile());
  platform::TexturePtr pressed = platform::LoadTextureFile(press), flashed = platform::LoadTextureFile(flash),
                       later = platform::LoadTextureFile(after);
  ASSERT_TRUE(shot && pressed && flashed && later);
  ASSERT_EQ(shot->width(), 1280);
  EXPECT_EQ(0, std::memcmp(shot->rawData(), pressed->rawData(), shot->byteSize()))
      << "no flash in the capture";
  auto brightness = [](const platform::Texture& t) {
    double sum = 0;
    for (int y = 0; y < t.height(); y += 4)
      for (int x = 0; x < t.width(); x += 4) {
        const Rgba p = t.GetPixel32(x, y);
        sum += p.r + p.g + p.b;
      }
    return sum;
  };
  EXPECT_GT(brightness(*flashed), brightness(*later) * 1.2) << "the flash over the preview, the frame after";
}

TEST_F(CaptureDriver, KeysUnderThePreviewCloseItAndLeaveTheCanvasAlone) {
  RunResult r = Run(R"(picture ColoringList0 0
scene PaintScene
frames 15
set brushSize 40
paint down 100 300
frames 1
paint up 100 300
frames 1
click ScreenshotButton
frames 1
get SaveShare.panel
key ctrl+z
get historyCount
key escape
active-scene
get SaveShare.panel
key escape
active-scene
)",
                    "--cache-dir '" + Cache() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {"SaveShare.panel shown", "historyCount 2", "PaintScene",
                                             "SaveShare.panel hidden", "MainScene"};
  EXPECT_EQ(Lines(r.out), expected);
}

// The preview's card hugs the captured picture: the picture's place on the card has the
// screen's own shape, in landscape and in portrait, so no wide white band frames it.
TEST_F(CaptureDriver, ThePreviewCardTakesThePictureShape) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 1280}}) {
    RunResult r =
        Run(R"(picture ColoringList0 0
scene PaintScene
frames 2
click ScreenshotButton
frames 1
where PreviewPicture
)",
            "--size " + std::to_string(w) + "x" + std::to_string(h) + " --cache-dir '" + Cache() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string name;
    float x = 0, y = 0, pw = 0, ph = 0;
    ASSERT_TRUE(in >> name >> x >> y >> pw >> ph) << r.out;
    ASSERT_GT(ph, 0) << r.out;
    EXPECT_NEAR(pw / ph, float(w) / float(h), 0.02f) << w << "x" << h << ": " << r.out;
  }
}

TEST_F(CaptureDriver, ComponentFieldsAndOperationsByName) {
  RunResult r = Run(R"(scene PaintScene
frames 15
get SaveShare.pictureHolder
get SaveShare.pictureHolderPanel
get ShareScripte.captures
get ShareScripte.file
call ScreenshotCaptured
get SaveShare.panel
call ShowPictureHolder 1
call ScreenshotCaptured
get SaveShare.panel
call Cancel
get SaveShare.panel
get ShareScripte.path
)",
                    "--cache-dir '" + Cache() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "SaveShare.pictureHolder set\nSaveShare.pictureHolderPanel set\nShareScripte.captures 0\n"
            "ShareScripte.file none\nSaveShare.panel hidden\nSaveShare.panel shown\nSaveShare.panel hidden\n"
            "ShareScripte.path " +
                CaptureFile() + "\n");
}

TEST_F(CaptureDriver, HelpAndVersionExitAtOnce) {
  RunResult version = Program("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("coloring-book ") + COLORING_VERSION + "\n");
  // --help wins wherever it stands, even beside options that would be refused.
  for (const char* args : {"--help", "--headless --help", "--size 1x1 --help"}) {
    RunResult help = Program(args);
    EXPECT_EQ(help.status, 0) << args;
    for (const char* option :
         {"--size WxH", "--data-dir DIR", "--cache-dir DIR", "--script FILE", "--headless",
          "--config-host URL", "--promo-host URL", "--ca-file PEM", "--help", "--version"})
      EXPECT_THAT(help.out, HasSubstr("  " + std::string(option) + " ")) << args;
  }
  EXPECT_EQ(Program("--no-such-option").status, 2);
}

TEST_F(CaptureDriver, TheLogStartsWithTheVersionAndWhatTheGameRunsOn) {
  RunResult r =
      Run("frames 1\n", "--data-dir '" + (dir / "data").string() + "' --cache-dir '" + Cache() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::stringstream log;
  log << std::ifstream(dir / "data" / "coloring-book.log").rdbuf();
  const auto lines = Lines(log.str());
  ASSERT_GE(lines.size(), 6u) << log.str();
  EXPECT_EQ(lines[0], std::string("[info] coloring-book ") + COLORING_VERSION);
  EXPECT_EQ(lines[1], "[info] Data folder: " + (dir / "data").string());
  EXPECT_EQ(lines[2], "[info] Renderer: headless");
  EXPECT_THAT(lines[3], HasSubstr("[info] Audio: dummy driver, "));
  EXPECT_EQ(lines[4], "[info] Cache folder: " + Cache());
  EXPECT_THAT(lines[5], HasSubstr("[info] Assets: "));
  EXPECT_EQ(r.err.substr(0, log.str().size()), log.str()) << "the same lines go to standard error";
}

}  // namespace
