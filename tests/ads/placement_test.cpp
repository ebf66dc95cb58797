// When ads may appear: interstitials between pictures only, with their quiet start and
// spacing on an injected clock; nothing on the canvas; nothing under a pressed pointer.
#include "ads_fixture.h"

namespace adstest {
namespace {

using namespace platform::ads;

class PlacementTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    server = std::make_unique<DocServer>();
    server->Set(kGamesPath, {200, GamesDoc(*server, 2)});
    UseHost(server->Base());
    placement = AdPlacement::Install([this] { return now; });
    GlobalVariables::inter = "inter-1";
    GlobalVariables::banner = "banner-1";
  }

  // From the canvas back to the list at `when`: answers whether an interstitial opened.
  bool BackFromCanvasAt(double when) {
    Load("PaintScene");
    Steps(2);
    now = when;
    Load("MainScene");
    Steps(1);
    const bool shown = Shown("AdCard");
    if (shown) {
      Steps(121);
      Tap(CentreOf("AdCardClose"));
    }
    Steps(2);  // the next interstitial loads
    return shown;
  }

  std::unique_ptr<DocServer> server;
  std::shared_ptr<AdPlacement> placement;
  double now = 0;
};

TEST_F(PlacementTest, InterstitialsOnlyBetweenPicturesAfterTwoMinutesAndThreeApart) {
  Load("HomeScene");
  ASSERT_TRUE(Settle());
  AdsManager* m = AdsManager::Instance();
  ASSERT_TRUE(m->IsIntestellarLoaded());
  struct Step {
    double at;
    bool shown;
    const char* why;
  };
  const Step steps[] = {
      {30, false, "the first 2 minutes"},
      {119.9, false, "still the first 2 minutes"},
      {120, true, "2 minutes in"},
      {200, false, "80 s after the last"},
      {299.9, false, "just under 3 minutes"},
      {300, true, "3 minutes after the last"},
      {1000, true, "long after"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    EXPECT_EQ(BackFromCanvasAt(s.at), s.shown);
  }
  // Reaching the list from elsewhere, or asking on another screen, shows nothing.
  now = 2000;
  Load("Other");
  Steps(2);
  Load("MainScene");
  Steps(2);
  EXPECT_FALSE(Shown("AdCard"));
  Load("HomeScene");
  Steps(2);
  ASSERT_TRUE(m->IsIntestellarLoaded());
  std::string refusal;
  m->interstitial->OnAdFullScreenContentFailed += [&](const void*, const AdError& e) { refusal = e.message; };
  m->LoadIntestellarAds();
  Steps(1);
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_EQ(refusal, "interstitials only between pictures");
}

TEST_F(PlacementTest, ABetweenPicturesInterstitialWaitsForThePointerToComeUp) {
  Load("HomeScene");
  ASSERT_TRUE(Settle());
  Load("PaintScene");
  Steps(2);
  now = 500;
  platform::Input::FeedButton(true, {100, 100});
  Steps(1);
  Load("MainScene");
  Steps(20);
  EXPECT_FALSE(Shown("AdCard"));
  platform::Input::FeedButton(false, {100, 100});
  Steps(1);
  EXPECT_TRUE(Shown("AdCard"));
  EXPECT_EQ(underClicks, 0);  // the release did not reach the list beneath
}

TEST_F(PlacementTest, NothingAppearsOnTheCanvas) {
  Load("MainScene");
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Shown("AdBanner"));
  Load("PaintScene");
  Steps(1);
  EXPECT_FALSE(Shown("AdBanner"));
  EXPECT_EQ(State(Format::Banner), "loaded");  // kept, off the screen
  // A rewarded ad asked for on the canvas is refused.
  auto rewarded = std::make_shared<RewardedAd>("r");
  std::string refusal;
  rewarded->OnAdFullScreenContentFailed += [&](const void*, const AdError& e) { refusal = e.message; };
  rewarded->LoadAd({});
  Steps(2);
  ASSERT_TRUE(rewarded->IsLoaded());
  rewarded->Show();
  Steps(1);
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_EQ(refusal, "Ads are not shown here");
  EXPECT_TRUE(rewarded->IsLoaded());  // still usable elsewhere
  // Off the canvas the banner comes back.
  Load("Other");
  Steps(1);
  EXPECT_TRUE(Shown("AdBanner"));
  // A card open when the canvas opens closes; a show asked for just before the load waits
  // for it and is then refused.
  bool closed = false;
  rewarded->OnAdFullScreenContentClosed += [&](const void*, const EventArgs&) { closed = true; };
  rewarded->Show();
  ASSERT_TRUE(Shown("AdCard"));
  Load("PaintScene");
  Steps(1);
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_TRUE(closed);
  auto late = std::make_shared<InterstitialAd>("i");
  late->LoadAd({});
  Load("Other");
  Steps(2);
  refusal.clear();
  late->OnAdFullScreenContentFailed += [&](const void*, const AdError& e) { refusal = e.message; };
  platform::SceneManager::Get().LoadScene("PaintScene");  // pending until the frame ends
  late->Show();
  EXPECT_FALSE(Shown("AdCard"));
  Steps(2);
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_EQ(refusal, "Ads are not shown here");
}

TEST_F(PlacementTest, TheAppOpenCardOnlyOnTheHomeScreenLaterInTheRunOnce) {
  Load("HomeScene");
  Steps(2);
  EXPECT_EQ(placement->Refusal(Format::AppOpen), "not in the first 2 minutes of a run");
  now = 130;
  EXPECT_FALSE(placement->Refusal(Format::AppOpen).has_value());
  EXPECT_TRUE(placement->AppOpenDue());
  Load("MainScene");
  Steps(1);
  EXPECT_EQ(placement->Refusal(Format::AppOpen), "the app-open card only on the home screen");
  Load("HomeScene");
  Steps(1);
  placement->Opened(Format::AppOpen);
  now = 10000;
  EXPECT_EQ(placement->Refusal(Format::AppOpen), "the app-open card once a run");
  // It counts in the interstitials' spacing.
  auto fresh = AdPlacement::Install([this] { return now; });
  now = 200;
  fresh->Opened(Format::AppOpen);
  now = 300;
  EXPECT_FALSE(fresh->InterstitialDue());
  now = 380;
  EXPECT_TRUE(fresh->InterstitialDue());
}

}  // namespace
}  // namespace adstest
