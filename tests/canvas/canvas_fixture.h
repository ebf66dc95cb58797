// A loaded "PaintScene" without a display, and helpers to paint on it through the pointer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/paint_scene.h"
#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("canvas-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Log::SetQuiet(true);
    platform::Engine::InitWithoutDevice(1280, 720);
    platform::Preferences::Open(dir.string());
    app::RegisterScenes();
    ColoringBookManager::ID = std::string("0");  // a literal trips a false -Wrestrict in g++ 12
    ColoringBookManager::maskTexIndex = -1;
  }
  void TearDown() override {
    platform::SceneManager::Get().Reset();
    platform::Engine::Shutdown();
    platform::Preferences::Close();
    platform::Input::Reset();
    std::filesystem::remove_all(dir);
  }

  // Loads the painting scene and runs its first frame. Its open guard is lifted, so that the
  // pointer paints from that frame on (the guard has tests of its own).
  ColoringBookManager& Open(const std::string& id = "0", int mask = -1, bool openGuard = false) {
    ColoringBookManager::ID = id;
    ColoringBookManager::maskTexIndex = mask;
    auto& scenes = platform::SceneManager::Get();
    scenes.LoadScene("PaintScene");
    scenes.ApplyPending();
    auto* c = scenes.FindFirst<ColoringBookManager>();
    EXPECT_NE(c, nullptr);
    if (c && !openGuard) {
      c->openGuardFrames = 0;
      c->openGuardSeconds = 0;
    }
    Frames(1);
    return *c;
  }
  ColoringBookManager& Canvas() { return *platform::SceneManager::Get().FindFirst<ColoringBookManager>(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(1.0 / 60);
  }

  platform::Vec2 Screen(float x, float y) {
    auto p = app::PictureToScreen(Canvas(), x, y);
    EXPECT_TRUE(p.has_value());
    return p.value_or(platform::Vec2{});
  }
  // Pointer phases over picture pixels, each followed by one frame.
  void Down(float x, float y) {
    platform::Input::FeedButton(true, Screen(x, y));
    Frames(1);
  }
  void Move(float x, float y) {
    platform::Input::FeedMove(Screen(x, y));
    Frames(1);
  }
  void Up(float x, float y) {
    platform::Input::FeedButton(false, Screen(x, y));
    Frames(1);
  }
  void Stroke(float x0, float y0, float x1, float y1) {
    Down(x0, y0);
    Move(x1, y1);
    Up(x1, y1);
  }

  Rgba Pixel(int x, int y) {
    const uint8_t* p = Canvas().pixels.data() + (size_t(x) + size_t(y) * Canvas().texWidth) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  bool AllWhite() {
    const auto& px = Canvas().pixels;
    for (size_t i = 0; i < px.size(); ++i)
      if (px[i] != 255) return false;
    return true;
  }
  std::vector<uint8_t> Entry(size_t i) {
    std::vector<uint8_t> out(Canvas().PictureBytes());
    Canvas().undoPixels->CopyTo(i, out.data());
    return out;
  }
  std::vector<uint8_t> Picture() { return {Canvas().pixels.begin(), Canvas().pixels.end()}; }

  std::filesystem::path dir;
};
