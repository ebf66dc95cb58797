// When ads may appear, in a game for young children:
// - never on the canvas: while "PaintScene" is open no ad of any format is on the screen
//   (the banner hides, shows are refused);
// - interstitials only between pictures, when the player has left the canvas for the list
//   ("MainScene"), never in the first 2 minutes of a run and at most one every 3 minutes;
// - the app-open card never on start (it would cover the splash and the first screen a
//   child sees): only on the home screen after those same first 2 minutes, once a run, and
//   counted in the same 3-minute spacing as interstitials;
// - rewarded ads only when a control asks, and not on the canvas.
// The SDK itself keeps every card from opening while the pointer is down.
// Times are unscaled seconds of the run (the game's clock unless a test gives its own).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/object.h"

class AdPlacement : public platform::ads::ShowPolicy {
 public:
  static constexpr double kQuietStart = 120;  // seconds of a run without full-screen ads
  static constexpr double kSpacing = 180;     // seconds between two full-screen ads
  static constexpr const char* kCanvasScene = "PaintScene";
  static constexpr const char* kListScene = "MainScene";
  static constexpr const char* kHomeScene = "HomeScene";

  using Clock = std::function<double()>;
  explicit AdPlacement(Clock clock = {});

  // Makes a placement the SDK's policy and the one Current answers.
  static std::shared_ptr<AdPlacement> Install(Clock clock = {});
  static void Uninstall();
  static AdPlacement* Current();

  // The active scene is the list, entered from the canvas.
  bool CameFromCanvas() const;
  bool InterstitialDue() const;  // the time rules allow one now
  bool AppOpenDue() const;       // on the home screen, and the time rules allow it
  std::string previousScene() const;
  // Moves this placement's clock forward (scripts check the time rules without waiting).
  void AdvanceClock(double seconds) { offset_ += seconds; }

  bool AllowedOnScreen() const override;
  std::optional<std::string> Refusal(platform::ads::Format format) const override;
  void Opened(platform::ads::Format format) override;
  void Step() override;  // follows the scenes

 private:
  std::optional<std::string> TimeRefusal() const;
  double Now() const { return clock_() + offset_; }
  Clock clock_;
  double offset_ = 0;
  double lastFullScreen_ = -1;  // none yet
  bool appOpenShown_ = false;
  std::string seen_, previous_;  // the scene seen at the last step, and the one before it
};

// In the list scene: offers an interstitial when the player arrives from the canvas.
class InterstitialBetweenPictures : public platform::Behaviour {
 public:
  void Start() override;
};

// On the home screen: loads the app-open ad once a run and shows it when it is due.
class AppOpenOnHome : public platform::Behaviour {
 public:
  void Start() override;
};
