#include "app/ads_objects.h"

#include "ads/ad_placement.h"
#include "ads/ads_manager.h"
#include "ads/global_variables.h"

using namespace platform;

namespace app {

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

void InstallAdPlacement() {
  if (!AdPlacement::Current()) AdPlacement::Install();
}

}  // namespace app
