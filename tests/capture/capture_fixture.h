// A small scene on the headless device for the screen capture: the top half of the screen
// red (a widget), the bottom half the camera's background, and the capture components
// wired as the painting screen wires them (ShareScripte hands its picture to SaveShare).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio_objects.h"
#include "app/ui_kit.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/png_write_queue.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "shell/save_share.h"
#include "shell/share_scripte.h"

namespace capturetest {

inline constexpr int kW = 320, kH = 180;
inline constexpr ColorF kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("capture-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::Preferences::Open(dir.string());
    platform::Files::SetTemporaryCachePath((dir / "cache").string());
    platform::DeviceConfig config;
    config.width = kW;
    config.height = kH;
    ASSERT_TRUE(platform::Engine::Init(true, config));
    platform::SceneManager::Get().Register("Capture", [this](platform::Scene& s) { Build(s); });
    platform::SceneManager::Get().Register("Elsewhere", [](platform::Scene& s) { s.CreateObject("Empty"); });
  }
  void TearDown() override {
    platform::Engine::Shutdown();
    platform::SceneManager::Get().ClearRegistrations();
    platform::Preferences::Close();
    platform::Files::SetTemporaryCachePath("");
    std::filesystem::remove_all(dir);
  }

  void Build(platform::Scene& scene) {
    if (withAudio) app::AddAudioObjects(scene);
    camera = &scene.CreateObject("Main Camera").AddComponent<platform::Camera>();
    camera->backgroundColor = kBlue;
    platform::GameObject& ui = app::MakeUiRoot(scene);
    app::Panel(ui, "TopHalf", kRed, 0, 0, 0, 0, 360);  // reference pixels of 1280 x 720
    panel = &app::Panel(ui, "PreviewPanel", {0, 0, 0, 0.5f}, 0, 0, 0, 0, 0);
    picture = &app::Panel(panel->gameObject(), "PreviewPicture", colors::kWhite, 0, 100, 100, 100, 100);
    auto& holder = scene.CreateObject("ScreenCapture");
    share = &holder.AddComponent<ShareScripte>();
    preview = &holder.AddComponent<SaveShare>();
    preview->pictureHolder = picture;
    preview->pictureHolderPanel = panel;
    share->captured = [this](platform::SpritePtr s) {
      ++capturedCalls;
      preview->ScreenshotCaptured(std::move(s));
    };
    share->written = [this](bool ok) { writes.push_back(ok); };
  }

  void Open() {
    platform::SceneManager::Get().LoadScene("Capture");
    ASSERT_TRUE(platform::SceneManager::Get().ApplyPending());
    Frames(1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(1.0 / 60);
  }
  // A capture in the next frame, its file written and taken up by the frame after.
  void Capture() {
    share->ShareFunction();
    Frames(1);
    platform::PngWriteQueue::Shared().WaitIdle();
    Frames(1);
  }

  std::string CaptureFile() const { return (dir / "cache" / "shared img.png").string(); }

  static std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // The colour of a decoded picture's pixel (x from the left, y from the top).
  static Rgba PixelAt(const platform::Texture& t, int x, int yFromTop) {
    return t.GetPixel32(x, t.height() - 1 - yFromTop);
  }
  static bool Logged(const std::string& text) {
    for (const std::string& line : platform::Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Files of the cache folder other than the capture itself (temporary files left behind).
  std::vector<std::string> StrayFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "cache", ec))
      if (e.path().filename() != "shared img.png") names.push_back(e.path().filename().string());
    return names;
  }

  std::filesystem::path dir;
  bool withAudio = false;
  platform::Camera* camera = nullptr;
  platform::Image* panel = nullptr;
  platform::Image* picture = nullptr;
  ShareScripte* share = nullptr;
  SaveShare* preview = nullptr;
  int capturedCalls = 0;
  std::vector<bool> writes;
};

}  // namespace capturetest
