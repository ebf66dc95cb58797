/*
 * Answers the `ads` script commands by reporting ad state or by driving ads that the driver itself
 * holds. A load puts its ad into one process-wide holder and a later show takes it from there, so
 * showing a format with nothing held throws. The report comes from the ads layer's own status
 * calls instead of that holder. Moving the clock goes to the current placement object and bypasses
 * the holder.
 */
#include "app/script_ads.h"

#include <memory>
#include <ostream>

#include "ads/ad_placement.h"
#include "ads/global_variables.h"
#include "platform/ads/ads_sdk.h"
#include "platform/args.h"

using namespace platform;
using namespace platform::ads;

namespace app {
namespace {

constexpr Format kFormats[] = {Format::Banner, Format::Interstitial, Format::Rewarded, Format::AppOpen};

// Matches against FormatName, so the words accepted here are the ones the report prints. The error
// text lists them by hand and has to follow kFormats.
Format FormatWord(const std::string& word) {
  for (Format f : kFormats)
    if (word == FormatName(f)) return f;
  throw ArgError{"unknown ad format '" + word + "' (banner, interstitial, rewarded, app-open)"};
}

// The driver's own ads, one per format (what `ads load` made).
struct DriverAds {
  std::shared_ptr<BannerView> banner;
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedAd> rewarded;
  std::shared_ptr<AppOpenAd> appOpen;
};
DriverAds& Held() {
  static DriverAds* held = new DriverAds;  // outlives the engine's objects at exit
  return *held;
}

// Except for app-open, the object is held before its load is asked for, so a filled slot does not
// mean that the load succeeded.
void Load(Format format, const std::string& unit) {
  DriverAds& d = Held();
  switch (format) {
    case Format::Banner:
      d.banner = std::make_shared<BannerView>(unit, AdSize::SmartBanner, AdPosition::Bottom);
      d.banner->LoadAd({});
      break;
    case Format::Interstitial:
      d.interstitial = std::make_shared<InterstitialAd>(unit);
      d.interstitial->LoadAd({});
      break;
    case Format::Rewarded:
      d.rewarded = std::make_shared<RewardedAd>(unit);
      d.rewarded->LoadAd({});
      break;
    case Format::AppOpen:
      // The app-open ad arrives only through the callback. Emptying the slot first means a failed
      // load leaves it empty, and a show then throws instead of presenting the previous ad.
      d.appOpen.reset();
      AppOpenAd::Load(unit, ScreenOrientation::Portrait, {},
                      [](std::shared_ptr<AppOpenAd> ad, const LoadAdError*) {
                        if (ad) Held().appOpen = std::move(ad);
                      });
      break;
  }
}

void Show(Format format) {
  DriverAds& d = Held();
  auto missing = [&] {
    return ArgError{std::string("no ") + FormatName(format) + " ad was loaded by 'ads load'"};
  };
  switch (format) {
    case Format::Banner:
      if (!d.banner) throw missing();
      d.banner->Show();
      break;
    case Format::Interstitial:
      if (!d.interstitial) throw missing();
      d.interstitial->Show();
      break;
    case Format::Rewarded:
      if (!d.rewarded) throw missing();
      d.rewarded->Show();
      break;
    case Format::AppOpen:
      if (!d.appOpen) throw missing();
      d.appOpen->Show();
      break;
  }
}

// Keeps an unset value (null) apart from an empty one, which prints as two quotes.
std::string Quoted(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "null"; }

void Print(std::ostream& out) {
  for (Format f : kFormats) {
    const FormatStatus s = StatusOf(f);
    out << FormatName(f) << " " << s.state << " " << (s.requested ? Quoted(s.unit) : "-");
    if (!s.lastError.empty()) out << " failed: " << s.lastError;
    out << "\n";
  }
  const HouseAdsInfo house = HouseAdsStatus();
  out << "house-ads " << house.state << " games " << house.games << " icons " << house.icons << "\n";
  out << "GlobalVariables.appid " << Quoted(GlobalVariables::appid) << "\n";
  out << "GlobalVariables.banner " << Quoted(GlobalVariables::banner) << "\n";
  out << "GlobalVariables.inter " << Quoted(GlobalVariables::inter) << "\n";
}

}  // namespace

std::optional<bool> ExecuteAdsCommand(const std::vector<std::string>& w, std::ostream& out) {
  if (w[0] != "ads") return std::nullopt;
  if (w.size() == 1) {
    Print(out);
  } else if (w[1] == "load" && w.size() == 4) {
    // Words are split on white space, so an empty unit cannot be typed bare; a word of two quote
    // characters stands for it.
    Load(FormatWord(w[2]), w[3] == "\"\"" ? "" : w[3]);
  } else if (w[1] == "show" && w.size() == 3) {
    Show(FormatWord(w[2]));
  } else if (w[1] == "advance-clock" && w.size() == 3) {
    const std::optional<float> seconds = ParseFloat(w[2]);
    if (!seconds || *seconds < 0) throw ArgError{"ads advance-clock takes seconds, 0 or more"};
    // With no current placement the command still succeeds and moves nothing.
    if (AdPlacement* placement = AdPlacement::Current()) placement->AdvanceClock(*seconds);
  } else {
    throw ArgError{"usage: ads | ads load FORMAT UNIT | ads show FORMAT | ads advance-clock SECONDS"};
  }
  return true;
}

}  // namespace app
