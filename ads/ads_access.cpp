// The ad manager's operations and fields by name, for the script driver.
#include <utility>

#include "ads/ads_manager.h"
#include "platform/args.h"

using namespace platform;
using namespace platform::ads;

namespace {

// The switch has no default, so compilers that check enum switches can point out a state added
// later. None leaves the switch and shares the final return.
const char* StateName(AdBase::State s) {
  switch (s) {
    case AdBase::State::Loading:
      return "loading";
    case AdBase::State::Loaded:
      return "loaded";
    case AdBase::State::Failed:
      return "failed";
    case AdBase::State::Showing:
      return "showing";
    case AdBase::State::Shown:
      return "shown";
    case AdBase::State::None:
      break;
  }
  return "none";
}

// "none", or the handle's state and unit: `loaded "unit"`.
std::string Handle(const AdBase* ad) {
  // No handle gives the bare word, while a handle in state None gives the word followed by its
  // quoted unit, so a script can tell the two apart.
  if (!ad) return "none";
  return std::string(StateName(ad->state())) + " \"" + ad->adUnitId() + "\"";
}

}  // namespace

// Looks the name up in a table of member pointers. Names must match exactly, spelling included,
// and an entry must be a non-const method without parameters or result. True means the name was
// known, not that an ad was loaded or shown.
bool AdsManager::Invoke(std::string_view operation, const Args& args) {
  static const std::pair<const char*, void (AdsManager::*)()> kPlain[] = {
      {"RequestInterstitial", &AdsManager::RequestInterstitial},
      {"RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo},
      {"LoadAd", &AdsManager::LoadAd},
      {"ShowAdIfAvailable", &AdsManager::ShowAdIfAvailable},
      {"RequestBanner", &AdsManager::RequestBanner},
      {"ShowBanner", &AdsManager::ShowBanner},
      {"HideBanner", &AdsManager::HideBanner},
      {"LoadIntestellarAds", &AdsManager::LoadIntestellarAds},
      {"DiplayRewardVideo", &AdsManager::DiplayRewardVideo},
  };
  for (const auto& [name, fn] : kPlain)
    if (operation == name) {
      // Checked before the call, and only once the name has matched, so an unknown name returns
      // false whatever its arguments.
      ExpectArgs(args, 0);
      (this->*fn)();
      return true;
    }
  return false;
}

std::optional<std::string> AdsManager::GetField(std::string_view field) const {
  // Reads the static pointer directly. Going through Instance() could create a manager just by
  // looking at it.
  if (field == "instance") return instance == this ? "this" : instance ? "other" : "none";
  if (field == "bannerView") return Handle(bannerView.get());
  if (field == "interstitial") return Handle(interstitial.get());
  if (field == "rewardedAd") return Handle(rewardedAd.get());
  if (field == "ad") return Handle(ad.get());
  if (field == "isShowingAd") return isShowingAd ? "1" : "0";
  if (field == "IsIntestellarLoaded") return IsIntestellarLoaded() ? "1" : "0";
  if (field == "IsRewardedVideoLoaded") return IsRewardedVideoLoaded() ? "1" : "0";
  // No value means an unknown field, unlike the text "none", which is the answer for a known field
  // that is empty.
  return std::nullopt;
}

bool HideBanner::Invoke(std::string_view operation, const Args& args) {
  if (operation != "HideBan") return false;
  ExpectArgs(args, 0);
  HideBan();
  return true;
}
