// Scene flow and menus: the splash timer, the transition overlay of LoadSceneManager, the
// two panels behind ManagerPanel's shared flag, the animated menu and the particle replay.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/net/open_url.h"
#include "platform/ui.h"
#include "shell/control_particle.h"
#include "shell/load_scene_manager.h"
#include "shell/manager_panel.h"
#include "shell/player_animation_menu.h"
#include "shell/splash.h"

namespace {

using namespace platform;
using enginetest::EngineTest;

constexpr float kCloseSeconds = 0.5f;  // the test overlay's "end" and "end2"

// Counts how often each scene was built.
std::map<std::string, int> builds;

// A scene with the transition overlay as the game builds it: a manager on an active object,
// the overlay below it, inactive, with "end" and "end2" bound to the manager.
void OverlayScene(Scene& s) {
  // One builder serves all three scene names, so the count is kept under the scene's own name. A
  // reload of the same scene counts again.
  ++builds[s.name()];
  GameObject& holder = s.CreateObject("Transitions");
  auto& manager = holder.AddComponent<LoadSceneManager>();
  GameObject& overlay = holder.AddChild("Overlay");
  manager.overlay = &overlay;
  auto& anim = overlay.AddComponent<Animator>();
  anim.AddState("idle", 0);
  // The name to load is not bound here: _anim_pindah takes whatever Scene_Name holds when the
  // state ends, so a later press can still change the target.
  anim.AddState("end", kCloseSeconds).Scale(Vec3{0, 0, 1}, {1, 1, 1}).onEnd = [&manager] {
    manager._anim_pindah();
  };
  // No starting scale is given, unlike "end", because a resume can cut in while the overlay is
  // only partly grown.
  anim.AddState("end2", kCloseSeconds).Scale(std::nullopt, {0, 0, 1}).onEnd = [&manager] {
    manager._anim_close();
  };
  overlay.SetActive(false);
}

// Registers the three scenes the transitions move between, and reads the manager's state through
// its named fields. The build counts tell a reload or an unwanted load apart from a scene that
// simply stayed.
class SceneFlowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The counts and Scene_Name are shared by the whole process, so what an earlier test left in
    // them would show up in this one.
    builds.clear();
    LoadSceneManager::Scene_Name.clear();
    ClearOpenedUrls();
    for (const char* name : {"HomeScene", "MainScene", "LevelScene"}) scenes().Register(name, OverlayScene);
  }
  // Looked up on each call and not kept, since a scene load destroys the manager along with its
  // scene.
  static LoadSceneManager& Manager() {
    LoadSceneManager* m = LoadSceneManager::Instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  static std::string OverlayState() { return *Manager().GetField("overlay"); }
  // Takes 60 frames as a second and rounds to the nearest frame. 3.1f - 2.9f falls just short of
  // 0.2, and plain truncation would give 11 frames where 12 are meant.
  void Seconds(float s) { Steps(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(SceneFlowTest, TheSplashLoadsHomeOnceThreeSecondsLater) {
  struct Case {
    float timeScale, notYet, loaded;  // seconds of frames
  };
  // The timer follows scaled time: at half speed its three seconds take six seconds of frames, so
  // the checks move to 5.9 and 6.1.
  for (const Case& c : {Case{1, 2.9f, 3.1f}, Case{0.5f, 5.9f, 6.1f}}) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
    builds.clear();
    Time::SetTimeScale(c.timeScale);
    LoadNow("SplashScene", [](Scene& s) { s.CreateObject("Splash").AddComponent<Splash>(); });
    Seconds(c.notYet);
    EXPECT_EQ(scenes().activeName(), "SplashScene");
    Seconds(c.loaded - c.notYet);
    EXPECT_EQ(scenes().activeName(), "HomeScene");
    // The splash is gone by now. Running on would reveal a second load of HomeScene, which the
    // active name alone could not show.
    Seconds(4);
    EXPECT_EQ(builds["HomeScene"], 1);
  }
  Time::SetTimeScale(0);  // a paused game holds the splash
  LoadNow("SplashScene", [](Scene& s) { s.CreateObject("Splash").AddComponent<Splash>(); });
  Seconds(10);
  EXPECT_EQ(scenes().activeName(), "SplashScene");
  // The scale is global, so it is put back before the test ends.
  Time::SetTimeScale(1);
}

TEST_F(SceneFlowTest, ATransitionShowsTheOverlayAndLoadsTheSceneWhenEndHasPlayed) {
  LoadNow("HomeScene", OverlayScene);
  Steps(1);
  EXPECT_EQ(OverlayState(), "hidden");
  Manager()._btn_pindah("MainScene");
  EXPECT_EQ(OverlayState(), "shown");
  EXPECT_EQ(*Manager().GetField("state"), "end");
  // 24 of the 30 frames of "end" have run here, so the load must not have happened. The next 12
  // frames carry it past the end.
  Seconds(kCloseSeconds - 0.1f);
  EXPECT_EQ(scenes().activeName(), "HomeScene");
  Seconds(0.2f);
  EXPECT_EQ(scenes().activeName(), "MainScene");
  EXPECT_EQ(LoadSceneManager::Scene_Name, "MainScene");  // kept after the load
  EXPECT_EQ(OverlayState(), "hidden");                   // the new scene's overlay
}

TEST_F(SceneFlowTest, TheLastNameGivenBeforeTheEndIsTheSceneLoaded) {
  LoadNow("HomeScene", OverlayScene);
  Steps(1);
  Manager()._btn_pindah("LevelScene");
  Seconds(0.3f);
  // The second press comes 18 frames into "end". The 36 frames after it outlast the full
  // animation, whether or not the press starts it again.
  Manager()._btn_pindahNExt("MainScene");
  Seconds(kCloseSeconds + 0.1f);
  EXPECT_EQ(scenes().activeName(), "MainScene");
  EXPECT_EQ(builds["LevelScene"], 0);
}

TEST_F(SceneFlowTest, RestartReloadsTheActiveSceneAfterTheAnimation) {
  LoadNow("HomeScene", OverlayScene);
  Steps(1);
  Manager().btn_restrt();
  EXPECT_EQ(LoadSceneManager::Scene_Name, "HomeScene");
  Seconds(kCloseSeconds + 0.1f);
  EXPECT_EQ(scenes().activeName(), "HomeScene");
  // The active name is the same before and after, so only the count proves the reload: one build
  // from LoadNow, one from the restart.
  EXPECT_EQ(builds["HomeScene"], 2);
}

TEST_F(SceneFlowTest, ResumePlaysEnd2WhichClosesTheOverlayAndKeepsTheScene) {
  LoadNow("HomeScene", OverlayScene);
  Steps(1);
  Manager()._btn_pindah("MainScene");
  Seconds(0.2f);
  Manager()._btn_resume();
  EXPECT_EQ(*Manager().GetField("state"), "end2");
  Seconds(kCloseSeconds + 0.1f);
  EXPECT_EQ(OverlayState(), "hidden");
  // Runs well past the moment "end" would have finished, to show that the interrupted transition
  // does not load MainScene late.
  Seconds(1);
  EXPECT_EQ(scenes().activeName(), "HomeScene");
  EXPECT_EQ(builds["HomeScene"], 1);
}

TEST_F(SceneFlowTest, AnUnknownSceneOpensTheOverlayAgainInsteadOfLeavingItClosed) {
  LoadNow("HomeScene", OverlayScene);
  Steps(1);
  Manager()._btn_pindah("NoSuchScene");
  // "end" finishes after 0.5 s and the failed load starts "end2", which is about 0.1 s in at the
  // checks below. The second wait lets it finish.
  Seconds(kCloseSeconds + 0.1f);
  EXPECT_EQ(*Manager().GetField("state"), "end2");
  EXPECT_TRUE(Logged("no scene named 'NoSuchScene'"));
  Seconds(kCloseSeconds + 0.1f);
  EXPECT_EQ(OverlayState(), "hidden");
  EXPECT_EQ(scenes().activeName(), "HomeScene");
}

TEST_F(SceneFlowTest, LoadAIsImmediateAndShowAdsDirectDoesNothing) {
  LoadNow("HomeScene", OverlayScene);
  Manager().Show_Ads_Direct();
  Manager().LoadA("LevelScene");
  EXPECT_EQ(OverlayState(), "hidden");
  Steps(1);  // the load takes effect at the end of the frame
  EXPECT_EQ(scenes().activeName(), "LevelScene");
}

TEST_F(SceneFlowTest, InstanceFindsTheLiveManagerAndNeverMakesOne) {
  LoadNow("Bare", [](Scene& s) { s.CreateObject("Nothing"); });
  EXPECT_EQ(LoadSceneManager::Instance(), nullptr);
  LoadNow("HomeScene", OverlayScene);
  LoadSceneManager* first = LoadSceneManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadSceneManager::Instance(), first);
  EXPECT_EQ(*first->GetField("instance"), "this");
  scenes().LoadScene("MainScene");
  scenes().ApplyPending();  // the first manager is gone with its scene
  LoadSceneManager* second = LoadSceneManager::Instance();
  ASSERT_NE(second, nullptr);
  // Compared with the new scene's object and not with `first`, whose memory is freed and whose
  // address could be used again.
  EXPECT_EQ(&second->gameObject(), scenes().FindByName("Transitions"));
  scenes().Destroy(second->gameObject());
  EXPECT_EQ(LoadSceneManager::Instance(), nullptr);  // marked, not freed yet: no longer counts
}

TEST_F(SceneFlowTest, OnlyWebAddressesAreOpened) {
  LoadNow("HomeScene", OverlayScene);
  GameObject& o = scenes().active()->CreateObject("Panels");
  ManagerPanel& panels = o.AddComponent<ManagerPanel>();
  const char* refused[] = {"javascript:alert(1)", "file:///etc/passwd", "/usr/bin/xterm", "ftp://host/x", ""};
  // Both ways of opening an address get the same inputs, so they must apply the same rule.
  for (const char* url : refused) {
    Manager().privacy(url);
    panels.Url(url);
  }
  EXPECT_TRUE(OpenedUrls().empty());
  EXPECT_TRUE(Logged("refused 'javascript:alert(1)'"));
  Manager().privacy("https://example.org/privacy");
  panels.Url("http://example.org/games");
  EXPECT_EQ(OpenedUrls(),
            (std::vector<std::string>{"https://example.org/privacy", "http://example.org/games"}));
}

// Puts the three menu components on one object. The scene owns them, and the raw pointers hold
// only while the "menu" scene is loaded.
class PanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadNow("menu", [this](Scene& s) {
      GameObject& o = s.CreateObject("Menus");
      panels = &o.AddComponent<ManagerPanel>();
      panels->PanelSound = &o.AddChild("Sound");
      panels->PanelMore = &o.AddChild("More");
      // The More panel is hidden by a zero x scale and not by deactivating it, so it starts
      // collapsed here.
      panels->PanelMore->localScale = {0, 1, 1};
      menu = &o.AddComponent<PlayerAnimationMenu>();
      menu->PanelMenu = &o.AddChild("Card");
      auto& anim = menu->PanelMenu->AddComponent<Animator>();
      anim.AddState("hidden", 0);
      anim.AddParameter("Show");
      particle = &o.AddComponent<ControlParticle>();
    });
    // The first frame runs the components' Start, which hides the sound panel. The particle's
    // fields are still unset at that point.
    Steps(1);
  }
  ManagerPanel* panels = nullptr;
  PlayerAnimationMenu* menu = nullptr;
  ControlParticle* particle = nullptr;
};

// Each call acts on the flag and then flips it, whichever panel it belongs to. From true the calls
// run: sound shown, More collapsed, sound shown, sound hidden, More expanded, which leaves the
// flag false.
TEST_F(PanelTest, BothToggleActOnTheOneSharedFlag) {
  EXPECT_FALSE(panels->PanelSound->activeSelf());  // hidden when the object starts
  EXPECT_TRUE(panels->show);
  panels->SoundPanel();
  EXPECT_TRUE(panels->PanelSound->activeSelf());
  EXPECT_FALSE(panels->show);
  panels->MorePanel();  // acts on the flag SoundPanel left: collapses
  EXPECT_EQ(*panels->GetField("PanelMore"), "0 1 1");
  EXPECT_TRUE(panels->PanelMore->activeSelf());
  EXPECT_TRUE(panels->show);
  panels->SoundPanel();  // shows the (open) sound panel again and clears the flag
  EXPECT_TRUE(panels->PanelSound->activeSelf());
  EXPECT_FALSE(panels->show);
  panels->SoundPanel();
  EXPECT_FALSE(panels->PanelSound->activeSelf());
  panels->MorePanel();
  EXPECT_EQ(*panels->GetField("PanelMore"), "1 1 1");

  panels->PanelSound = panels->PanelMore = nullptr;  // missing panels: only the flag moves
  const bool before = panels->show;
  panels->SoundPanel();
  panels->MorePanel();
  // Two calls flip the flag twice, false to true to false, so it ends where it began.
  EXPECT_EQ(panels->show, before);
}

TEST_F(PanelTest, ShowHidePlayerInvertsShowAndDoesNothingWithoutAnAnimator) {
  auto* anim = menu->PanelMenu->GetComponent<Animator>();
  menu->ShowHidePlayer();
  EXPECT_TRUE(anim->GetBool("Show"));
  menu->ShowHidePlayer();
  EXPECT_FALSE(anim->GetBool("Show"));
  EXPECT_EQ(*menu->GetField("Show"), "0");

  GameObject* card = menu->PanelMenu;
  // The parent card still has its animator, so "none" also shows that the lookup does not climb to
  // the parent.
  menu->PanelMenu = &card->AddChild("plain");  // no animator
  menu->ShowHidePlayer();
  EXPECT_EQ(*menu->GetField("Show"), "none");
  menu->PanelMenu = nullptr;
  menu->ShowHidePlayer();
  EXPECT_FALSE(anim->GetBool("Show"));
}

TEST_F(PanelTest, LalaReplaysTheBurstAtTheImage) {
  // Widgets under a canvas: the image at (900, 500) on a 1280 x 720 screen.
  GameObject& canvas = scenes().active()->CreateObject("Canvas");
  canvas.AddComponent<UiCanvas>();
  canvas.AddComponent<UiRect>().Stretch();
  GameObject& image = canvas.AddChild("Play");
  // Anchored to the (0, 0) corner, so its offset is also the screen position expected below. The
  // burst starts at the centre, (640, 360), which makes the move visible.
  image.AddComponent<UiRect>().Place({0, 0}, {900, 500}, {100, 100});
  GameObject& burst = canvas.AddChild("Burst");
  burst.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& fx = burst.AddComponent<ParticleEffect>();
  particle->Particle = &burst;
  particle->Image = &image;
  // Called by hand because the scene's first frame ran before Particle and Image were set.
  particle->Start();
  EXPECT_FALSE(burst.activeSelf());

  particle->Lala();
  EXPECT_TRUE(burst.activeSelf());
  EXPECT_EQ(fx.plays(), 1);
  EXPECT_EQ(*particle->GetField("position"), "900 500");
  // Lets the particles age, so that an age of 0 after the next call can only come from a restart.
  Steps(10);
  particle->Lala();  // again, while the last burst still flies: it starts over
  EXPECT_EQ(fx.plays(), 2);
  EXPECT_EQ(fx.particles().front().age, 0);

  particle->Image = nullptr;  // no image: replayed where it is
  particle->Lala();
  EXPECT_EQ(*particle->GetField("position"), "900 500");
}

}  // namespace
