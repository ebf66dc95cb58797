#include "app/scenes.h"

#include "app/level_scene.h"
#include "app/main_scene.h"
#include "app/paint_scene.h"
#include "platform/scene.h"

namespace app {

void RegisterScenes() {
  auto& scenes = platform::SceneManager::Get();
  if (scenes.sceneCount() > 0) return;
  // Build order: the splash scene and "HomeScene" come first once the shell has them.
  scenes.Register("MainScene", BuildMainScene);
  scenes.Register("LevelScene", BuildLevelScene);
  scenes.Register("PaintScene", BuildPaintScene);
}

}  // namespace app
