// The ads' objects in the scenes (see ads/ad_placement.h for when ads may appear):
// "HomeScene" fetches the remote configuration, shows the banner and offers the app-open
// card; "MainScene" shows the banner and offers an interstitial when the player comes back
// from the canvas. "LevelScene" keeps whatever banner is up; the canvas removes the banner
// as it opens, through HideBanner.HideBan (the list asks for a new one when it opens again).
#pragma once

#include "platform/scene.h"

namespace app {

void AddHomeAds(platform::Scene& scene);
void AddListAds(platform::Scene& scene);
void AddCanvasAds(platform::Scene& scene);
// Makes the game's placement rules the ads SDK's policy (once a process), and puts the
// grown-up's gate before every store page a tap on an ad opens.
void InstallAdPlacement();

}  // namespace app
