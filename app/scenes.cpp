#include "app/scenes.h"

#include "app/ads_objects.h"
#include "app/home_scene.h"
#include "app/level_scene.h"
#include "app/main_scene.h"
#include "app/paint_scene.h"
#include "app/splash_scene.h"
#include "platform/scene.h"

namespace app {

void RegisterScenes() {
  InstallAdPlacement();
  auto& scenes = platform::SceneManager::Get();
  if (scenes.sceneCount() > 0) return;
  // Build order: the splash is the first scene; "LevelScene" goes after "MainScene".
  scenes.Register(kFirstScene, BuildSplashScene);
  scenes.Register("HomeScene", BuildHomeScene);
  scenes.Register("MainScene", BuildMainScene);
  scenes.Register("LevelScene", BuildLevelScene);
  scenes.Register("PaintScene", BuildPaintScene);
}

}  // namespace app
