// Our advertising SDK: banner, interstitial, rewarded and app-open ads with load and show
// calls and event callbacks. Its one back end is house ads: the maker's own games, from the
// promotion panel document ("/moregames/moregame.json" on the configuration host), drawn as
// widget cards over every scene.
//
//   auto ad = std::make_shared<InterstitialAd>(unit);   // always through a shared_ptr
//   ad->OnAdLoaded += [](const void*, const EventArgs&) { ... };
//   ad->LoadAd(AdRequest{});      // completes in a later frame, never inside this call
//   if (ad->IsLoaded()) ad->Show();
//
// Rules every format keeps:
// - A load takes at least one frame. An empty unit identifier fails to load, with a message.
// - Nothing about the player is sent or stored: requests carry no identifiers, keywords or
//   targeting (a children's game), and the only network traffic is the game list and its
//   icons, fetched once per session through platform/net.
// - A show never opens while the pointer is down or a scene load is pending: it waits for
//   the pointer to come up. The ShowPolicy (set by the game) may refuse a show, or keep
//   every ad off the screen (the banner hides, an open card closes).
// - Cards swallow the pointer while shown; tapping a card (not its close button) opens the
//   game's store address through OpenUrl, which refuses anything but http and https.
// - Dropping the last reference to an ad abandons its load and takes a banner off the
//   screen; a card being shown stays until it is closed.
// - Events fire on the main thread: a refused show at once, everything else from the frame
//   loop. The paid event never fires (house ads earn nothing).
// Everything runs on the main thread, driven once a frame by the persistent object "AdsSdk",
// which the first ad call creates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

enum class Format { Banner, Interstitial, Rewarded, AppOpen };
const char* FormatName(Format format);  // "banner", "interstitial", "rewarded", "app-open"

// A load's request. Deliberately empty: there is nothing about the player to put in it.
struct AdRequest {};

struct EventArgs {};  // the argument of a plain event
struct AdError {      // failed to show
  std::string message;
};
struct LoadAdError {  // failed to load
  std::string message;
};
struct AdValue {  // a paid event's value, in micros of the currency
  std::string currencyCode;
  int64_t value = 0;
};
struct Reward {
  std::string type;
  double amount = 0;
};

// An event: handlers receive the ad as sender and the event's argument, in the order added.
template <class Arg>
class AdEvent {
 public:
  using Handler = std::function<void(const void* sender, const Arg& arg)>;
  void operator+=(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Clear() { handlers_.clear(); }
  size_t handlerCount() const { return handlers_.size(); }
  void Invoke(const void* sender, const Arg& arg) const {
    const auto copy = handlers_;  // a handler may add handlers or drop the ad
    for (const auto& h : copy)
      if (h) h(sender, arg);
  }

 private:
  std::vector<Handler> handlers_;
};

enum class AdSize { SmartBanner };  // the SDK picks the size for the screen
enum class AdPosition { Bottom };
enum class ScreenOrientation { Portrait, Landscape };

// What every ad object has: its unit, load state and the chosen game.
class AdBase : public std::enable_shared_from_this<AdBase> {
 public:
  enum class State { None, Loading, Loaded, Failed, Showing, Shown };
  explicit AdBase(Format format, std::string adUnitId);
  virtual ~AdBase();
  AdBase(const AdBase&) = delete;
  AdBase& operator=(const AdBase&) = delete;

  Format format() const { return format_; }
  const std::string& adUnitId() const { return unit_; }
  State state() const { return state_; }

  // Every event, by kind; the runtime fires them (the formats route each to theirs).
  virtual void FireLoaded() = 0;
  virtual void FireLoadFailed(const LoadAdError& error) = 0;
  virtual void FireFailedToShow(const AdError& /*error*/) {}
  virtual void FireOpened() {}
  virtual void FireImpression() {}
  virtual void FireClicked() {}
  virtual void FireClosed() {}
  virtual void FireReward(const Reward& /*reward*/) {}

 protected:
  void StartLoad();
  void StartShow();  // the runtime opens the card when it may, or refuses the show

  friend class Runtime;
  Format format_;
  std::string unit_;
  State state_ = State::None;
  int64_t loadFrame_ = -1;    // the frame a load was asked for; it completes in a later one
  int game_ = -1;             // index into the house games, once loaded
  bool wantsScreen_ = false;  // a banner its owner showed (and did not hide)
  bool impressionRecorded_ = false;
};

class BannerView : public AdBase {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView() override;  // takes it off the screen
  void LoadAd(const AdRequest& request);
  void Show();     // on screen once loaded (at once if it is)
  void Hide();     // off the screen; Show brings it back
  void Destroy();  // off the screen for good; later calls do nothing
  bool IsLoaded() const { return state() == State::Loaded || state() == State::Showing; }
  bool IsOnScreen() const { return state() == State::Showing; }  // shown, and the policy lets it

  AdEvent<EventArgs> OnBannerAdLoaded;
  AdEvent<LoadAdError> OnBannerAdLoadFailed;
  AdEvent<EventArgs> OnAdImpressionRecorded, OnAdClicked;
  AdEvent<AdValue> OnAdPaid;

  void FireLoaded() override;
  void FireLoadFailed(const LoadAdError& e) override;
  void FireImpression() override;
  void FireClicked() override;

 private:
  bool destroyed_ = false;
};

// The full-screen formats share their events.
class FullScreenAd : public AdBase {
 public:
  using AdBase::AdBase;
  bool IsLoaded() const { return state() == State::Loaded; }  // cleared by Show

  AdEvent<EventArgs> OnAdLoaded;
  AdEvent<LoadAdError> OnAdFailedToLoad;
  AdEvent<EventArgs> OnAdFullScreenContentOpened, OnAdFullScreenContentClosed;
  AdEvent<AdError> OnAdFullScreenContentFailed;
  AdEvent<EventArgs> OnAdImpressionRecorded, OnAdClicked;
  AdEvent<AdValue> OnAdPaid;

  void FireLoaded() override;
  void FireLoadFailed(const LoadAdError& e) override;
  void FireFailedToShow(const AdError& e) override;
  void FireOpened() override;
  void FireImpression() override;
  void FireClicked() override;
  void FireClosed() override;
};

// A card with a close button that appears after kCloseDelay seconds.
class InterstitialAd : public FullScreenAd {
 public:
  static constexpr double kCloseDelay = 2.0;
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(Format::Interstitial, std::move(adUnitId)) {}
  void LoadAd(const AdRequest& request);
  void Show();  // a show of an ad that is not loaded fires OnAdFullScreenContentFailed
};

// A card counting down kCountdown seconds, then the reward event; closable afterwards.
class RewardedAd : public FullScreenAd {
 public:
  static constexpr double kCountdown = 5.0;
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(Format::Rewarded, std::move(adUnitId)) {}
  void LoadAd(const AdRequest& request);
  void Show();
  AdEvent<Reward> OnUserEarnedReward;

  void FireReward(const Reward& reward) override;
};

// A welcome card, closable at once. Loaded only through Load, which hands the ad (or the
// error) to `done` in a later frame.
class AppOpenAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const LoadAdError* error)>;
  static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback done);
  AppOpenAd(std::string adUnitId, ScreenOrientation orientation)
      : FullScreenAd(Format::AppOpen, std::move(adUnitId)), orientation_(orientation) {}
  void Show();
  ScreenOrientation orientation() const { return orientation_; }

 private:
  ScreenOrientation orientation_;
};

// The game's say over when ads appear.
class ShowPolicy {
 public:
  virtual ~ShowPolicy() = default;
  // False: no ad of any format on the screen now (the banner hides, a card closes).
  virtual bool AllowedOnScreen() const { return true; }
  // Why a card of `format` may not open now; nullopt when it may. Asked when the show is
  // asked for and again when a deferred show would open.
  virtual std::optional<std::string> Refusal(Format /*format*/) const { return std::nullopt; }
  // A card of `format` opened.
  virtual void Opened(Format /*format*/) {}
  // Once a frame, before the SDK's own step (a policy may follow the scenes here).
  virtual void Step() {}
};
void SetShowPolicy(std::shared_ptr<ShowPolicy> policy);  // nullptr: everything allowed

// What a tap on an ad does before it leaves the game: the game may put a check in between
// (a grown-up's gate) and call `open` only once it is passed, or never. Without one, or with
// nullptr, a tap opens the address at once. Kept for the whole process.
using OpenConfirm = std::function<void(const std::string& url, std::function<void()> open)>;
void SetOpenConfirm(OpenConfirm confirm);

// What the driver and tests read: per format, the newest ad a load was asked for.
struct FormatStatus {
  std::string state = "none";  // none, loading, loaded, showing
  std::string unit;            // of the last load request
  std::string lastError;       // of that request, when it failed to load
  bool requested = false;
};
FormatStatus StatusOf(Format format);

// The house games the SDK knows this session (after the document arrived).
struct HouseAdsInfo {
  std::string state;  // "idle", "fetching", "ready", "failed"
  size_t games = 0, icons = 0;
};
HouseAdsInfo HouseAdsStatus();

// Ends the session's SDK state (catalogue, pending loads and shows, status); the engine's
// shutdown does it too, when the "AdsSdk" object goes.
void ResetSession();

}  // namespace platform::ads
