/*
 * Decides whether an ad may be shown from the active scene's name and the seconds of the run, and
 * gives the reason when it refuses. Install hands one shared object both to the ads SDK as its
 * show policy and to the scene components through Current. Step records scene changes and Opened
 * records full-screen cards; Refusal judges by those records. The two components at the end run
 * when their scene starts and let the placement's answers decide when the ad manager shows a card.
 */
#include "ads/ad_placement.h"

#include "ads/ads_manager.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;
using platform::ads::Format;

namespace {
std::shared_ptr<AdPlacement>& Installed() {
  static std::shared_ptr<AdPlacement> current;
  return current;
}
// Whether this run has asked for an app-open ad yet (a failed load is not asked for again
// on every visit of the home screen).
bool appOpenRequested = false;
}  // namespace

AdPlacement::AdPlacement(Clock clock)
    : clock_(clock ? std::move(clock) : [] { return Time::unscaledTime(); }) {}

std::shared_ptr<AdPlacement> AdPlacement::Install(Clock clock) {
  Installed() = std::make_shared<AdPlacement>(std::move(clock));
  ads::SetShowPolicy(Installed());
  appOpenRequested = false;
  return Installed();
}

void AdPlacement::Uninstall() {
  Installed().reset();
  ads::SetShowPolicy(nullptr);
}

AdPlacement* AdPlacement::Current() { return Installed().get(); }

std::string AdPlacement::previousScene() const {
  // Before this frame's step, a scene loaded at the end of the last frame is not noted yet.
  const std::string active = SceneManager::Get().activeName();
  // Gives the same answer before and after Step. Going from canvas to list, seen_ is still
  // "PaintScene" before Step and is returned; afterwards seen_ is "MainScene" and previous_ holds
  // "PaintScene".
  return active != seen_ ? seen_ : previous_;
}

bool AdPlacement::CameFromCanvas() const {
  return SceneManager::Get().activeName() == kListScene && previousScene() == kCanvasScene;
}

std::optional<std::string> AdPlacement::TimeRefusal() const {
  const double now = Now();
  if (now < kQuietStart) return "not in the first 2 minutes of a run";
  // The negative start value means no card has opened yet, so only the quiet start applies. After
  // a card at 130 s, 309 s is refused and 310 s is allowed.
  if (lastFullScreen_ >= 0 && now - lastFullScreen_ < kSpacing) return "at most one every 3 minutes";
  return std::nullopt;
}

bool AdPlacement::InterstitialDue() const { return !TimeRefusal(); }

bool AdPlacement::AppOpenDue() const { return !Refusal(Format::AppOpen); }

bool AdPlacement::AllowedOnScreen() const { return SceneManager::Get().activeName() != kCanvasScene; }

std::optional<std::string> AdPlacement::Refusal(Format format) const {
  if (!AllowedOnScreen()) return "no ads on the canvas";
  switch (format) {
    case Format::Interstitial:
      if (!CameFromCanvas()) return "interstitials only between pictures";
      return TimeRefusal();
    case Format::AppOpen:
      if (SceneManager::Get().activeName() != kHomeScene) return "the app-open card only on the home screen";
      if (appOpenShown_) return "the app-open card once a run";
      return TimeRefusal();
    case Format::Banner:
    case Format::Rewarded:
      break;
  }
  return std::nullopt;
}

void AdPlacement::Opened(Format format) {
  // Both formats write the same time, so an app-open card also delays the next interstitial, and
  // the reverse.
  if (format == Format::Interstitial || format == Format::AppOpen) lastFullScreen_ = Now();
  if (format == Format::AppOpen) appOpenShown_ = true;
}

void AdPlacement::Step() {
  const std::string active = SceneManager::Get().activeName();
  if (active == seen_) return;
  previous_ = seen_;
  seen_ = active;
}

void InterstitialBetweenPictures::Start() {
  AdPlacement* placement = AdPlacement::Current();
  if (!placement || !placement->CameFromCanvas()) return;
  AdsManager* manager = AdsManager::Instance();
  // A loaded interstitial waits for its time; one that failed (no units yet) is replaced.
  if (!manager->IsIntestellarLoaded() || placement->InterstitialDue()) manager->LoadIntestellarAds();
}

void AppOpenOnHome::Start() {
  AdPlacement* placement = AdPlacement::Current();
  AdsManager* manager = AdsManager::Instance();
  if (!manager->ad && !appOpenRequested) {
    // Set before the load, so a failure still counts as the run's one request from here. Install
    // clears it.
    appOpenRequested = true;
    manager->LoadAd();
  }
  if (placement && placement->AppOpenDue()) manager->ShowAdIfAvailable();
}
