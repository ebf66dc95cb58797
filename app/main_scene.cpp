// "MainScene": where the canvas's home button leads. For now a title and one large button
// that opens the picture again; the picture carousel takes this place when it is built.
#include "app/main_scene.h"

#include "app/audio_objects.h"
#include "app/ui_kit.h"
#include "platform/camera.h"

using namespace platform;

namespace app {

void BuildMainScene(Scene& scene) {
  AddAudioObjects(scene);
  GameObject& camObj = scene.CreateObject("Main Camera");
  camObj.AddComponent<Camera>().backgroundColor = palette::kSky;
  scene.CreateObject("EventSystem").AddComponent<EventSystem>();

  GameObject& ui = MakeUiRoot(scene);
  Label(ui, "Title", "My Pictures", 56, palette::kInk, {0.5f, 0}, {0, 110}, {800, 90});
  IconButton(ui, "PlayButton", "play", palette::kLeaf, {0.5f, 0.5f}, {0, 40}, 180,
             [] { SceneManager::Get().LoadScene("PaintScene"); });
}

}  // namespace app
