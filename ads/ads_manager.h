// The game's single advertising controller: one handle per format, loads through the ads SDK
// (platform/ads), shows when the scenes ask. Created on first use by Instance, on an object
// named "Ads" that survives scene loads. The banner and interstitial units come from
// GlobalVariables at each request (empty until the configuration has arrived); the rewarded
// and app-open units are always empty.
//
// The handlers below are attached to the events of the ads they belong to: the app-open ad's
// dismissed, failed to present, presented, impression and paid events; the rewarded ad's
// loaded, failed to load, opening, failed to show, closed and reward events.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/object.h"

class AdsManager : public platform::Behaviour {
 public:
  static inline AdsManager* instance = nullptr;
  // The manager: the one found before, else the first in the loaded scenes, else a new one on
  // a new object "Ads".
  static AdsManager* Instance();

  // A new request replaces its format's handle; the SDK drops the replaced object (a banner
  // leaves the screen, an unfinished load is abandoned, a card being shown stays until it
  // is closed).
  std::shared_ptr<platform::ads::BannerView> bannerView;
  std::shared_ptr<platform::ads::InterstitialAd> interstitial;
  std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
  std::shared_ptr<platform::ads::AppOpenAd> ad;
  bool isShowingAd = false;

  AdsManager();
  ~AdsManager() override;
  void Awake() override;  // keeps its object across scene loads
  void Start() override;  // requests an interstitial, then a rewarded ad

  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void LoadAd();
  void ShowAdIfAvailable();
  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  platform::ads::AdRequest CreateAdRequest();
  void LoadIntestellarAds();  // shows a loaded interstitial, then always requests a new one
  void DiplayRewardVideo();   // the same for the rewarded ad
  bool IsIntestellarLoaded() const;
  bool IsRewardedVideoLoaded() const;

  // Event handlers: sender (unused) and the event's argument; each logs its line.
  void HandleAdDidDismissFullScreenContent(const void* sender, const platform::ads::EventArgs& args);
  void HandleAdFailedToPresentFullScreenContent(const void* sender, const platform::ads::AdError& args);
  void HandleAdDidPresentFullScreenContent(const void* sender, const platform::ads::EventArgs& args);
  void HandleAdDidRecordImpression(const void* sender, const platform::ads::EventArgs& args);
  void HandlePaidEvent(const void* sender, const platform::ads::AdValue& args);
  void HandleRewardedAdLoaded(const void* sender, const platform::ads::EventArgs& args);
  void HandleRewardedAdFailedToLoad(const void* sender, const platform::ads::LoadAdError& args);
  void HandleRewardedAdOpening(const void* sender, const platform::ads::EventArgs& args);
  void HandleRewardedAdFailedToShow(const void* sender, const platform::ads::AdError& args);
  void HandleRewardedAdClosed(const void* sender, const platform::ads::EventArgs& args);
  void HandleUserEarnedReward(const void* sender, const platform::ads::Reward& args);
  // LoadAd's completion: logs a load error, or keeps the ad with the handlers attached.
  void OnAppOpenLoaded(std::shared_ptr<platform::ads::AppOpenAd> loaded,
                       const platform::ads::LoadAdError* error);

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  // A handler for an SDK event that does nothing once this manager is gone: a card being
  // shown can outlive it (the engine's shutdown destroys objects in any order).
  template <class Arg>
  typename platform::ads::AdEvent<Arg>::Handler Bind(void (AdsManager::*handler)(const void*, const Arg&));

  std::shared_ptr<AdsManager*> alive_;
};

// Placed in scenes that show a banner: requests and shows it when its scene starts.
class BannerManager : public platform::Behaviour {
 public:
  void Start() override;
};

// HideBan, for a scene control: removes the manager's banner.
class HideBanner : public platform::Behaviour {
 public:
  void HideBan();
  bool Invoke(std::string_view operation, const platform::Args& args) override;
};
