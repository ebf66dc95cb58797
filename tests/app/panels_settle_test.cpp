// Every panel of the game comes to rest once it has opened: its rectangle stops moving and the
// game draws no further frames while nothing else changes (the window's loop sleeps then). A
// panel whose animation replays itself keeps a core busy for as long as it is open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/parental_gate_ui.h"
#include "app/scenes.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/png_write_queue.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;

struct PanelCase {
  const char* what;
  const char* scene;
  std::vector<std::string> presses;  // buttons pressed in turn, a few frames apart
  const char* watched;               // the object whose screen rectangle must come to rest
  void (*open)() = nullptr;          // opens it in code, for a panel no button of the scene opens
};

// What a tap on a promotion card, an ad or the privacy link shows.
void AskTheGate() {
  app::AskGrownUp([] {});
}

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.what; }

class PanelsSettle : public ::testing::TestWithParam<PanelCase> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("panels-settle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::SetQuiet(true);
    DeviceConfig config;
    config.width = 1280;
    config.height = 720;
    ASSERT_TRUE(Engine::Init(true, config));
    Preferences::Open(dir.string());
    app::RegisterScenes();
  }
  void TearDown() override {
    SceneManager::Get().Reset();
    Engine::Shutdown();
    Preferences::Close();
    Input::Reset();
    std::filesystem::remove_all(dir);
  }

  // Frames as the window's loop runs them: drawn only when something looks different.
  static int FramesDrawn(int n) {
    int drawn = 0;
    for (int i = 0; i < n; ++i) {
      Engine::Step(kFrame, Engine::Redraw::WhenChanged);
      if (Engine::lastFrame().drew) ++drawn;
    }
    return drawn;
  }
  static GameObject* Find(const std::string& name) { return SceneManager::Get().FindByName(name); }

  std::filesystem::path dir;
};

TEST_P(PanelsSettle, AfterOpeningItStaysStillAndNothingMoreIsDrawn) {
  const PanelCase& c = GetParam();
  auto& scenes = SceneManager::Get();
  scenes.LoadScene(c.scene);
  scenes.ApplyPending();
  FramesDrawn(30);
  for (const std::string& name : c.presses) {
    GameObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    auto* button = o->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << name;
    button->Click();
    FramesDrawn(10);
    PngWriteQueue::Shared().WaitIdle();  // a screenshot's file, for the capture preview
  }
  if (c.open) c.open();
  FramesDrawn(180);  // 3 s: far longer than any opening animation
  GameObject* watched = Find(c.watched);
  ASSERT_NE(watched, nullptr);
  ASSERT_TRUE(watched->activeInHierarchy()) << c.watched << " is open";
  auto* rect = watched->GetComponent<UiRect>();
  ASSERT_NE(rect, nullptr);
  const Rect before = rect->ScreenRect();
  EXPECT_GT(before.w, 1) << "the panel is open, not collapsed";
  EXPECT_EQ(FramesDrawn(60), 0) << "frames drawn while the open panel should be at rest";
  const Rect after = rect->ScreenRect();
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  EXPECT_EQ(before.w, after.w);
  EXPECT_EQ(before.h, after.h);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPanel, PanelsSettle,
    ::testing::Values(PanelCase{"settings", "HomeScene", {"SettingsButton"}, "SettingsCard"},
                      PanelCase{"more_games", "HomeScene", {"MoreGamesButton"}, "MoreGamesCard"},
                      PanelCase{"capture_preview", "PaintScene", {"ScreenshotButton"}, "PreviewCard"},
                      PanelCase{"colours", "PaintScene", {"MarkerButton"}, "ColorPanel"},
                      PanelCase{"stickers", "PaintScene", {"StickerButton"}, "StickerPanel"},
                      PanelCase{"patterns", "PaintScene", {"PatternButton"}, "PatternPanel"},
                      PanelCase{"parental_gate", "HomeScene", {}, "ParentalGateCard", AskTheGate}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.what); });

}  // namespace
