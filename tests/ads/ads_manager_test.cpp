// The ad manager over the house-ads SDK: its creation, the requests and shows by format, the
// banner components and the event handlers' lines.
#include "ads_fixture.h"

namespace adstest {
namespace {

using platform::SceneManager;
using namespace platform::ads;

class AdsManagerTest : public AdsTest {
 protected:
  // A server with two house games, set as the configuration host.
  void ServeGames() {
    server = std::make_unique<DocServer>();
    server->Set(kGamesPath, {200, GamesDoc(*server, 2)});
    server->Set("/icon0.png", {200, IconPng(), "image/png"});
    server->Set("/icon1.png", {200, IconPng(), "image/png"});
    UseHost(server->Base());
  }
  // A manager with nothing requested yet (its start has run).
  AdsManager* StartedManager() {
    Load("Other");
    AdsManager* m = AdsManager::Instance();
    Steps(1);
    return m;
  }
  std::unique_ptr<DocServer> server;
};

TEST_F(AdsManagerTest, InstanceMakesOneManagerThatOutlivesSceneLoads) {
  Load("Other");
  EXPECT_EQ(Find("Ads"), nullptr);
  Load("HomeScene");  // its BannerManager asks for the manager
  Steps(1);
  AdsManager* first = AdsManager::instance;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Find("Ads"), nullptr);
  EXPECT_EQ(&Find("Ads")->GetComponent<AdsManager>()->gameObject(), &first->gameObject());
  Load("MainScene");  // a second BannerManager start
  Steps(1);
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_EQ(SceneManager::Get().FindAll<AdsManager>().size(), 1u);
  // A destroyed manager counts as absent.
  SceneManager::Get().Destroy(first->gameObject());
  AdsManager* second = AdsManager::Instance();
  EXPECT_NE(second, first);
  Steps(1);
  EXPECT_EQ(AdsManager::Instance(), second);
}

TEST_F(AdsManagerTest, StartRequestsAnInterstitialAndARewardedAdWithTheirUnits) {
  GlobalVariables::inter = "inter-1";
  AdsManager* m = StartedManager();
  ASSERT_TRUE(m->interstitial && m->rewardedAd);
  EXPECT_EQ(m->interstitial->adUnitId(), "inter-1");
  EXPECT_EQ(m->rewardedAd->adUnitId(), "");  // always the empty unit
  EXPECT_FALSE(m->bannerView);
  EXPECT_FALSE(m->ad);
  // The rewarded ad's handlers are attached to its events.
  EXPECT_EQ(m->rewardedAd->OnAdLoaded.handlerCount(), 1u);
  EXPECT_EQ(m->rewardedAd->OnAdFailedToLoad.handlerCount(), 1u);
  EXPECT_EQ(m->rewardedAd->OnAdFullScreenContentOpened.handlerCount(), 1u);
  EXPECT_EQ(m->rewardedAd->OnAdFullScreenContentFailed.handlerCount(), 1u);
  EXPECT_EQ(m->rewardedAd->OnAdFullScreenContentClosed.handlerCount(), 1u);
  EXPECT_EQ(m->rewardedAd->OnUserEarnedReward.handlerCount(), 1u);
  Steps(2);
  // The SDK fails the empty unit with a message, which the attached handler logs.
  EXPECT_TRUE(
      Logged("HandleRewardedAdFailedToLoad event received with message: The ad unit identifier is empty"));
  EXPECT_FALSE(m->IsRewardedVideoLoaded());
  m->DiplayRewardVideo();  // shows nothing, requests again
  EXPECT_FALSE(Shown("AdCard"));
}

TEST_F(AdsManagerTest, TwoInterstitialShowsWhileLoadingShowNothingAndKeepOnlyTheNewest) {
  ServeGames();
  GlobalVariables::inter = "inter-1";
  AdsManager* m = StartedManager();
  std::weak_ptr<InterstitialAd> first = m->interstitial;
  m->LoadIntestellarAds();
  std::weak_ptr<InterstitialAd> second = m->interstitial;
  m->LoadIntestellarAds();
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_TRUE(m->IsIntestellarLoaded());
  EXPECT_EQ(State(Format::Interstitial), "loaded");
}

TEST_F(AdsManagerTest, AShownInterstitialIsNoLongerLoadedAtOnce) {
  ServeGames();
  GlobalVariables::inter = "inter-1";
  AdsManager* m = StartedManager();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(m->IsIntestellarLoaded());
  m->LoadIntestellarAds();
  EXPECT_FALSE(m->IsIntestellarLoaded());  // the handle is the new, loading interstitial
  EXPECT_EQ(m->interstitial->state(), AdBase::State::Loading);
  EXPECT_TRUE(Shown("AdCard"));  // the shown one stays on screen until closed
  Steps(1);
  EXPECT_TRUE(m->IsIntestellarLoaded());  // the next one is ready a frame later
}

TEST_F(AdsManagerTest, HideBanRemovesTheBannerAndNothingElse) {
  ServeGames();
  GlobalVariables::banner = "banner-1";
  AdsManager* m = StartedManager();
  HideBanner hide;
  hide.HideBan();  // no banner requested: nothing happens
  EXPECT_FALSE(m->bannerView);
  m->RequestBanner();
  m->ShowBanner();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Shown("AdBanner"));
  EXPECT_EQ(State(Format::Banner), "showing");
  hide.HideBan();
  EXPECT_FALSE(m->bannerView);
  EXPECT_FALSE(Shown("AdBanner"));
  m->ShowBanner();  // nothing to show
  Steps(1);
  EXPECT_FALSE(Shown("AdBanner"));
  EXPECT_EQ(State(Format::Banner), "none");
}

TEST_F(AdsManagerTest, ASecondBannerRequestReplacesTheFirstOnScreen) {
  ServeGames();
  GlobalVariables::banner = "banner-1";
  AdsManager* m = StartedManager();
  m->RequestBanner();
  m->ShowBanner();
  ASSERT_TRUE(Settle());
  std::weak_ptr<BannerView> first = m->bannerView;
  m->RequestBanner();
  // The replaced banner is gone from the screen, so HideBanner can still clear it.
  EXPECT_TRUE(first.expired());
  EXPECT_FALSE(Shown("AdBanner"));
  m->ShowBanner();
  Steps(2);
  EXPECT_TRUE(Shown("AdBanner"));
  m->HideBanner();
  EXPECT_FALSE(Shown("AdBanner"));
}

TEST_F(AdsManagerTest, ABannerBeforeTheConfigurationUsesTheEmptyUnitAndTheNextOneTheFetchedUnit) {
  ServeGames();
  server->Set(kConfigPath, {200, R"({"gameads":[{"namee":"n","idd":"a","bann":"ban-1","intt":"i"}]})"});
  Load("HomeScene");
  Steps(1);
  ASSERT_TRUE(AdsManager::instance && AdsManager::instance->bannerView);
  EXPECT_EQ(AdsManager::instance->bannerView->adUnitId(), "");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(StatusOf(Format::Banner).lastError, "The ad unit identifier is empty");
  EXPECT_FALSE(Shown("AdBanner"));
  Load("MainScene");
  Steps(1);
  EXPECT_EQ(AdsManager::instance->bannerView->adUnitId(), "ban-1");
  ASSERT_TRUE(Settle());  // the first non-empty unit fetches the house games
  EXPECT_TRUE(Shown("AdBanner"));
}

TEST_F(AdsManagerTest, TheHandlersWriteTheirLines) {
  AdsManager* m = StartedManager();
  platform::Log::ClearCaptured();
  m->HandleAdDidPresentFullScreenContent(nullptr, {});
  EXPECT_TRUE(m->isShowingAd);
  m->HandleAdFailedToPresentFullScreenContent(nullptr, {"no fill"});
  EXPECT_TRUE(m->isShowingAd);  // failing to present does not clear it
  m->HandleAdDidRecordImpression(nullptr, {});
  m->HandlePaidEvent(nullptr, {"EUR", 1500});
  m->HandleRewardedAdLoaded(nullptr, {});
  m->HandleRewardedAdFailedToLoad(nullptr, {"no unit"});
  m->HandleRewardedAdOpening(nullptr, {});
  m->HandleRewardedAdFailedToShow(nullptr, {"busy"});
  m->HandleRewardedAdClosed(nullptr, {});
  m->HandleUserEarnedReward(nullptr, {"coins", 10.0});
  m->HandleUserEarnedReward(nullptr, {"stars", 2.5});
  m->HandleAdDidDismissFullScreenContent(nullptr, {});
  EXPECT_FALSE(m->isShowingAd);
  const std::vector<std::string> expected = {
      "Displayed app open ad",
      "Failed to present the ad (reason: no fill)",
      "Recorded ad impression",
      "Received paid event. (currency: EUR, value: 1500",
      "HandleRewardedAdLoaded event received",
      "HandleRewardedAdFailedToLoad event received with message: no unit",
      "HandleRewardedAdOpening event received",
      "HandleRewardedAdFailedToShow event received with message: busy",
      "HandleRewardedAdClosed event received",
      "HandleRewardedAdRewarded event received for 10 coins",
      "HandleRewardedAdRewarded event received for 2.5 stars",
      "Closed app open ad",
  };
  EXPECT_EQ(LinesStartingWith({"Displayed", "Failed to present", "Recorded", "Received", "Handle", "Closed"}),
            expected);
}

TEST_F(AdsManagerTest, TheAppOpenAdLoadsWithTheEmptyUnitAndFails) {
  AdsManager* m = StartedManager();
  m->LoadAd();
  EXPECT_FALSE(Logged("Failed to load the ad."));  // not within the call
  Steps(1);
  EXPECT_TRUE(Logged("Failed to load the ad. (reason: The ad unit identifier is empty)"));
  EXPECT_FALSE(m->ad);
  m->ShowAdIfAvailable();  // nothing to show
  EXPECT_FALSE(Shown("AdCard"));
}

TEST_F(AdsManagerTest, ALoadedAppOpenAdShowsStaysAndIsDismissedThroughTheHandlers) {
  ServeGames();
  AdsManager* m = StartedManager();
  std::shared_ptr<AppOpenAd> loaded;
  AppOpenAd::Load("house", ScreenOrientation::Portrait, {},
                  [&](std::shared_ptr<AppOpenAd> ad, const LoadAdError*) { loaded = std::move(ad); });
  ASSERT_TRUE(StepUntil([&] { return loaded != nullptr; }));
  m->OnAppOpenLoaded(loaded, nullptr);
  loaded.reset();
  ASSERT_TRUE(m->ad);
  platform::Log::ClearCaptured();
  m->ShowAdIfAvailable();
  EXPECT_TRUE(Shown("AdCard"));
  EXPECT_TRUE(m->isShowingAd);
  EXPECT_TRUE(m->ad);                 // stays set while shown
  EXPECT_TRUE(Shown("AdCardClose"));  // a welcome card closes at once
  Tap(CentreOf("AdCardClose"));
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_FALSE(m->ad);
  EXPECT_FALSE(m->isShowingAd);
  Steps(1);
  EXPECT_EQ(LinesStartingWith({"Displayed", "Recorded", "Closed", "Failed to load"}),
            (std::vector<std::string>{"Displayed app open ad", "Recorded ad impression", "Closed app open ad",
                                      "Failed to load the ad. (reason: The ad unit identifier is empty)"}));
}

}  // namespace
}  // namespace adstest
