// The ad objects: thin fronts over the runtime, which loads, shows and fires their events.
#include "platform/ads/ad_runtime.h"
#include "platform/ads/ads_sdk.h"
#include "platform/log.h"

namespace platform::ads {

// AppOpen breaks out to the return below the switch, so a value outside the enum also gets a name
// and no path ends without a return.
const char* FormatName(Format format) {
  switch (format) {
    case Format::Banner:
      return "banner";
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
    case Format::AppOpen:
      break;
  }
  return "app-open";
}

AdBase::AdBase(Format format, std::string adUnitId) : format_(format), unit_(std::move(adUnitId)) {}

// By now the derived part is gone and weak references to the ad have expired, so Forget may
// compare this pointer but not call through it.
AdBase::~AdBase() { Runtime::Get().Forget(this); }

void AdBase::StartLoad() {
  // lock() gives null unless a shared_ptr already owns the ad, which also rules out calls from a
  // constructor or destructor.
  std::shared_ptr<AdBase> self = weak_from_this().lock();
  if (!self) {
    // The runtime keeps ads by shared_ptr across frames; one on the stack would dangle.
    Log::Error(std::string("Ads: a ") + FormatName(format_) +
               " ad must be held by a std::shared_ptr to load");
    return;
  }
  Runtime::Get().Load(self);
}

void AdBase::StartShow() {
  // An ad with no shared owner does nothing here; StartLoad turned it away too, so it has nothing
  // to show.
  if (std::shared_ptr<AdBase> self = weak_from_this().lock()) Runtime::Get().Show(self);
}

// ---- banner ----

BannerView::BannerView(std::string adUnitId, AdSize /*size*/, AdPosition /*position*/)
    : AdBase(Format::Banner, std::move(adUnitId)) {}

// Destroy runs while the banner's own members still exist. Weak references have expired already,
// so StepBanner can only pick another banner or hide the strip.
BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& /*request*/) {
  if (!destroyed_) StartLoad();
}

void BannerView::Show() {
  if (destroyed_) return;
  // Set before BannerChanged, because StepBanner reads it. A loaded banner appears within this
  // call; one still loading is picked up when Finish steps the banner.
  wantsScreen_ = true;
  Runtime::Get().BannerChanged();
}

void BannerView::Hide() {
  if (destroyed_) return;
  // StepBanner puts the state back from Showing to Loaded, so a later Show needs no new load.
  wantsScreen_ = false;
  Runtime::Get().BannerChanged();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  // The flag and the state must change before BannerChanged: StepBanner passes over a banner that
  // is not loaded, and it returns only a Showing one to Loaded, so None stays.
  destroyed_ = true;
  wantsScreen_ = false;
  state_ = State::None;  // also abandons a load in progress
  Runtime::Get().BannerChanged();
}

// The sender reaches handlers as a const void* made from a BannerView pointer, so they must cast
// it back to that type.
void BannerView::FireLoaded() { OnBannerAdLoaded.Invoke(this, {}); }
void BannerView::FireLoadFailed(const LoadAdError& e) { OnBannerAdLoadFailed.Invoke(this, e); }
void BannerView::FireImpression() { OnAdImpressionRecorded.Invoke(this, {}); }
void BannerView::FireClicked() { OnAdClicked.Invoke(this, {}); }

// ---- full-screen formats ----

void FullScreenAd::FireLoaded() { OnAdLoaded.Invoke(this, {}); }
void FullScreenAd::FireLoadFailed(const LoadAdError& e) { OnAdFailedToLoad.Invoke(this, e); }
void FullScreenAd::FireFailedToShow(const AdError& e) { OnAdFullScreenContentFailed.Invoke(this, e); }
void FullScreenAd::FireOpened() { OnAdFullScreenContentOpened.Invoke(this, {}); }
void FullScreenAd::FireImpression() { OnAdImpressionRecorded.Invoke(this, {}); }
void FullScreenAd::FireClicked() { OnAdClicked.Invoke(this, {}); }
void FullScreenAd::FireClosed() { OnAdFullScreenContentClosed.Invoke(this, {}); }

void InterstitialAd::LoadAd(const AdRequest& /*request*/) { StartLoad(); }
void InterstitialAd::Show() { StartShow(); }

void RewardedAd::LoadAd(const AdRequest& /*request*/) { StartLoad(); }
void RewardedAd::Show() { StartShow(); }
void RewardedAd::FireReward(const Reward& reward) { OnUserEarnedReward.Invoke(this, reward); }

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& /*request*/,
                     LoadCallback done) {
  // Nothing else owns the new ad. A non-empty `done` makes the runtime hold it until the load
  // finishes; with an empty one it would be destroyed as this call returns.
  Runtime::Get().Load(std::make_shared<AppOpenAd>(adUnitId, orientation), std::move(done));
}

void AppOpenAd::Show() { StartShow(); }

// ---- session-wide queries ----

void SetShowPolicy(std::shared_ptr<ShowPolicy> policy) { Runtime::Get().policy = std::move(policy); }

// The hook lives outside Runtime, so ResetSession leaves it in place.
void SetOpenConfirm(OpenConfirm confirm) { OpenConfirmHook() = std::move(confirm); }

FormatStatus StatusOf(Format format) { return Runtime::Get().StatusFor(format); }

HouseAdsInfo HouseAdsStatus() {
  const Runtime& rt = Runtime::Get();
  HouseAdsInfo info{rt.catalogueState, rt.games.size(), 0};
  // A slot is null until its icon is decoded: three games with one empty slot give games 3 and
  // icons 2.
  for (const TexturePtr& icon : rt.icons) info.icons += icon ? 1 : 0;
  return info;
}

void ResetSession() { Runtime::Get().Reset(); }

}  // namespace platform::ads
