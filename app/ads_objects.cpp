#include "app/ads_objects.h"

#include "ads/ad_placement.h"
#include "ads/ads_manager.h"
#include "ads/global_variables.h"
#include "app/parental_gate_ui.h"
#include "platform/ads/ads_sdk.h"

using namespace platform;

namespace app {
namespace {

// The canvas's control that removes the banner as the canvas opens: no ad of any kind is on
// the screen while a child paints.
class HideBannerOnOpen : public Behaviour {
 public:
  HideBanner* hide = nullptr;
  void Start() override {
    if (hide) hide->HideBan();
  }
};

}  // namespace

void AddHomeAds(Scene& scene) {
  // Early in the run, so that the units are there for the list's banner.
  scene.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();
  scene.CreateObject("BannerManager").AddComponent<BannerManager>();
  scene.CreateObject("AppOpenOnHome").AddComponent<AppOpenOnHome>();
}

void AddListAds(Scene& scene) {
  scene.CreateObject("BannerManager").AddComponent<BannerManager>();
  scene.CreateObject("InterstitialBetweenPictures").AddComponent<InterstitialBetweenPictures>();
}

void AddCanvasAds(Scene& scene) {
  GameObject& o = scene.CreateObject("HideBanner");
  o.AddComponent<HideBannerOnOpen>().hide = &o.AddComponent<HideBanner>();
}

void InstallAdPlacement() {
  // A tap on an ad reaches its store page only past the grown-up's gate.
  ads::SetOpenConfirm([](const std::string&, std::function<void()> open) { AskGrownUp(std::move(open)); });
  if (!AdPlacement::Current()) AdPlacement::Install();
}

}  // namespace app
