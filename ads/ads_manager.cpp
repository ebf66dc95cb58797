/*
 * Keeps the current ad of each format and passes load, show and dismiss steps between the scenes
 * and the ads SDK. Each request builds a new ad, attaches its handlers if it has any, and starts
 * the load; the app-open ad arrives through a callback instead and is kept only once loaded.
 * Showing an interstitial or rewarded ad is followed at once by the next request, while the
 * app-open ad is requested again when its card closes or fails to present. Callbacks reach the
 * manager through a shared token, which expires with it.
 */
#include "ads/ads_manager.h"

#include <iomanip>
#include <sstream>

#include "ads/global_variables.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace platform;
using namespace platform::ads;

AdsManager* AdsManager::Instance() {
  // An object can already be marked destroyed while its component still exists, so a non-null
  // pointer alone is not enough to reuse it.
  if (instance && !instance->gameObject().destroyed()) return instance;
  instance = SceneManager::Get().FindFirst<AdsManager>();
  if (!instance) {
    // There is no way to make a bare root object but from a template; Awake runs on AddComponent.
    GameObject& object = SceneManager::Get().Instantiate(GameObject("Ads"));
    instance = &object.AddComponent<AdsManager>();
  }
  return instance;
}

// The token holds a pointer to this manager, and alive_ is its lasting owner. Callbacks take weak
// references to it, so they can test whether the manager still exists without extending its life.
AdsManager::AdsManager() : alive_(std::make_shared<AdsManager*>(this)) {}

AdsManager::~AdsManager() {
  alive_.reset();
  // Only the registered manager clears the static; destroying a second one must not unregister the
  // first.
  if (instance == this) instance = nullptr;
}

template <class Arg>
typename AdEvent<Arg>::Handler AdsManager::Bind(void (AdsManager::*handler)(const void*, const Arg&)) {
  // The weak copy is what gets captured. Capturing alive_ itself would keep the token alive inside
  // the ad's event, and the check below would pass after the manager was destroyed.
  std::weak_ptr<AdsManager*> alive = alive_;
  return [alive, handler](const void* sender, const Arg& arg) {
    if (auto self = alive.lock()) ((*self)->*handler)(sender, arg);
  };
}

void AdsManager::Awake() { SceneManager::Get().DontDestroyOnLoad(gameObject()); }

void AdsManager::Start() {
  RequestInterstitial();
  RequestRewardBasedVideo();
}

AdRequest AdsManager::CreateAdRequest() { return AdRequest{}; }

void AdsManager::RequestInterstitial() {
  // The unit is read at each request, so an ad requested before the configuration arrives keeps
  // its empty unit, and only a later request picks up the new one.
  interstitial = std::make_shared<InterstitialAd>(GlobalVariables::inter.value_or(""));
  interstitial->LoadAd(CreateAdRequest());
}

void AdsManager::RequestRewardBasedVideo() {
  rewardedAd = std::make_shared<RewardedAd>("");
  // Handlers go on before LoadAd, so an outcome reported during that call is not missed.
  rewardedAd->OnAdLoaded += Bind(&AdsManager::HandleRewardedAdLoaded);
  rewardedAd->OnAdFailedToLoad += Bind(&AdsManager::HandleRewardedAdFailedToLoad);
  rewardedAd->OnAdFullScreenContentOpened += Bind(&AdsManager::HandleRewardedAdOpening);
  rewardedAd->OnAdFullScreenContentFailed += Bind(&AdsManager::HandleRewardedAdFailedToShow);
  rewardedAd->OnAdFullScreenContentClosed += Bind(&AdsManager::HandleRewardedAdClosed);
  rewardedAd->OnUserEarnedReward += Bind(&AdsManager::HandleUserEarnedReward);
  rewardedAd->LoadAd(CreateAdRequest());
}

void AdsManager::LoadAd() {
  std::weak_ptr<AdsManager*> alive = alive_;
  // The ad member is untouched until the load succeeds, so an ad already held stays available
  // meanwhile and survives a failed load.
  AppOpenAd::Load("", ScreenOrientation::Portrait, CreateAdRequest(),
                  [alive](std::shared_ptr<AppOpenAd> loaded, const LoadAdError* error) {
                    if (auto self = alive.lock()) (*self)->OnAppOpenLoaded(std::move(loaded), error);
                  });
}

void AdsManager::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> loaded, const LoadAdError* error) {
  if (error) {
    Log::Info("Failed to load the ad. (reason: " + error->message + ")");
    return;
  }
  if (!loaded) return;
  loaded->OnAdFullScreenContentClosed += Bind(&AdsManager::HandleAdDidDismissFullScreenContent);
  loaded->OnAdFullScreenContentFailed += Bind(&AdsManager::HandleAdFailedToPresentFullScreenContent);
  loaded->OnAdFullScreenContentOpened += Bind(&AdsManager::HandleAdDidPresentFullScreenContent);
  loaded->OnAdImpressionRecorded += Bind(&AdsManager::HandleAdDidRecordImpression);
  loaded->OnAdPaid += Bind(&AdsManager::HandlePaidEvent);
  ad = std::move(loaded);
}

void AdsManager::ShowAdIfAvailable() {
  // Needs no IsLoaded check, unlike the other formats, because ad is set only from a successful
  // load. Before that the call does nothing.
  if (ad) ad->Show();
}

void AdsManager::RequestBanner() {
  bannerView = std::make_shared<BannerView>(GlobalVariables::banner.value_or(""), AdSize::SmartBanner,
                                            AdPosition::Bottom);
  bannerView->LoadAd(CreateAdRequest());
}

void AdsManager::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdsManager::HideBanner() {
  // Makes a repeated call harmless. Since the handle is dropped below, ShowBanner does nothing
  // after a hide until RequestBanner has made a new banner.
  if (!bannerView) return;
  bannerView->Hide();
  bannerView->Destroy();
  bannerView.reset();
}

void AdsManager::LoadIntestellarAds() {
  // The show must come before the request, which replaces the handle. When nothing is loaded the
  // call only starts a new request, even if the current one is still loading.
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
  RequestInterstitial();
}

void AdsManager::DiplayRewardVideo() {
  if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
  RequestRewardBasedVideo();
}

bool AdsManager::IsIntestellarLoaded() const { return interstitial && interstitial->IsLoaded(); }

bool AdsManager::IsRewardedVideoLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

// ---- event handlers ----

void AdsManager::HandleAdDidDismissFullScreenContent(const void*, const EventArgs&) {
  Log::Info("Closed app open ad");
  // The used ad is dropped before the next load starts, so ShowAdIfAvailable finds nothing to show
  // until the replacement has arrived.
  ad.reset();
  isShowingAd = false;
  LoadAd();
}

void AdsManager::HandleAdFailedToPresentFullScreenContent(const void*, const AdError& args) {
  Log::Info("Failed to present the ad (reason: " + args.message + ")");
  ad.reset();
  LoadAd();
}

void AdsManager::HandleAdDidPresentFullScreenContent(const void*, const EventArgs&) {
  Log::Info("Displayed app open ad");
  isShowingAd = true;
}

void AdsManager::HandleAdDidRecordImpression(const void*, const EventArgs&) {
  Log::Info("Recorded ad impression");
}

void AdsManager::HandlePaidEvent(const void*, const AdValue& args) {
  // The line has no closing parenthesis: it is the text the game has always written.
  Log::Info("Received paid event. (currency: " + args.currencyCode +
            ", value: " + std::to_string(args.value));
}

void AdsManager::HandleRewardedAdLoaded(const void*, const EventArgs&) {
  Log::Info("HandleRewardedAdLoaded event received");
}

void AdsManager::HandleRewardedAdFailedToLoad(const void*, const LoadAdError& args) {
  // A failed load is not retried here. The failed handle stays until the next
  // RequestRewardBasedVideo, which DiplayRewardVideo also makes.
  Log::Info("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}

void AdsManager::HandleRewardedAdOpening(const void*, const EventArgs&) {
  Log::Info("HandleRewardedAdOpening event received");
}

void AdsManager::HandleRewardedAdFailedToShow(const void*, const AdError& args) {
  Log::Info("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void AdsManager::HandleRewardedAdClosed(const void*, const EventArgs&) {
  Log::Info("HandleRewardedAdClosed event received");
}

void AdsManager::HandleUserEarnedReward(const void*, const Reward& args) {
  // General number form: 10.0 as "10", 2.5 as "2.5".
  std::ostringstream amount;
  // Without std::fixed the precision counts significant digits and trailing zeros are dropped.
  // Fifteen digits also hide binary rounding: 0.1 + 0.2 prints as "0.3".
  amount << std::setprecision(15) << args.amount;
  Log::Info("HandleRewardedAdRewarded event received for " + amount.str() + " " + args.type);
}

// ---- the banner's components ----

void BannerManager::Start() {
  AdsManager* manager = AdsManager::Instance();
  manager->RequestBanner();
  manager->ShowBanner();
}

void HideBanner::HideBan() { AdsManager::Instance()->HideBanner(); }
