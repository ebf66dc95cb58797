// Screen capture at 1920 x 1080 on the headless back end, over the real painting screen:
// what a capture adds to its frame (the read-back, the copy for the writer, the hand-over),
// the whole capture until the file is written, and the encoding alone for comparison.
// A binary of its own: it needs a 1920 x 1080 device, and the canvas benchmarks share one
// 1280 x 720 painting scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/assets.h"
#include "app/paint_scene.h"
#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/png_write_queue.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "shell/save_share.h"
#include "shell/share_scripte.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Screen1080 {
  ShareScripte* share = nullptr;
  SaveShare* preview = nullptr;
  std::filesystem::path dir;
};

// The painting screen with the house picture and a stroke on it, so that the file holds a
// typical amount of detail.
Screen1080& Setup() {
  static Screen1080 s = [] {
    Screen1080 out;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetQuiet(true);
    out.dir = std::filesystem::temp_directory_path() / ("capture-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out.dir);
    Preferences::Open(out.dir.string());
    Files::SetTemporaryCachePath((out.dir / "cache").string());
    DeviceConfig config;
    config.width = 1920;
    config.height = 1080;
    if (!Engine::Init(true, config)) std::abort();
    app::LocateAssets(nullptr);
    app::RegisterScenes();
    ColoringBookManager::ID = "ColoringList0";
    ColoringBookManager::maskTexIndex = 0;
    SceneManager::Get().LoadScene("PaintScene");
    SceneManager::Get().ApplyPending();
    Engine::Step(kFrame);
    auto& c = *SceneManager::Get().FindFirst<ColoringBookManager>();
    c.brushSize = 24;
    Input::FeedButton(true, *app::PictureToScreen(c, 100, 100));
    Engine::Step(kFrame);
    Input::FeedMove(*app::PictureToScreen(c, 900, 450));
    Engine::Step(kFrame);
    Input::FeedButton(false, *app::PictureToScreen(c, 900, 450));
    Engine::Step(kFrame);
    out.share = SceneManager::Get().FindFirst<ShareScripte>();
    out.preview = SceneManager::Get().FindFirst<SaveShare>();
    if (!out.share || !out.preview) std::abort();
    return out;
  }();
  return s;
}

// Between timed frames: the preview closed, no file being written.
void Settle(Screen1080& s) {
  PngWriteQueue::Shared().WaitIdle();
  s.preview->Cancel();
  Engine::Step(kFrame);  // the finished capture's task resumes and ends
}

// A frame of the painting screen with nothing to do: the baseline.
void BM_Frame(benchmark::State& state) {
  Screen1080& s = Setup();
  Settle(s);
  for (auto _ : state) Engine::Step(kFrame);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// The frame in which a capture runs; the difference to BM_Frame is what the capture costs
// the frame loop.
void BM_FrameWithCapture(benchmark::State& state) {
  Screen1080& s = Setup();
  for (auto _ : state) {
    state.PauseTiming();
    Settle(s);
    state.ResumeTiming();
    s.share->ShareFunction();
    Engine::Step(kFrame);
  }
  Settle(s);
}
BENCHMARK(BM_FrameWithCapture)->Unit(benchmark::kMillisecond);

// The capture's own step at the end of its frame, alone: the read-back, the preview's copy
// and the hand-over to the writer (whose encoding runs on while the next iteration waits).
void BM_CaptureStep(benchmark::State& state) {
  Screen1080& s = Setup();
  Settle(s);
  for (auto _ : state) {
    state.PauseTiming();
    PngWriteQueue::Shared().WaitIdle();
    state.ResumeTiming();
    auto shot = ShareScripte::ReadScreen();
    if (!shot) std::abort();
    PngWriteQueue::Shared().Submit(ShareScripte::CapturePath(), std::move(shot->rgb));
  }
  PngWriteQueue::Shared().WaitIdle();
}
BENCHMARK(BM_CaptureStep)->Unit(benchmark::kMillisecond);

// A frame while the preview shows the captured picture over a dimmed screen.
void BM_FrameWithPreview(benchmark::State& state) {
  Screen1080& s = Setup();
  Settle(s);
  s.share->ShareFunction();
  Engine::Step(kFrame);
  PngWriteQueue::Shared().WaitIdle();
  for (auto _ : state) Engine::Step(kFrame);
  Settle(s);
}
BENCHMARK(BM_FrameWithPreview)->Unit(benchmark::kMillisecond);

// From the request to the file on disk: the capture's frame, then waiting for the writer.
void BM_CaptureUntilWritten(benchmark::State& state) {
  Screen1080& s = Setup();
  for (auto _ : state) {
    state.PauseTiming();
    Settle(s);
    state.ResumeTiming();
    s.share->ShareFunction();
    Engine::Step(kFrame);
    PngWriteQueue::Shared().WaitIdle();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ShareScripte::CapturePath()));
}
BENCHMARK(BM_CaptureUntilWritten)->Unit(benchmark::kMillisecond);

// The writer's part alone, on this thread: encoding at level 1 and writing the file.
void BM_EncodeAndWrite(benchmark::State& state) {
  Setup();
  auto shot = ShareScripte::ReadScreen();
  if (!shot) std::abort();
  const std::string path = ShareScripte::CapturePath();
  const PngPixels& p = shot->rgb;
  for (auto _ : state) WritePng(path, p.bytes.data(), p.width, p.height, false, 1, true);
}
BENCHMARK(BM_EncodeAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
