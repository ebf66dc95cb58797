#pragma once

#include "platform/scene.h"

namespace app {
// "SplashScene", the first scene of the build: the title on a sunny background; after 3 s
// the home screen. Nothing to press.
void BuildSplashScene(platform::Scene& scene);
}  // namespace app
