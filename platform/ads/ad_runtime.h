// The SDK's state for one engine session, and the behaviour that drives it once a frame on
// the persistent object "AdsSdk". Internal to platform/ads.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/net/json_reader.h"
#include "platform/object.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace platform::ads {

OpenConfirm& OpenConfirmHook();  // SetOpenConfirm's function, empty until the game sets one

// One of the maker's games, read from the promotion panel document by exact field name:
// only the fields a house ad needs.
struct HouseGame {
  std::string Name, IconUrl, StoreUrl;
  static auto JsonFields() {
    return std::tuple{Field("Name", &HouseGame::Name, RemoteText::Name),
                      Field("IconUrl", &HouseGame::IconUrl, RemoteText::Url),
                      Field("StoreUrl", &HouseGame::StoreUrl, RemoteText::Url)};
  }
};
struct HouseGameList {
  std::vector<HouseGame> allgames;
  static auto JsonFields() { return std::tuple{Field("allgames", &HouseGameList::allgames)}; }
};

inline constexpr const char* kHouseGamesPath = "/moregames/moregame.json";
inline constexpr size_t kMaxHouseGames = 16;  // a panel's worth; the rest is ignored

class AdsHost;

// The widgets of the overlay, built once under the host object (ad_cards.cpp).
struct OverlayWidgets {
  GameObject* banner = nullptr;
  Image* bannerIcon = nullptr;
  Text *bannerLetter = nullptr, *bannerName = nullptr;
  GameObject* card = nullptr;
  GameObject* close = nullptr;
  GameObject* timer = nullptr;
  Image* cardIcon = nullptr;
  Text *cardLetter = nullptr, *cardName = nullptr, *cardAction = nullptr, *timerText = nullptr;
};

class Runtime {
 public:
  static Runtime& Get();

  // Ad objects.
  void Load(const std::shared_ptr<AdBase>& ad, AppOpenAd::LoadCallback done = {});
  void Show(const std::shared_ptr<AdBase>& ad);
  void BannerChanged();           // shown, hidden or destroyed: redraw the strip this frame
  void Forget(const AdBase* ad);  // an ad object is being destroyed

  // The host's per-frame step and its catalogue task.
  void Tick();
  void HostGone();  // the host object was destroyed: the session ends
  void Reset();
  FormatStatus StatusFor(Format format) const;

  // The overlay's taps (button listeners).
  void TapCard();
  void TapClose();
  void TapBanner();
  // The store address of a tapped ad, through the game's OpenConfirm when it set one.
  static void OpenStore(const std::string& url);

  std::shared_ptr<ShowPolicy> policy;
  FormatStatus status[4];
  // The catalogue.
  std::string catalogueState = "idle";  // idle, fetching, ready, failed
  std::string catalogueError;
  double catalogueRetryAt = -1;  // unscaled time after which a failed fetch may run again
  std::vector<HouseGame> games;
  std::vector<TexturePtr> icons;  // one per game, null until decoded (or when it failed)
  size_t nextGame = 0;
  AdsHost* host = nullptr;
  OverlayWidgets widgets;

 private:
  struct PendingLoad {
    std::weak_ptr<AdBase> ad;
    std::shared_ptr<AdBase> keep;  // app-open loads: nobody else holds the ad yet
    AppOpenAd::LoadCallback done;
  };
  AdsHost& EnsureHost();
  void CompleteLoads();
  void Finish(PendingLoad& load, AdBase& ad, const LoadAdError* error);
  void OpenDeferredShows();
  void OpenCard(const std::shared_ptr<AdBase>& ad);
  void CloseCard();
  void StepCard();
  void StepBanner();
  void SetStatusState(const AdBase& ad);
  const HouseGame* GameOf(const AdBase& ad) const;

  std::vector<PendingLoad> loading_;
  std::deque<std::shared_ptr<AdBase>> deferred_;  // shows waiting for the pointer, the scene
  std::shared_ptr<AdBase> card_;                  // the full-screen ad on screen
  double cardOpenedAt_ = 0;
  bool rewardGiven_ = false;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::weak_ptr<BannerView> bannerOnScreen_;
  const AdBase* bannerFilledFor_ = nullptr;  // what the strip's widgets show
  bool bannerFilledWithIcon_ = false;
  std::weak_ptr<AdBase> latest_[4];
};

// Drives the runtime and owns the catalogue's fetch task (it dies with the object).
class AdsHost : public Behaviour {
 public:
  ~AdsHost() override;
  void Update() override { Runtime::Get().Tick(); }
  void StartCatalogue();

 private:
  Task FetchCatalogue();
};

// ad_cards.cpp: building and filling the overlay's widgets.
void BuildOverlay(GameObject& host, OverlayWidgets& w);
void FitOverlayToScreen(GameObject& host);
void FillBanner(OverlayWidgets& w, const HouseGame& game, const TexturePtr& icon);
void FillCard(OverlayWidgets& w, Format format, const HouseGame& game, const TexturePtr& icon);

}  // namespace platform::ads
