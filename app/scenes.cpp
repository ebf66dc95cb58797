#include "app/scenes.h"

#include "app/main_scene.h"
#include "app/paint_scene.h"
#include "platform/scene.h"

namespace app {

void RegisterScenes() {
  auto& scenes = platform::SceneManager::Get();
  if (scenes.sceneCount() > 0) return;
  scenes.Register("MainScene", BuildMainScene);
  scenes.Register("PaintScene", BuildPaintScene);
}

}  // namespace app
