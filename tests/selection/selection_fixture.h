// A headless engine with the game's scenes and a test scene holding a carousel of hand-made
// items, so that each case states its own list.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/base64.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "selection/scroll_list_manager.h"

class SelectionTest : public ::testing::Test {
 public:
  // One item of the test list: the size of its line art, or none for a blank sheet.
  struct ItemSpec {
    int artWidth = 0, artHeight = 0;
  };

 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("selection-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::Engine::InitWithoutDevice(1280, 720);
    platform::Preferences::Open(dir.string());
    app::RegisterScenes();
    ColoringBookManager::ID = std::string("0");
    ColoringBookManager::maskTexIndex = -1;
    ScrollListManager::allTexturesDic.clear();
  }
  void TearDown() override {
    platform::SceneManager::Get().Reset();
    platform::Engine::Shutdown();
    platform::Preferences::Close();
    platform::Input::Reset();
    std::filesystem::remove_all(dir);
  }

  // Loads a scene holding a list container with `items` (item i at x = 100 i, or y = -100 i
  // for a vertical list) and runs its first frame; `configure` runs on the list before then.
  ScrollListManager& OpenList(const std::vector<ItemSpec>& items, bool horizontal = true,
                              std::function<void(ScrollListManager&)> configure = nullptr) {
    using namespace platform;
    auto& scenes = SceneManager::Get();
    scenes.Register("ListTestScene", [items, horizontal, configure](Scene& scene) {
      GameObject& ui = scene.CreateObject("Canvas");
      ui.AddComponent<UiCanvas>();
      ui.AddComponent<GraphicRaycaster>();
      ui.AddComponent<UiRect>().Stretch();
      GameObject& container = ui.AddChild("Container");
      container.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
      auto& list = container.AddComponent<ScrollListManager>();
      list.horizontalList = horizontal;
      for (size_t i = 0; i < items.size(); ++i) {
        GameObject& item = container.AddChild("Item" + std::to_string(i));
        item.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {80, 45});
        item.AddComponent<Image>();
        const float at = 100.0f * static_cast<float>(i);
        item.localPosition = horizontal ? Vec3{at, 0, 0} : Vec3{0, -at, 0};
        if (items[i].artWidth > 0) {
          auto& art = item.AddChild("Art").AddComponent<Image>();
          art.sprite = Sprite::Whole(std::make_shared<Texture>(items[i].artWidth, items[i].artHeight));
        }
      }
      for (const char* name : {"Back", "Next"}) {
        GameObject& b = ui.AddChild(name);
        b.AddComponent<UiRect>().Place({name[0] == 'B' ? 0.0f : 1.0f, 0}, {0, 0}, {60, 60}, {0, 0});
        b.AddComponent<Image>().color = {0.2f, 0.4f, 0.6f, 1};
        b.AddComponent<Button>();
      }
      list.backwardButton = ui.FindChild("Back");
      list.forwardButton = ui.FindChild("Next");
      if (configure) configure(list);
    });
    scenes.LoadScene("ListTestScene");
    scenes.ApplyPending();
    Frames(1);
    // The thumbnails of the other items follow over the next frames.
    Frames(static_cast<int>(items.size()) / ScrollListManager::kThumbnailsPerFrame + 1);
    return List();
  }
  static ScrollListManager& List() { return *platform::SceneManager::Get().FindFirst<ScrollListManager>(); }
  static platform::GameObject& Item(int i) { return *List().gameObject().GetChild(static_cast<size_t>(i)); }
  static platform::SpritePtr Shown(int i) { return Item(i).GetComponent<platform::Image>()->sprite; }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(1.0 / 60);
  }

  // A picture of w x h whose pixel (x, y) is (x, y, seed, 255) (bytes wrap), stored as base64.
  static std::vector<uint8_t> Picture(int w, int h, uint8_t seed) {
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* q = &p[(size_t(y) * w + x) * 4];
        q[0] = static_cast<uint8_t>(x);
        q[1] = static_cast<uint8_t>(y);
        q[2] = seed;
        q[3] = 255;
      }
    return p;
  }
  static void Store(const std::string& key, const std::vector<uint8_t>& picture) {
    platform::Preferences::SetString(key, platform::Base64Encode(picture.data(), picture.size()));
    platform::Preferences::Save();
  }

  static int LogLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : platform::Log::captured()) n += line.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
};
