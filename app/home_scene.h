#pragma once

#include "platform/object.h"
#include "platform/scene.h"

namespace app {

// "HomeScene": the title, a big play button (the picture list) and a sheets button (the
// sheet grid), both through the closing transition; the settings panel (sound and music
// toggles, the privacy link) and the "more games" panel, whose empty "MoreGamesContent" the
// promotion panel fills. The bottom 60 reference pixels stay free for the banner.
void BuildHomeScene(platform::Scene& scene);

// Keeps the home screen's cards inside narrow (portrait) screens and gives the title more
// room on upright ones.
class HomeLayout : public platform::Behaviour {
 public:
  platform::GameObject* logo = nullptr;
  platform::GameObject* settingsCard = nullptr;
  platform::GameObject* moreCard = nullptr;
  void Update() override;
};

}  // namespace app
