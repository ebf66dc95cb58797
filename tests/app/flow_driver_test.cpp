// The scene flow through the game binary, as a player meets it: the splash, the home screen
// after 3 s, its panels, and the play button's closing transition into the picture list.
#include "app/driver_fixture.h"

namespace {

// Each test hands a script to Run, which plays it in the game and returns its exit status, output
// and error text. Commands such as get, ui and active-scene print a line, while click and frames
// print nothing, so the expected vectors hold the printed lines in script order. Frames are
// counted at 60 a second and stand in for waiting. The status is asserted before the output, so a
// script that stops early shows its error text rather than a confusing list mismatch.
class FlowDriverTest : public GameRunTest {};

TEST_F(FlowDriverTest, SplashThenHomeThenPlayThroughTheClosingAnimation) {
  // 170 frames are 2.83 s and 15 more make 185, or 3.08 s, so the two scene queries fall on either
  // side of the 3 s mark. The values read straight after the click show the target already stored
  // while HomeScene is still active; 30 frames (0.5 s) later MainScene has replaced it.
  const RunResult r =
      Run("scene SplashScene\n"
          "frames 170\n"  // 2.83 s
          "active-scene\n"
          "frames 15\n"  // past 3 s
          "active-scene\n"
          "click PlayButton\n"
          "get LoadSceneManager.Scene_Name\n"
          "get LoadSceneManager.state\n"
          "get ParticleEffect.isPlaying\n"
          "active-scene\n"
          "frames 30\n"  // the closing animation has played
          "active-scene\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"SplashScene", "HomeScene", "LoadSceneManager.Scene_Name MainScene",
                                      "LoadSceneManager.state end", "ParticleEffect.isPlaying 1", "HomeScene",
                                      "MainScene"}));
}

TEST_F(FlowDriverTest, ThePanelsOpenAndCloseAndTheTogglesKeepTheirSettings) {
  // Reading PlayerAnimationMenu.Show next to the panel ties the two together: 1 while the settings
  // are open, 0 once they are closed. The toggle is read twice, from the button and from the
  // stored preference, since either could change without the other.
  const RunResult r =
      Run("scene HomeScene\n"
          "frames 1\n"
          "get ManagerPanel.PanelSound\n"
          "click SettingsButton\n"
          "frames 20\n"
          "get ManagerPanel.PanelSound\n"
          "get PlayerAnimationMenu.Show\n"
          "click MusicButton\n"
          "get MusicButton.m_on\n"
          "prefs-get music_on\n"
          "click SettingsCloseButton\n"
          "get ManagerPanel.PanelSound\n"
          "get PlayerAnimationMenu.Show\n"
          "click MoreGamesButton\n"
          "get ManagerPanel.PanelMore\n"
          "ui MoreGamesContent\n"
          "click MoreGamesCloseButton\n"
          "get ManagerPanel.PanelMore\n"
          "click SheetsButton\n"
          "get LoadSceneManager.Scene_Name\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Closing the second panel changes just the first of its three PanelMore values, from 1 1 1 to 0
  // 1 1. The last line checks the chosen scene name alone, with no frames run for the load.
  const std::vector<std::string> want = {"ManagerPanel.PanelSound hidden",
                                         "ManagerPanel.PanelSound shown",
                                         "PlayerAnimationMenu.Show 1",
                                         "MusicButton.m_on 0",  // on at first run, now off
                                         "0",
                                         "ManagerPanel.PanelSound hidden",
                                         "PlayerAnimationMenu.Show 0",
                                         "ManagerPanel.PanelMore 1 1 1",
                                         "MoreGamesContent active=1 interactable=1 tint=none image=none",
                                         "ManagerPanel.PanelMore 0 1 1",
                                         "LoadSceneManager.Scene_Name LevelScene"};
  EXPECT_EQ(Lines(r.out), want);
}

TEST_F(FlowDriverTest, ThePrivacyLinkOpensOnlyWebAddresses) {
  // The refused calls do not stop the script: the status stays 0 and the one https address is the
  // single line printed.
  const RunResult r =
      Run("scene HomeScene\n"
          "call LoadSceneManager.privacy javascript:alert(1)\n"
          "call LoadSceneManager.privacy file:///etc/passwd\n"
          "call ManagerPanel.Url javascript:alert(1)\n"
          "call LoadSceneManager.privacy https://example.org/privacy\n"
          "opened-urls\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(FlowDriverTest, DragAndActiveSceneCheckTheirWords) {
  // In turn: a coordinate too few, a last number of zero, a letter for a number, and an extra word
  // after a command that takes none.
  for (const char* bad : {"drag 1 2 3\n", "drag 1 2 3 4 0\n", "drag a 2 3 4 5\n", "active-scene now\n"}) {
    const RunResult r = Run(std::string("scene HomeScene\n") + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("script.txt:3:"), std::string::npos) << r.err;
  }
}

}  // namespace
