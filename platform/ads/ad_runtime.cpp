// The SDK's runtime: loads complete in a later frame against the house games, shows wait for
// the pointer and the game's policy, the card and the banner strip follow the ads' states.
#include "platform/ads/ad_runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/net/open_url.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace platform::ads {
namespace {

// The enum's order is the index into status and latest_, from Banner 0 to AppOpen 3. Both arrays
// have four slots, so a new format needs them longer.
int Index(Format f) { return static_cast<int>(f); }

void SetActive(GameObject* object, bool active) {
  // Null is accepted, because the widget pointers are empty before the host is built and after a
  // reset. The steps call this each frame, so an unchanged state is left alone.
  if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

Runtime& Runtime::Get() {
  // Never destroyed: ad objects may still go after other statics at exit.
  static Runtime* runtime = new Runtime;
  return *runtime;
}

AdsHost& Runtime::EnsureHost() {
  if (host) return *host;
  // A root object of whatever scene is loaded (there is no other way to make one than from a
  // template), kept across loads.
  GameObject& object = SceneManager::Get().Instantiate(GameObject("AdsSdk"));
  SceneManager::Get().DontDestroyOnLoad(object);
  auto& canvas = object.AddComponent<UiCanvas>();
  canvas.sortingOrder = 1000;  // over every scene's widgets, transition curtains included
  object.AddComponent<GraphicRaycaster>();
  object.AddComponent<UiRect>().Stretch();
  BuildOverlay(object, widgets);
  // Needs the canvas added above, since it returns early without one.
  FitOverlayToScreen(object);
  host = &object.AddComponent<AdsHost>();
  return *host;
}

// Only marks the ad and queues it; CompleteLoads decides the outcome in a later frame. Calling it
// again on a waiting ad restarts the wait with the new frame number.
void Runtime::Load(const std::shared_ptr<AdBase>& ad, AppOpenAd::LoadCallback done) {
  AdsHost& h = EnsureHost();
  ad->state_ = AdBase::State::Loading;
  ad->loadFrame_ = Time::frameCount();
  ad->game_ = -1;
  FormatStatus& s = status[Index(ad->format_)];
  s.unit = ad->unit_;
  s.lastError.clear();
  s.requested = true;
  // The newest request owns the format's status; Finish checks this before it writes an error
  // there.
  latest_[Index(ad->format_)] = ad;
  bool queued = false;
  for (PendingLoad& p : loading_)
    if (p.ad.lock() == ad) queued = true;
  // With a callback the entry holds the ad strongly, otherwise only weakly, so dropping the last
  // reference abandons the load. Braced initialisers run left to right, so `done` is tested before
  // it is moved.
  if (!queued) loading_.push_back({ad, done ? ad : nullptr, std::move(done)});
  if (ad->format_ == Format::Banner) {
    auto banner = std::static_pointer_cast<BannerView>(ad);
    if (std::none_of(banners_.begin(), banners_.end(), [&](auto& b) { return b.lock() == banner; }))
      banners_.push_back(banner);
  }
  // No timer retries a failed fetch; a load request does, once the time has come. With
  // catalogueRetryAt at 30, a load at 29 starts nothing and one at 30 does. A negative value means
  // no retry.
  const bool retryDue =
      catalogueState == "failed" && catalogueRetryAt >= 0 && Time::unscaledTime() >= catalogueRetryAt;
  // An empty unit fails whatever the catalogue holds, so it does not start a fetch.
  if (!ad->unit_.empty() && (catalogueState == "idle" || retryDue)) h.StartCatalogue();
}

void Runtime::CompleteLoads() {
  // Taken out first: handlers may start new loads while these finish.
  std::vector<PendingLoad> due, waiting;
  for (PendingLoad& p : loading_) {
    std::shared_ptr<AdBase> ad = p.ad.lock();
    if (!ad || ad->state_ != AdBase::State::Loading) continue;  // dropped, destroyed or reloaded
    // An empty unit does not wait for the game list, as its failure is already certain.
    const bool needsGames = !ad->unit_.empty() && (catalogueState == "fetching" || catalogueState == "idle");
    // A load asked for in frame 100 completes in frame 101 at the earliest, even when the games
    // are ready.
    if (Time::frameCount() <= ad->loadFrame_ || needsGames)
      waiting.push_back(std::move(p));
    else
      due.push_back(std::move(p));
  }
  // Put back before any handler runs, so loads that handlers start are appended to this list and
  // not overwritten.
  loading_ = std::move(waiting);
  for (PendingLoad& p : due) {
    std::shared_ptr<AdBase> ad = p.ad.lock();
    // Checked again because a handler earlier in this loop may have dropped or destroyed this ad.
    if (!ad || ad->state_ != AdBase::State::Loading) continue;
    LoadAdError error;
    if (ad->unit_.empty())
      error.message = "The ad unit identifier is empty";
    else if (catalogueState != "ready")
      error.message = "No house ad to show: " + catalogueError;
    else if (games.empty())
      error.message = "No house ad to show: the game list has no games";
    // An empty message stands for success, so each failure above must set one.
    Finish(p, *ad, error.message.empty() ? nullptr : &error);
  }
}

// Sets the state before it calls out, so a handler can show the ad straight away. `ad` is used
// again after the handlers; the caller's shared_ptr keeps it alive until then.
void Runtime::Finish(PendingLoad& load, AdBase& ad, const LoadAdError* error) {
  const std::string what = std::string("Ads: ") + FormatName(ad.format_) + " '" + ad.unit_ + "' ";
  if (error) {
    ad.state_ = AdBase::State::Failed;
    // An older ad failing late must not put its error on a newer request's status.
    if (latest_[Index(ad.format_)].lock().get() == &ad) status[Index(ad.format_)].lastError = error->message;
    Log::Info(what + "failed to load: " + error->message);
  } else {
    // Needs at least one game, which CompleteLoads has checked. With 3 games and nextGame at 4 the
    // ad gets index 1, and nextGame becomes 5.
    ad.game_ = static_cast<int>(nextGame++ % games.size());  // the games take turns
    ad.state_ = AdBase::State::Loaded;
    Log::Info(what + "loaded: " + games[ad.game_].Name);
  }
  if (load.done) {
    // The cast holds because only AppOpenAd::Load passes a callback, and `keep` is then the ad it
    // made.
    auto appOpen = std::static_pointer_cast<AppOpenAd>(load.keep);
    // The callback must keep the pointer it is given, or the ad goes once this batch of loads is
    // finished.
    load.done(error ? nullptr : appOpen, error);
  } else if (error) {
    ad.FireLoadFailed(*error);
  } else {
    ad.FireLoaded();
  }
  // A banner already asked for appears in the same frame, after its loaded event, so the
  // impression follows the load.
  if (ad.format_ == Format::Banner) StepBanner();
}

void Runtime::Show(const std::shared_ptr<AdBase>& ad) {
  // Showing and Shown are refused too: a full-screen ad needs a new load after each time it was on
  // screen.
  if (ad->state_ != AdBase::State::Loaded) {
    ad->FireFailedToShow({"The ad is not loaded"});
    return;
  }
  EnsureHost();
  ad->state_ = AdBase::State::Showing;  // clears the loaded flag at once
  // A strong reference, so a waiting show survives the game dropping its ad.
  deferred_.push_back(ad);
  // With the pointer up and no scene load pending, the card opens inside this call; otherwise Tick
  // tries again each frame.
  OpenDeferredShows();
}

void Runtime::OpenDeferredShows() {
  // A card opening under a finger would take the press meant for the game; one opening just
  // before a scene load would land on whatever scene comes next.
  if (deferred_.empty() || Input::GetMouseButton(0) || SceneManager::Get().loadPending()) return;
  // Taken out first, because the events fired below may call Show and add to deferred_ during the
  // loop.
  std::deque<std::shared_ptr<AdBase>> shows = std::move(deferred_);
  deferred_.clear();
  for (const std::shared_ptr<AdBase>& ad : shows) {
    std::optional<std::string> refusal;
    // Tested for each show in turn: when two were waiting and the first opens, the second is
    // refused here.
    if (card_)
      refusal = "Another ad is on the screen";
    else if (policy && !policy->AllowedOnScreen())
      refusal = "Ads are not shown here";
    else if (policy)
      refusal = policy->Refusal(ad->format_);
    if (refusal) {
      ad->state_ = AdBase::State::Loaded;  // still usable later
      Log::Info(std::string("Ads: ") + FormatName(ad->format_) + " not shown: " + *refusal);
      ad->FireFailedToShow({*refusal});
    } else {
      OpenCard(ad);
    }
  }
}

void Runtime::OpenCard(const std::shared_ptr<AdBase>& ad) {
  const HouseGame* game = GameOf(*ad);
  if (!game || !widgets.card) {
    ad->state_ = AdBase::State::Loaded;
    ad->FireFailedToShow({"The ad's game is gone"});
    return;
  }
  card_ = ad;
  cardOpenedAt_ = Time::unscaledTime();
  rewardGiven_ = false;
  // The same index serves games and icons, so the two lists must stay equally long.
  FillCard(widgets, ad->format_, *game, icons[ad->game_]);
  SetActive(widgets.card, true);
  if (policy) policy->Opened(ad->format_);
  ad->FireOpened();
  ad->FireImpression();  // recorded here only: a house ad reports nothing anywhere
  // Sets the close button and timer for this ad at once; they may still be as the last card left
  // them.
  StepCard();
}

void Runtime::CloseCard() {
  // Emptied before the closed event, so a handler can open the next ad without being refused for
  // this one. The local reference keeps the ad alive through the event.
  std::shared_ptr<AdBase> ad = std::move(card_);
  card_.reset();
  SetActive(widgets.card, false);
  if (!ad) return;
  ad->state_ = AdBase::State::Shown;
  ad->FireClosed();
}

void Runtime::StepCard() {
  if (!card_) return;
  // This overrides the close delay and the countdown: a rewarded card taken off before 5 seconds
  // fires its closed event but no reward.
  if (policy && !policy->AllowedOnScreen()) {
    CloseCard();
    return;
  }
  // A microsecond's grace: 120 frames of 1/60 s add up to a hair under 2 s.
  const double elapsed = Time::unscaledTime() - cardOpenedAt_ + 1e-6;
  // App-open cards take neither branch below and so can be closed at once.
  bool closable = true;
  if (card_->format_ == Format::Interstitial) {
    closable = elapsed >= InterstitialAd::kCloseDelay;
  } else if (card_->format_ == Format::Rewarded) {
    if (!rewardGiven_ && elapsed >= RewardedAd::kCountdown) {
      // Set before the event, so the reward fires once per opening even if a handler leads back
      // here.
      rewardGiven_ = true;
      card_->FireReward({"reward", 1});
      if (!card_) return;  // a handler closed it
    }
    closable = rewardGiven_;
    if (widgets.timerText) {
      // Rounded up: 3.2 seconds in, 1.8 remain and the timer says 2. The floor of 1 keeps it from
      // saying 0.
      const int left = static_cast<int>(std::ceil(RewardedAd::kCountdown - elapsed));
      widgets.timerText->text = std::to_string(std::max(left, 1));
    }
  }
  // The button and the timer sit at the same place, so at most one is active. An interstitial
  // shows neither until its delay has passed.
  SetActive(widgets.close, closable);
  SetActive(widgets.timer, card_->format_ == Format::Rewarded && !closable);
  // An icon that arrived while the card is open.
  if (const HouseGame* game = GameOf(*card_);
      game && widgets.cardIcon && !widgets.cardIcon->sprite && icons[card_->game_])
    FillCard(widgets, card_->format_, *game, icons[card_->game_]);
}

// Several banners may exist but there is one strip, so this picks its owner afresh each time. It
// runs every frame and after each change to a banner, and must stay cheap when nothing changed.
void Runtime::StepBanner() {
  std::shared_ptr<BannerView> chosen;
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
  // From the back, so among banners that want the screen and are loaded the one added last wins.
  for (auto it = banners_.rbegin(); it != banners_.rend() && !chosen; ++it)
    if (auto b = it->lock(); b && b->wantsScreen_ && b->IsLoaded()) chosen = b;
  if (chosen && policy && !policy->AllowedOnScreen()) chosen.reset();
  std::shared_ptr<BannerView> previous = bannerOnScreen_.lock();
  // Only Showing goes back to Loaded; a banner that was destroyed or is loading again keeps its
  // new state.
  if (previous && previous != chosen && previous->state_ == AdBase::State::Showing)
    previous->state_ = AdBase::State::Loaded;
  bannerOnScreen_ = chosen;
  SetActive(widgets.banner, chosen != nullptr);
  if (!chosen) return;
  chosen->state_ = AdBase::State::Showing;
  const HouseGame* game = GameOf(*chosen);
  const bool hasIcon = game && icons[chosen->game_];
  if (game && (bannerFilledFor_ != chosen.get() || bannerFilledWithIcon_ != hasIcon)) {
    FillBanner(widgets, *game, icons[chosen->game_]);
    bannerFilledFor_ = chosen.get();
    bannerFilledWithIcon_ = hasIcon;
  }
  if (!chosen->impressionRecorded_) {
    // Set before the event, since a handler calling Show or Hide comes back into this method.
    chosen->impressionRecorded_ = true;
    chosen->FireImpression();
  }
}

void Runtime::BannerChanged() { StepBanner(); }

void Runtime::Forget(const AdBase* ad) {
  // The address is only compared. Left in place, it could match a new ad allocated at the same
  // address, and the strip would not be refilled.
  if (bannerFilledFor_ == ad) bannerFilledFor_ = nullptr;
  // A banner on screen is taken off at once (its weak reference has expired by now).
  if (bannerOnScreen_.expired()) SetActive(widgets.banner, false);
}

void Runtime::Tick() {
  // First, so the steps below see the policy's answer for this frame.
  if (policy) policy->Step();
  // Repeated each frame so that turning the screen switches the reference size.
  if (host) FitOverlayToScreen(host->gameObject());
  CompleteLoads();
  OpenDeferredShows();
  StepCard();
  StepBanner();
}

OpenConfirm& OpenConfirmHook() {
  static OpenConfirm hook;
  return hook;
}

void Runtime::OpenStore(const std::string& url) {
  // OpenUrl refuses anything but http and https, and logs it.
  auto open = [url] { OpenUrl(url); };
  // `open` holds its own copy of the address, so the hook may call it long after this returns.
  if (const OpenConfirm& confirm = OpenConfirmHook()) {
    confirm(url, open);
  } else {
    open();
  }
}

void Runtime::TapCard() {
  if (!card_) return;
  // Keeps the ad alive if a click handler closes the card. The tap itself leaves the card open.
  std::shared_ptr<AdBase> ad = card_;
  const HouseGame* game = GameOf(*ad);
  // The click is reported before any confirmation, so it counts even if the store is then not
  // opened.
  ad->FireClicked();
  if (game) OpenStore(game->StoreUrl);
}

void Runtime::TapClose() {
  // A hidden button does not close the card, so the delay and countdown hold here too.
  if (card_ && widgets.close && widgets.close->activeSelf()) CloseCard();
}

void Runtime::TapBanner() {
  std::shared_ptr<BannerView> banner = bannerOnScreen_.lock();
  if (!banner) return;
  const HouseGame* game = GameOf(*banner);
  banner->FireClicked();
  if (game) OpenStore(game->StoreUrl);
}

const HouseGame* Runtime::GameOf(const AdBase& ad) const {
  // Covers an ad that never loaded (-1) and one whose index outlived the list after a reset. The
  // result points into `games`, so it must not be kept across a change to that list.
  if (ad.game_ < 0 || static_cast<size_t>(ad.game_) >= games.size()) return nullptr;
  return &games[ad.game_];
}

FormatStatus Runtime::StatusFor(Format format) const {
  FormatStatus s = status[Index(format)];
  std::shared_ptr<AdBase> latest = latest_[Index(format)].lock();
  s.state = "none";
  if (latest) {
    switch (latest->state_) {
      case AdBase::State::Loading:
        s.state = "loading";
        break;
      case AdBase::State::Loaded:
        s.state = "loaded";
        break;
      case AdBase::State::Showing:
        // A full-screen ad is marked Showing as soon as Show accepts it, so one still waiting in
        // deferred_ is reported as loaded.
        s.state = format == Format::Banner || latest == card_ ? "showing" : "loaded";
        break;
      default:
        break;
    }
  }
  // The ad on screen may be older than the newest request, or no longer held by the game, so it
  // overrides the state found above.
  if (card_ && card_->format_ == format) s.state = "showing";
  if (format == Format::Banner && !bannerOnScreen_.expired()) s.state = "showing";
  return s;
}

void Runtime::HostGone() {
  // Cleared before Reset, which would otherwise destroy the host object a second time.
  host = nullptr;
  widgets = {};
  Reset();
}

void Runtime::Reset() {
  // Moved out before they go: destroying an ad calls back into Forget.
  auto loads = std::move(loading_);
  auto shows = std::move(deferred_);
  // An open card is dropped without its closed event. These locals are released at the end of the
  // method, when Forget finds only cleared state.
  auto card = std::move(card_);
  loading_.clear();
  deferred_.clear();
  card_.reset();
  banners_.clear();
  bannerOnScreen_.reset();
  bannerFilledFor_ = nullptr;
  for (auto& l : latest_) l.reset();
  for (auto& s : status) s = {};
  catalogueState = "idle";
  catalogueError.clear();
  catalogueRetryAt = -1;
  games.clear();
  icons.clear();
  nextGame = 0;
  if (host) {
    AdsHost* h = host;
    host = nullptr;
    // Cleared before the object goes, so Forget cannot reach a destroyed strip.
    widgets = {};
    SceneManager::Get().Destroy(h->gameObject());
  }
}

}  // namespace platform::ads
