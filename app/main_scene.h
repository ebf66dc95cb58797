// "MainScene", the picture carousel.
#pragma once

#include "platform/scene.h"

namespace app {
void BuildMainScene(platform::Scene& scene);
}  // namespace app
