// The game's scenes, registered in build-index order.
#pragma once

namespace app {

// Registers every scene once (later calls do nothing).
void RegisterScenes();

inline constexpr const char* kFirstScene = "SplashScene";  // the splash, build index 0

}  // namespace app
