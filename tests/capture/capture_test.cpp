// The screen capture: the file it writes, captures in a row, the preview panel, the
// camera sound, and what happens when the file cannot be written.
#include <signal.h>
#include <sys/resource.h>

#include "capture_fixture.h"
#include "platform/audio/audio.h"
#include "shell/music_controller.h"

namespace capturetest {
namespace {

using platform::PngWriteJob;
using platform::PngWriteQueue;

TEST_F(CaptureTest, TheFileIsTheWholeScreenAsAnUprightRgbPng) {
  Open();
  Capture();
  const std::vector<uint8_t> png = ReadBytes(CaptureFile());
  ASSERT_GE(png.size(), 33u);
  auto be32 = [&](size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
  EXPECT_EQ(be32(16), kW);
  EXPECT_EQ(be32(20), kH);
  EXPECT_EQ(png[24], 8) << "8 bits per channel";
  EXPECT_EQ(png[25], 2) << "colour type 2: RGB without alpha";

  platform::TexturePtr t = platform::LoadTextureFile(CaptureFile());
  ASSERT_TRUE(t);
  EXPECT_EQ(PixelAt(*t, 5, 5), (Rgba{255, 0, 0, 255})) << "the red widget is at the top";
  EXPECT_EQ(PixelAt(*t, kW - 5, kH - 5), (Rgba{0, 0, 255, 255})) << "the background below";
  EXPECT_EQ(writes, std::vector<bool>{true});
  EXPECT_EQ(share->GetField("file"), "written");
  EXPECT_EQ(share->GetField("captures"), "1");
  EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(CaptureTest, ThePreviewGetsThePictureOfTheFrameAtOnce) {
  Open();
  EXPECT_FALSE(panel->gameObject().activeSelf()) << "SaveShare hides the panel when it starts";
  share->ShareFunction();
  Frames(1);  // the capture ran at the end of this frame; its file may still be encoding
  EXPECT_EQ(capturedCalls, 1);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  ASSERT_TRUE(picture->sprite && picture->sprite->texture);
  const platform::Texture& shown = *picture->sprite->texture;
  EXPECT_EQ(shown.width(), kW);
  EXPECT_EQ(shown.height(), kH);
  EXPECT_EQ(PixelAt(shown, 5, 5), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(shown, 5, kH - 5), (Rgba{0, 0, 255, 255}));
  PngWriteQueue::Shared().WaitIdle();
  Frames(1);
  EXPECT_EQ(writes, std::vector<bool>{true});
}

// The second capture's file replaces the first, whether or not the first was written yet.
TEST_F(CaptureTest, TwoCapturesInARowTheFileHoldsTheSecond) {
  for (bool waitBetween : {true, false}) {
    SCOPED_TRACE(waitBetween ? "the first written before the second" : "the second while the first encodes");
    Open();
    writes.clear();
    share->ShareFunction();
    Frames(1);
    if (waitBetween) PngWriteQueue::Shared().WaitIdle();
    preview->Cancel();
    camera->backgroundColor = kGreen;
    Capture();
    platform::TexturePtr t = platform::LoadTextureFile(CaptureFile());
    ASSERT_TRUE(t);
    EXPECT_EQ(PixelAt(*t, kW - 5, kH - 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(share->GetField("captures"), "2");
    EXPECT_EQ(writes.back(), true);
    EXPECT_TRUE(StrayFiles().empty());
  }
}

TEST_F(CaptureTest, ScreenshotCapturedWithNoPictureLeavesThePanel) {
  Open();
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    preview->ShowPictureHolder(shown);
    platform::SpritePtr before = picture->sprite;
    preview->ScreenshotCaptured(nullptr);
    EXPECT_EQ(panel->gameObject().activeSelf(), shown);
    EXPECT_EQ(picture->sprite, before);
  }
}

TEST_F(CaptureTest, CancelHidesThePanelAndKeepsThePictureUntilTheNext) {
  Open();
  Capture();
  ASSERT_TRUE(panel->gameObject().activeSelf());
  const platform::SpritePtr first = picture->sprite;
  ASSERT_TRUE(first);
  preview->Cancel();
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(picture->sprite, first);
  Capture();
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_NE(picture->sprite, first);
  EXPECT_EQ(preview->GetField("picture"), std::to_string(kW) + "x" + std::to_string(kH));
}

TEST_F(CaptureTest, TakeScreenshotPlaysTheCameraSoundThroughTheController) {
  withAudio = true;
  Open();
  platform::Audio::TakePlayed();
  preview->TakeScreenshot();
  EXPECT_EQ(platform::Audio::TakePlayed(), std::vector<std::string>{"camera"});
  EXPECT_EQ(capturedCalls, 0) << "it captures nothing itself";
}

TEST_F(CaptureTest, TakeScreenshotWithoutAControllerIsSilent) {
  Open();
  ASSERT_EQ(MusicController::USE, nullptr);
  platform::Audio::TakePlayed();
  preview->TakeScreenshot();
  EXPECT_TRUE(platform::Audio::TakePlayed().empty());
}

// Shrinks the largest file this process may write, as a full disk would stop the write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of a signal
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

// A capture whose file cannot be written is logged, reported to `written` as false, and
// leaves the previous capture's file as it was.
TEST_F(CaptureTest, AFailedWriteKeepsThePreviousFile) {
  Open();
  Capture();
  const std::vector<uint8_t> before = ReadBytes(CaptureFile());
  ASSERT_FALSE(before.empty());
  camera->backgroundColor = kGreen;
  platform::Log::ClearCaptured();
  {
    FileSizeLimit full(40);  // room for the PNG signature and header, not for the pixels
    share->ShareFunction();
    Frames(1);
    PngWriteQueue::Shared().WaitIdle();
  }
  Frames(1);
  EXPECT_EQ(writes, (std::vector<bool>{true, false}));
  EXPECT_EQ(share->GetField("file"), "failed");
  EXPECT_TRUE(Logged("[error] WritePng: cannot write " + CaptureFile()));
  EXPECT_EQ(ReadBytes(CaptureFile()), before);
  EXPECT_TRUE(StrayFiles().empty()) << "the partial file is removed";
  EXPECT_TRUE(panel->gameObject().activeSelf()) << "the preview shows the picture all the same";
}

// The cache folder is made whenever it is missing; where it cannot be made, the capture
// is logged as failed and the game goes on.
TEST_F(CaptureTest, TheCacheFolderIsMadeOnDemand) {
  Open();
  Capture();
  std::filesystem::remove_all(dir / "cache");  // the platform cleared its cache
  Capture();
  EXPECT_TRUE(std::filesystem::exists(CaptureFile()));

  std::ofstream(dir / "plain") << "a file where the folder should be";
  platform::Files::SetTemporaryCachePath((dir / "plain" / "cache").string());
  Capture();
  EXPECT_EQ(writes, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(Logged("cannot create folder " + (dir / "plain" / "cache").string()));
}

TEST_F(CaptureTest, ShuttingDownFinishesTheFileBeingWritten) {
  Open();
  share->ShareFunction();
  Frames(1);
  platform::Engine::Shutdown();  // the writer may still be encoding: it is joined, not dropped
  platform::TexturePtr t = platform::LoadTextureFile(CaptureFile());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), kW);
}

TEST_F(CaptureTest, LeavingTheSceneWhileTheFileIsWrittenIsSafe) {
  Open();
  share->ShareFunction();
  Frames(1);
  platform::SceneManager::Get().LoadScene("Elsewhere");  // the task dies with its component
  Frames(1);
  PngWriteQueue::Shared().WaitIdle();
  Frames(2);
  EXPECT_TRUE(writes.empty()) << "nobody is told: the component is gone";
  EXPECT_TRUE(std::filesystem::exists(CaptureFile()));
}

TEST_F(CaptureTest, WithoutAScreenNothingIsCaptured) {
  platform::Engine::InitWithoutDevice(kW, kH);
  Open();
  Capture();
  EXPECT_EQ(capturedCalls, 0);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(share->GetField("file"), "none");
  EXPECT_TRUE(Logged("ShareScripte: no screen to read"));
  EXPECT_FALSE(std::filesystem::exists(CaptureFile()));
}

// The writer itself: a picture waiting for its turn is replaced by a newer one for the
// same file, never by one for another file.
TEST(PngWriteQueueTest, AWaitingFileIsReplacedByANewerOneForTheSamePath) {
  platform::Log::SetQuiet(true);
  const auto dir = std::filesystem::temp_directory_path() / ("png-queue-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  PngWriteQueue queue;
  // Noise at the highest level keeps the worker busy for a long while on the first file.
  platform::PngPixels slow{std::vector<uint8_t>(2048 * 2048 * 3), 2048, 2048, false, false};
  uint32_t x = 12345;
  for (uint8_t& b : slow.bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  auto small = [](uint8_t v) { return platform::PngPixels{std::vector<uint8_t>(4 * 4 * 3, v), 4, 4, false}; };
  auto a = queue.Submit((dir / "a.png").string(), std::move(slow), 9);
  auto b1 = queue.Submit((dir / "b.png").string(), small(10));
  auto c = queue.Submit((dir / "c.png").string(), small(20));
  auto b2 = queue.Submit((dir / "b.png").string(), small(30));
  queue.WaitIdle();
  EXPECT_EQ(a->state(), PngWriteJob::State::Written);
  EXPECT_EQ(b1->state(), PngWriteJob::State::Replaced);
  EXPECT_EQ(c->state(), PngWriteJob::State::Written);
  EXPECT_EQ(b2->state(), PngWriteJob::State::Written);
  platform::TexturePtr b = platform::LoadTextureFile((dir / "b.png").string());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetPixel32(0, 0), (Rgba{30, 30, 30, 255}));
  std::filesystem::remove_all(dir);
}

TEST(PngWriteQueueTest, PixelsThatDoNotFillThePictureFailAtOnce) {
  platform::Log::SetQuiet(true);
  PngWriteQueue queue;
  const platform::PngPixels bad[] = {
      {std::vector<uint8_t>(10), 4, 4, false},
      {{}, 0, 0, false},
      {std::vector<uint8_t>(4 * 4 * 3), 4, 4, true},
  };
  for (const auto& pixels : bad) {
    auto job = queue.Submit("/nonexistent/never.png", pixels);
    EXPECT_EQ(job->state(), PngWriteJob::State::Failed);
  }
  EXPECT_TRUE(queue.idle());
}

}  // namespace
}  // namespace capturetest
